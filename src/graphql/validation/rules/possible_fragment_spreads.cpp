#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class PossibleFragmentSpreads final : public Visitor {
 public:
  explicit PossibleFragmentSpreads(ValidationContext& c) : context_(c) {}
  void enter_inline_fragment(const ast::InlineFragment& fragment) override {
    const std::optional<TypeRef>& type = context_.type_info().type();
    const NamedType* parent = context_.type_info().parent_type();
    if (!type || !type->named_type().is_composite() || parent == nullptr) return;
    if (context_.schema().overlap(type->named_type(), *parent)) return;
    context_.report("Fragment cannot be spread here as objects of type \"" + parent->name() +
                        "\" can never be of type \"" + type->named_type().name() + "\".",
                    {fragment.location});
  }
  void enter_fragment_spread(const ast::FragmentSpread& spread) override {
    const ast::FragmentDefinition* fragment = context_.fragment(spread.name);
    if (fragment == nullptr) return;
    const NamedType* type = context_.schema().find_type(fragment->type_condition);
    const NamedType* parent = context_.type_info().parent_type();
    if (type == nullptr || !type->is_composite() || parent == nullptr) return;
    if (context_.schema().overlap(*type, *parent)) return;
    context_.report("Fragment \"" + std::string(spread.name) + "\" cannot be spread here as objects of type \"" +
                        parent->name() + "\" can never be of type \"" + type->name() + "\".",
                    {spread.location});
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr possible_fragment_spreads(ValidationContext& c) { return std::make_unique<PossibleFragmentSpreads>(c); }

}  // namespace tovrin::graphql::validation
