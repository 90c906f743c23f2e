/*
 * Reports every fragment definition that no operation reaches, directly or through other
 * fragments. All the work happens in leave_document: a first pass gathers the names of fragments
 * reachable from each operation, and a second pass reports each fragment definition whose name is
 * not in that set.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

class NoUnusedFragments final : public Visitor {
 public:
  explicit NoUnusedFragments(ValidationContext& c) : context_(c) {}
  void leave_document(const ast::Document& doc) override {
    std::unordered_set<std::string_view> used;
    for (const ast::Definition& def : doc.definitions) {
      if (const auto* op = std::get_if<ast::OperationDefinition>(&def)) {
        // Only operations seed the used set, so a fragment spread only by other unused fragments
        // is itself reported as unused.
        for (const ast::FragmentDefinition* fragment : context_.recursively_referenced_fragments(*op)) {
          used.insert(fragment->name);
        }
      }
    }
    for (const ast::Definition& def : doc.definitions) {
      const auto* fragment = std::get_if<ast::FragmentDefinition>(&def);
      // Matching is by name, so when two definitions share a name and that name is used, neither
      // is reported.
      if (fragment != nullptr && !used.contains(fragment->name)) {
        context_.report("Fragment \"" + std::string(fragment->name) + "\" is never used.", {fragment->location});
      }
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr no_unused_fragments(ValidationContext& c) { return std::make_unique<NoUnusedFragments>(c); }

}  // namespace tovrin::graphql::validation
