/*
 * Turns a system error code into an innermost report frame tagged Os, holding its message and
 * number.
 */
#include "server/actors/config/errors.hpp"

#include <memory>
#include <string>

namespace tovrin::server::config {

Cause system_cause(const std::error_code& ec) {
  return std::make_shared<const ReportFrame>(
      ReportFrame{ec.message() + " (os error " + std::to_string(ec.value()) + ")", "Os", nullptr});
}

}  // namespace tovrin::server::config
