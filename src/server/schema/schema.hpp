// The GraphQL schema of the API: Query, Mutation and Subscription with their types.
#pragma once

#include "graphql/schema/schema.hpp"
#include "report/result.hpp"

#include <memory>
#include <string>

namespace tovrin::server::schema {

// Builds the schema; it holds no data and is read-only once built. The error names a
// fault of the declarations themselves.
Result<std::shared_ptr<const graphql::Schema>, std::string> build_schema();

}  // namespace tovrin::server::schema
