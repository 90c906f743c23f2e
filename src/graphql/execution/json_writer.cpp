#include "graphql/execution/json_writer.hpp"

#include "graphql/schema/json_number.hpp"

#include <cmath>

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

void write_string(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the pending run of characters that need no escape
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

}  // namespace

void write_json(const json::value& v, std::string& out) {
  switch (v.kind()) {
    case json::kind::null: out += "null"; break;
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case json::kind::int64: append_number(v.get_int64(), out); break;
    case json::kind::uint64: append_number(v.get_uint64(), out); break;
    case json::kind::double_: {
      const double d = v.get_double();
      if (std::isfinite(d)) {
        append_number(d, out);
      } else {
        out += "null";  // JSON has no NaN or infinity
      }
      break;
    }
    case json::kind::string: write_string(v.get_string(), out); break;
    case json::kind::array: {
      out += '[';
      bool first = true;
      for (const json::value& e : v.get_array()) {
        if (!first) out += ',';
        first = false;
        write_json(e, out);
      }
      out += ']';
      break;
    }
    case json::kind::object: {
      out += '{';
      bool first = true;
      for (const auto& e : v.get_object()) {
        if (!first) out += ',';
        first = false;
        write_string(e.key(), out);
        out += ':';
        write_json(e.value(), out);
      }
      out += '}';
      break;
    }
  }
}

std::string to_json_text(const json::value& value) {
  std::string out;
  write_json(value, out);
  return out;
}

}  // namespace tovrin::graphql
