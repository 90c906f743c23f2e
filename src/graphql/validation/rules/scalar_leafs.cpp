/*
 * Requires a selection on fields of non-leaf type and forbids one on fields of leaf type. A field
 * whose type is unknown to the type info is skipped.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class ScalarLeafs final : public Visitor {
 public:
  explicit ScalarLeafs(ValidationContext& c) : context_(c) {}
  void enter_field(const ast::Field& field) override {
    const std::optional<TypeRef>& type = context_.type_info().type();
    if (!type) return;
    const std::string name(field.name);
    if (type->named_type().is_leaf()) {
      if (!field.selection_set.empty()) {
        // This report points at the selection set itself, while the missing-selection report below
        // points at the field.
        context_.report("Field \"" + name + "\" must not have a selection since type \"" + inspect(*type) +
                            "\" has no subfields.",
                        {field.selection_set_location});
      }
    } else if (field.selection_set.empty()) {
      context_.report("Field \"" + name + "\" of type \"" + inspect(*type) +
                          "\" must have a selection of subfields. Did you mean \"" + name + " { ... }\"?",
                      {field.location});
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr scalar_leafs(ValidationContext& c) { return std::make_unique<ScalarLeafs>(c); }

}  // namespace tovrin::graphql::validation
