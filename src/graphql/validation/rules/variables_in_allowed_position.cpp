/*
 * Reports a variable used where its declared type cannot flow. Definitions are collected per
 * operation as the walker enters them. The check runs on leaving the operation, when
 * recursive_variable_usages can also list usages reached through fragments. A nullable variable
 * may fill a non-null position only if the variable has a non-null default or the position has a
 * default of its own; it is then compared against the position's inner type.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>

namespace tovrin::graphql::validation {
namespace {

// Strips non-null and list wrappers in step. A non-null sub fits a nullable super, a list fits
// only a list, and at the named level an object fits an abstract type that includes it. For
// example, [Dog!]! against [Pet]: strip the outer non-null, match list to list, take Dog! down to
// Dog, then test whether Dog is a possible type of Pet.
bool is_subtype(const Schema& schema, const TypeRef& sub, const TypeRef& super) {
  if (sub == super) return true;
  if (super.is_non_null()) return sub.is_non_null() && is_subtype(schema, sub.of_type(), super.of_type());
  if (sub.is_non_null()) return is_subtype(schema, sub.of_type(), super);
  if (super.is_list()) return sub.is_list() && is_subtype(schema, sub.of_type(), super.of_type());
  if (sub.is_list()) return false;
  const ObjectType* object = sub.named_type().as_object();
  return super.named_type().is_abstract() && object != nullptr && schema.is_possible_type(super.named_type(), *object);
}

class VariablesInAllowedPosition final : public Visitor {
 public:
  explicit VariablesInAllowedPosition(ValidationContext& c) : context_(c) {}
  // The map is reset per operation, so each operation sees only its own definitions.
  void enter_operation(const ast::OperationDefinition&) override { definitions_.clear(); }
  void enter_variable_definition(const ast::VariableDefinition& def) override { definitions_[def.name] = &def; }
  void leave_operation(const ast::OperationDefinition& op) override {
    for (const VariableUsage& usage : context_.recursive_variable_usages(op)) {
      const auto it = definitions_.find(usage.node->text);
      // Usages of variables not defined in this operation, and usages in positions with no known
      // type, are skipped.
      if (it == definitions_.end() || !usage.type) continue;
      const ast::VariableDefinition& def = *it->second;
      const std::optional<TypeRef> variable_type = context_.schema().type_from_ast(def.type);
      if (!variable_type || allowed(*variable_type, def, *usage.type, usage.has_default)) continue;
      context_.report("Variable \"$" + std::string(def.name) + "\" of type \"" + inspect(*variable_type) +
                          "\" used in position expecting type \"" + inspect(*usage.type) + "\".",
                      {def.location, usage.node->location});
    }
  }

 private:
  bool allowed(const TypeRef& variable_type, const ast::VariableDefinition& def, const TypeRef& location_type,
               bool location_has_default) const {
    if (location_type.is_non_null() && !variable_type.is_non_null()) {
      // A default of null does not count, so $v: Int = null still may not fill an Int! position.
      const bool non_null_default = def.default_value && def.default_value->kind != ast::Value::Kind::Null;
      if (!non_null_default && !location_has_default) return false;
      return is_subtype(context_.schema(), variable_type, location_type.of_type());
    }
    return is_subtype(context_.schema(), variable_type, location_type);
  }

  ValidationContext& context_;
  std::unordered_map<std::string_view, const ast::VariableDefinition*> definitions_;
};

}  // namespace

RulePtr variables_in_allowed_position(ValidationContext& c) { return std::make_unique<VariablesInAllowedPosition>(c); }

}  // namespace tovrin::graphql::validation
