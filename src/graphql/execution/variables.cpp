/*
 * Prepares a request for execution: get_operation picks the operation to run, and coerce_variables
 * checks each declared variable against its schema type and builds the coerced values. Variable
 * errors are all gathered, each at its definition's location, before any failure is returned.
 */
#include "graphql/execution/variables.hpp"

#include "graphql/language/printer.hpp"
#include "graphql/schema/json_number.hpp"

namespace tovrin::graphql::execution {

namespace json = boost::json;

Result<const ast::OperationDefinition*, GraphQLError> get_operation(const ast::Document& document,
                                                                    std::optional<std::string_view> name) {
  const ast::OperationDefinition* found = nullptr;
  std::size_t count = 0;
  for (const ast::Definition& d : document.definitions) {
    const auto* op = std::get_if<ast::OperationDefinition>(&d);
    if (op == nullptr) continue;
    ++count;
    // With a name, the first operation of that name wins; without one, the first is kept but
    // counting goes on, so that more than one is an error.
    if (name) {
      if (op->name == *name && found == nullptr) found = op;
    } else if (found == nullptr) {
      found = op;
    }
  }
  // A named lookup ignores how many operations the document holds.
  if (name) {
    if (found == nullptr) return fail(GraphQLError{"Unknown operation named \"" + std::string(*name) + "\".", {}, {}});
    return found;
  }
  if (count == 0) return fail(GraphQLError{"Must provide an operation.", {}, {}});
  if (count > 1) {
    return fail(GraphQLError{"Must provide operation name if query contains multiple operations.", {}, {}});
  }
  return found;
}

Result<VariableValues, std::vector<GraphQLError>> coerce_variables(const Schema& schema,
                                                                   const ast::OperationDefinition& operation,
                                                                   const json::object* provided) {
  VariableValues out;
  std::vector<GraphQLError> errors;
  for (const ast::VariableDefinition& def : operation.variable_definitions) {
    const std::string name(def.name);
    auto error = [&](std::string message) {
      errors.push_back(GraphQLError{std::move(message), {def.location}, {}});
    };
    auto type = schema.type_from_ast(def.type);
    // A type missing from the schema, or one that is not an input type, is reported and the
    // variable skipped.
    if (!type || !type->named_type().is_input()) {
      error("Variable \"$" + name + "\" expected value of type \"" + print_type(def.type) +
            "\" which cannot be used as an input type.");
      continue;
    }
    const json::value* value = nullptr;
    if (provided != nullptr) {
      if (auto it = provided->find(def.name); it != provided->end()) value = &it->value();
    }
    // An unprovided variable takes its default, coerced as a literal without variables; with no
    // default only a non-null type is an error, and a nullable one is left out of the result.
    if (value == nullptr) {
      if (def.default_value) {
        auto coerced = coerce_input(*type, InputView::literal(*def.default_value), nullptr);
        if (!coerced) {
          error("Variable \"$" + name + "\" has invalid default value; " + coerced.error());
        } else {
          out.emplace(def.name, std::move(coerced).value());
        }
      } else if (type->is_non_null()) {
        error("Variable \"$" + name + "\" of required type \"" + type->to_string() + "\" was not provided.");
      }
      continue;
    }
    // An explicit null is kept for a nullable type, so it stays distinct from an absent variable.
    if (value->is_null()) {
      if (type->is_non_null()) {
        error("Variable \"$" + name + "\" of non-null type \"" + type->to_string() + "\" must not be null.");
      } else {
        out.emplace(def.name, nullptr);
      }
      continue;
    }
    // Provided values are coerced from JSON, with no variables to refer to.
    auto coerced = coerce_input(*type, InputView::json(*value), nullptr);
    if (!coerced) {
      error("Variable \"$" + name + "\" got invalid value " + print_json_value(*value) + "; " + coerced.error());
      continue;
    }
    out.emplace(def.name, std::move(coerced).value());
  }
  // Any error discards every coerced value.
  if (!errors.empty()) return fail(std::move(errors));
  return out;
}

}  // namespace tovrin::graphql::execution
