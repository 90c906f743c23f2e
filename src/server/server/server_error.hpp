// ServerError: the error with which one run of the API server ends.
#pragma once

#include "report/report.hpp"

#include <string_view>

namespace tovrin::server {

enum class ServerError {
  UnableToCreateConfigManager,  // loading or creating the configuration failed (cause attached)
  Bind,                         // the listening address could not be bound (text carries address and reason)
  InvalidSchema,                // the API schema's own declarations are faulty (a defect, caught by tests)
};

constexpr std::string_view message(ServerError e) {
  switch (e) {
    case ServerError::UnableToCreateConfigManager: return "Unable to create config manager";
    case ServerError::Bind: return "error binding to the listening address";
    case ServerError::InvalidSchema: return "Unable to build the GraphQL schema";
  }
  return "";
}

constexpr std::string_view debug_name(ServerError e) {
  switch (e) {
    case ServerError::UnableToCreateConfigManager: return "UnableToCreateConfigManager";
    case ServerError::Bind: return "Bind";
    case ServerError::InvalidSchema: return "InvalidSchema";
  }
  return "";
}

using ServerReport = Report<ServerError>;

}  // namespace tovrin::server
