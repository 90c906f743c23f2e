/*
 * Reports each required argument that a field or directive leaves out, where required means
 * non-null with no default value. Fields are checked on leave through the field definition held in
 * the type info, and directives are checked by looking up their definition in the schema.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

// A plain linear search, so repeated arguments still count as provided.
bool provided(const std::vector<ast::Argument>& arguments, std::string_view name) {
  for (const ast::Argument& argument : arguments) {
    if (argument.name == name) return true;
  }
  return false;
}

// Example: id: ID! is required, limit: Int! = 10 is not because it has a default, and name: String
// is not because it is nullable.
bool required(const InputValueDefinition& def) { return def.type.is_non_null() && !def.default_value.has_value(); }

class ProvidedRequiredArguments final : public Visitor {
 public:
  explicit ProvidedRequiredArguments(ValidationContext& c) : context_(c) {}
  void leave_field(const ast::Field& field) override {
    const FieldDefinition* def = context_.type_info().field_def();
    // Fields without a known definition are skipped.
    if (def == nullptr) return;
    for (const InputValueDefinition& argument : def->arguments) {
      if (required(argument) && !provided(field.arguments, argument.name)) {
        context_.report("Field \"" + def->name + "\" argument \"" + argument.name + "\" of type \"" +
                            inspect(argument.type) + "\" is required, but it was not provided.",
                        {field.location});
      }
    }
  }
  void leave_directive(const ast::Directive& directive) override {
    const DirectiveDefinition* def = context_.schema().find_directive(directive.name);
    // Directives unknown to the schema are skipped.
    if (def == nullptr) return;
    for (const InputValueDefinition& argument : def->arguments) {
      if (required(argument) && !provided(directive.arguments, argument.name)) {
        context_.report("Directive \"@" + def->name + "\" argument \"" + argument.name + "\" of type \"" +
                            inspect(argument.type) + "\" is required, but it was not provided.",
                        {directive.location});
      }
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr provided_required_arguments(ValidationContext& c) { return std::make_unique<ProvidedRequiredArguments>(c); }

}  // namespace tovrin::graphql::validation
