/*
 * Reads each test setting from its environment variable on every call and falls back to the fixed
 * value, or to nullopt for the time-out, when the variable is unset or not a whole number of the
 * target type; a port or time-out of zero also falls back.
 */
#include "app/test_settings.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tovrin::app {

namespace {

template <class T>
bool read_number(const char* name, T& out) {
  const char* text = std::getenv(name);
  if (text == nullptr) return false;
  const std::string_view s(text);
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must parse: "80x", an empty value, a sign, spaces or 70000 for a uint16_t all
  // fail and leave out unchanged.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::chrono::steady_clock::duration restart_delay_for_tests(std::chrono::steady_clock::duration fixed) {
  std::uint32_t ms = 0;
  if (!read_number("TOVRIN_TEST_RESTART_DELAY_MS", ms)) return fixed;
  return std::chrono::milliseconds(ms);
}

std::uint16_t api_port_for_tests(std::uint16_t fixed) {
  std::uint16_t port = 0;
  if (!read_number("TOVRIN_TEST_API_PORT", port) || port == 0) return fixed;
  return port;
}

std::optional<std::chrono::milliseconds> request_timeout_for_tests() {
  std::uint32_t ms = 0;
  if (!read_number("TOVRIN_TEST_REQUEST_TIMEOUT_MS", ms) || ms == 0) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

}  // namespace tovrin::app
