/*
 * Reads the test overrides from the environment once, on first use, and keeps them for the life of
 * the process. A value that is unset, not wholly digits, or too large for its type counts as
 * absent. A port or request timeout of zero is also dropped, while a restart delay of zero stands.
 */
#include "app/test_overrides.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tovrin::app {

namespace {

// The variable as a whole number; none when it is unset or not one.
template <class T>
std::optional<T> read_number(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  const std::string_view s(text);
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Any trailing character rejects the whole value, so "80x" gives none rather than 80.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<std::chrono::milliseconds> read_milliseconds(const char* name) {
  const auto ms = read_number<std::uint32_t>(name);
  if (!ms) return std::nullopt;
  return std::chrono::milliseconds(*ms);
}

TestOverrides read_test_overrides() {
  TestOverrides out;
  out.api_port = read_number<std::uint16_t>("TOVRIN_TEST_API_PORT");
  if (out.api_port == 0) out.api_port.reset();
  out.restart_delay = read_milliseconds("TOVRIN_TEST_RESTART_DELAY_MS");
  out.request_timeout = read_milliseconds("TOVRIN_TEST_REQUEST_TIMEOUT_MS");
  if (out.request_timeout == std::chrono::milliseconds(0)) out.request_timeout.reset();
  return out;
}

}  // namespace

const TestOverrides& test_overrides() {
  static const TestOverrides overrides = read_test_overrides();
  return overrides;
}

}  // namespace tovrin::app
