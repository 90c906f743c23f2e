// The environment variables that exist for the end-to-end tests, which start the real
// program: side by side on ports of their own, with a short pause between the runs of
// the supervisor and short request time-outs. Read once, at the first call, which is
// at start; unset or unreadable, the program runs with its fixed values.
//
//   TOVRIN_TEST_API_PORT            the API port (probe and server)
//   TOVRIN_TEST_RESTART_DELAY_MS    the supervisor's pause between runs, in milliseconds
//   TOVRIN_TEST_REQUEST_TIMEOUT_MS  the time-outs of reading a request's head and body and
//                                   of an idle connection, in milliseconds
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tovrin::app {

struct TestOverrides {
  std::optional<std::uint16_t> api_port;
  std::optional<std::chrono::milliseconds> restart_delay;
  std::optional<std::chrono::milliseconds> request_timeout;
};

const TestOverrides& test_overrides();

}  // namespace tovrin::app
