// Reading what scripts/ws_logging_client.cjs printed: one JSON object per line.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::test {

inline std::vector<boost::json::object> json_lines(const std::string& text) {
  std::vector<boost::json::object> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(boost::json::parse(line).as_object());
  }
  return out;
}

// The `key` part of every event that has one: "in" for what the server sent, "out" for
// what the client sent.
inline std::vector<boost::json::object> select(const std::vector<boost::json::object>& events, std::string_view key) {
  std::vector<boost::json::object> out;
  for (const auto& e : events) {
    if (const auto* v = e.if_contains(key)) out.push_back(v->as_object());
  }
  return out;
}

// What the client handed the application for operation `name`.
inline std::vector<boost::json::object> op_events(const std::vector<boost::json::object>& events,
                                                  std::string_view name) {
  std::vector<boost::json::object> out;
  for (const auto& e : events) {
    if (const auto* op = e.if_contains("op"); op != nullptr && op->as_string() == name) out.push_back(e);
  }
  return out;
}

inline std::string type_of(const boost::json::object& message) {
  return std::string(message.at("type").as_string());
}

inline std::vector<std::string> types(const std::vector<boost::json::object>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(type_of(m));
  return out;
}

}  // namespace tovrin::test
