// The steps before execution that can refuse a request: choosing the operation and
// coercing the variables the client sent for its declared variables.
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"
#include "graphql/schema/input_coercion.hpp"
#include "graphql/schema/schema.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace tovrin::graphql::execution {

// The operation named `name`, or the only one when no name is given.
Result<const ast::OperationDefinition*, GraphQLError> get_operation(const ast::Document& document,
                                                                    std::optional<std::string_view> name);

// The variables of `operation`, coerced for their declared types; `provided` may be null.
Result<VariableValues, std::vector<GraphQLError>> coerce_variables(const Schema& schema,
                                                                   const ast::OperationDefinition& operation,
                                                                   const boost::json::object* provided);

}  // namespace tovrin::graphql::execution
