// ServerError: the error with which one run of the API server ends.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"

#include <string_view>

namespace tovrin::server {

// UnableToCreateConfigManager: loading or creating the configuration failed (cause attached).
// Bind: the listening address could not be bound (the text carries address and reason).
// InvalidSchema: the API schema's own declarations are faulty (a defect, caught by tests).
#define TOVRIN_SERVER_ERROR(X)                                      \
  X(UnableToCreateConfigManager, "Unable to create config manager") \
  X(Bind, "error binding to the listening address")                 \
  X(InvalidSchema, "Unable to build the GraphQL schema")
TOVRIN_ERROR_KIND(ServerError, TOVRIN_SERVER_ERROR)

using ServerReport = Report<ServerError>;

}  // namespace tovrin::server
