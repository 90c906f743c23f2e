/*
 * Reports each fragment definition whose name an earlier definition in the document already took,
 * citing the earlier name location and the new one. The map lives for the whole walk, because
 * fragment names share one namespace across the document.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>

namespace tovrin::graphql::validation {
namespace {

class UniqueFragmentNames final : public Visitor {
 public:
  explicit UniqueFragmentNames(ValidationContext& c) : context_(c) {}
  void enter_fragment_definition(const ast::FragmentDefinition& fragment) override {
    const auto [it, inserted] = known_.try_emplace(fragment.name, fragment.name_location);
    if (!inserted) {
      context_.report("There can be only one fragment named \"" + std::string(fragment.name) + "\".",
                      {it->second, fragment.name_location});
    }
  }

 private:
  ValidationContext& context_;
  // Keys are string_views, so they stay valid only as long as the names they were taken from.
  std::unordered_map<std::string_view, SourceLocation> known_;
};

}  // namespace

RulePtr unique_fragment_names(ValidationContext& c) { return std::make_unique<UniqueFragmentNames>(c); }

}  // namespace tovrin::graphql::validation
