/*
 * A fragment, inline or named, is reported when its type condition names a known type that is not
 * composite. The error points at the condition itself.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class FragmentsOnCompositeTypes final : public Visitor {
 public:
  explicit FragmentsOnCompositeTypes(ValidationContext& c) : context_(c) {}
  void enter_inline_fragment(const ast::InlineFragment& fragment) override {
    // An inline fragment without a type condition is never checked.
    if (fragment.type_condition.empty() || !non_composite(fragment.type_condition)) return;
    context_.report("Fragment cannot condition on non composite type \"" + std::string(fragment.type_condition) + "\".",
                    {fragment.type_condition_location});
  }
  void enter_fragment_definition(const ast::FragmentDefinition& fragment) override {
    if (!non_composite(fragment.type_condition)) return;
    context_.report("Fragment \"" + std::string(fragment.name) + "\" cannot condition on non composite type \"" +
                        std::string(fragment.type_condition) + "\".",
                    {fragment.type_condition_location});
  }

 private:
  bool non_composite(std::string_view name) const {
    const NamedType* type = context_.schema().find_type(name);
    // An unknown name gives false here, so it is not reported by this rule. Unknown names are left
    // to KnownTypeNames.
    return type != nullptr && !type->is_composite();
  }
  ValidationContext& context_;
};

}  // namespace

RulePtr fragments_on_composite_types(ValidationContext& c) { return std::make_unique<FragmentsOnCompositeTypes>(c); }

}  // namespace tovrin::graphql::validation
