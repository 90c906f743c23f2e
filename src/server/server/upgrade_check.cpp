/*
 * Checks a request against the WebSocket handshake rules one at a time and returns the text of the
 * first failure. The checks cover the HTTP version, the Connection and Upgrade tokens,
 * Sec-WebSocket-Version and Sec-WebSocket-Key. has_token scans every line of a repeated header, so
 * "Connection: keep-alive" and "Connection: Upgrade" on separate lines pass.
 */
#include "server/server/upgrade_check.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/field.hpp>

#include <string_view>

namespace tovrin::server {

namespace {

// Only spaces and tabs are stripped.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// True when one of the comma-separated tokens of any `field` line equals `token`,
// compared without regard to case.
bool has_token(const HttpRequest& req, http::field field, std::string_view token) {
  auto [first, last] = req.equal_range(field);
  for (auto it = first; it != last; ++it) {
    std::string_view list = it->value();
    while (true) {
      const auto comma = list.find(',');
      // For the last token, find gives npos and substr(0, npos) takes the rest. For example,
      // "keep-alive, Upgrade" yields "keep-alive", then " Upgrade" trimmed to "Upgrade", which
      // matches "upgrade".
      if (boost::beast::iequals(trim(list.substr(0, comma)), token)) return true;
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return false;
}

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// A key is the base64 text of 16 bytes: 22 characters and "==".
bool is_valid_key(std::string_view key) {
  // Sixteen bytes encode to 24 characters ending in two padding characters. The key is not
  // decoded, so only its length, padding and alphabet are checked.
  if (key.size() != 24 || key.substr(22) != "==") return false;
  for (char c : key.substr(0, 22)) {
    if (!is_base64_char(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> upgrade_problem(const HttpRequest& req) {
  // Beast encodes HTTP/1.1 as 11, so HTTP/1.0 (10) is refused.
  if (req.version() < 11) return "WebSocket upgrade needs HTTP/1.1";
  if (!has_token(req, http::field::connection, "upgrade")) return "Connection header did not include 'upgrade'";
  if (!has_token(req, http::field::upgrade, "websocket")) return "Upgrade header did not include 'websocket'";
  const auto version = req.find(http::field::sec_websocket_version);
  if (version == req.end()) return "Missing request header \"sec-websocket-version\"";
  // Only an exact "13" after trimming passes, so a list such as "13, 8" is refused.
  if (trim(version->value()) != "13") return "Invalid request header \"sec-websocket-version\"";
  const auto key = req.find(http::field::sec_websocket_key);
  if (key == req.end()) return "Missing request header \"sec-websocket-key\"";
  if (!is_valid_key(trim(key->value()))) return "Invalid request header \"sec-websocket-key\"";
  return std::nullopt;
}

}  // namespace tovrin::server
