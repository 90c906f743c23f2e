// Settings that only tests use, read from the environment of the headless back end.
// Unset, the program runs with its fixed values.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tovrin::app {

// TOVRIN_TEST_RESTART_DELAY_MS: the supervisor's pause between runs, in milliseconds.
std::chrono::steady_clock::duration restart_delay_for_tests(std::chrono::steady_clock::duration fixed);

// TOVRIN_TEST_API_PORT: the API port (probe and server), so tests can run side by side.
std::uint16_t api_port_for_tests(std::uint16_t fixed);

// TOVRIN_TEST_REQUEST_TIMEOUT_MS: the time-outs of reading a request's head and body and
// of an idle connection, in milliseconds.
std::optional<std::chrono::milliseconds> request_timeout_for_tests();

}  // namespace tovrin::app
