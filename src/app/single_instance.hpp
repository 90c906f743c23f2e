// The single-instance probe: at start the program binds the API port and releases it
// at once; when the bind fails another instance is taken to be running.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <cstdint>
#include <string_view>

namespace tovrin::app {

#define TOVRIN_PROBE_ERROR(X)                                                                                \
  X(PortInUse, "Port 54133 seems to be in use. Probably another instance of Tovrin One is already running.")
TOVRIN_ERROR_KIND(ProbeError, TOVRIN_PROBE_ERROR)

// A blocking bind and listen (backlog 128) on 0.0.0.0:`port`, closed at once. The
// socket may bind over connections that a quit instance left behind, never beside a
// live listener. The failure's text names `port`; its cause carries the system's reason.
Result<Unit, Report<ProbeError>> probe_port(std::uint16_t port);

}  // namespace tovrin::app
