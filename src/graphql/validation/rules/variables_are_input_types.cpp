/*
 * Reports a variable whose declared type resolves to a schema type that is not an input type,
 * printing the type as it was written. Type names the schema does not know resolve to nothing and
 * are left alone here.
 */
#include "graphql/language/printer.hpp"
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class VariablesAreInputTypes final : public Visitor {
 public:
  explicit VariablesAreInputTypes(ValidationContext& c) : context_(c) {}
  void enter_variable_definition(const ast::VariableDefinition& def) override {
    const std::optional<TypeRef> type = context_.schema().type_from_ast(def.type);
    if (!type || type->named_type().is_input()) return;
    context_.report("Variable \"$" + std::string(def.name) + "\" cannot be non-input type \"" + print_type(def.type) +
                        "\".",
                    {def.type.location});
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr variables_are_input_types(ValidationContext& c) { return std::make_unique<VariablesAreInputTypes>(c); }

}  // namespace tovrin::graphql::validation
