/*
 * Each fragment spread whose name has no fragment definition in the document is reported at the
 * spread's name.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class KnownFragmentNames final : public Visitor {
 public:
  explicit KnownFragmentNames(ValidationContext& c) : context_(c) {}
  void enter_fragment_spread(const ast::FragmentSpread& spread) override {
    if (context_.fragment(spread.name) == nullptr) {
      context_.report("Unknown fragment \"" + std::string(spread.name) + "\".", {spread.name_location});
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr known_fragment_names(ValidationContext& c) { return std::make_unique<KnownFragmentNames>(c); }

}  // namespace tovrin::graphql::validation
