// Validation of an executable document against a schema, before anything runs. A
// document with any error is never executed.
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"
#include "graphql/schema/schema.hpp"

#include <vector>

namespace tovrin::graphql {

// The errors of every rule, in document order; empty when the document is valid.
std::vector<GraphQLError> validate(const Schema& schema, const ast::Document& document);

}  // namespace tovrin::graphql
