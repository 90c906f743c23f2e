/*
 * Fragment spread cycles are found by a depth-first search, started from each fragment definition
 * as it is entered, that skips fragments already searched. path_ holds the spreads followed so
 * far. path_index_ maps each fragment on the current path to the length of path_ when that
 * fragment was entered. A spread that names one of those fragments closes a cycle made of the
 * spreads from that index on.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>
#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

// A depth-first search from every fragment; each fragment is searched once.
class NoFragmentCycles final : public Visitor {
 public:
  explicit NoFragmentCycles(ValidationContext& c) : context_(c) {}
  void enter_fragment_definition(const ast::FragmentDefinition& fragment) override { detect(fragment); }

 private:
  void detect(const ast::FragmentDefinition& fragment) {
    // A fragment is marked visited before its spreads are followed, so it is expanded at most once
    // over the whole document.
    if (!visited_.insert(fragment.name).second) return;
    const auto& spreads = context_.fragment_spreads(fragment.selection_set);
    if (spreads.empty()) return;
    // Example: A spreads B and B spreads A. From A, path_index_ is {A:0} and path_ is [...B]. Then
    // B gives {B:1} and path_ becomes [...B, ...A]. The spread of A finds A at index 0 and reports
    // both spreads: Cannot spread fragment "A" within itself via "B".
    path_index_[fragment.name] = path_.size();
    for (const ast::FragmentSpread* spread : spreads) {
      path_.push_back(spread);
      const auto cycle = path_index_.find(spread->name);
      if (cycle == path_index_.end()) {
        if (const ast::FragmentDefinition* next = context_.fragment(spread->name)) detect(*next);
      } else {
        std::string via;
        std::vector<SourceLocation> locations;
        for (std::size_t i = cycle->second; i < path_.size(); ++i) {
          locations.push_back(path_[i]->location);
          // The last spread names the start of the cycle, so it is left out of the via list. A
          // fragment spreading itself directly gets no via list and the message ends with a
          // period.
          if (i + 1 < path_.size()) via += (via.empty() ? "\"" : ", \"") + std::string(path_[i]->name) + "\"";
        }
        context_.report("Cannot spread fragment \"" + std::string(spread->name) + "\" within itself" +
                            (via.empty() ? std::string(".") : " via " + via + "."),
                        std::move(locations));
      }
      path_.pop_back();
    }
    // The fragment is removed on the way out, so later spreads that reach it from other branches
    // are not taken as cycles.
    path_index_.erase(fragment.name);
  }

  ValidationContext& context_;
  std::unordered_set<std::string_view> visited_;
  std::vector<const ast::FragmentSpread*> path_;
  std::unordered_map<std::string_view, std::size_t> path_index_;
};

}  // namespace

RulePtr no_fragment_cycles(ValidationContext& c) { return std::make_unique<NoFragmentCycles>(c); }

}  // namespace tovrin::graphql::validation
