/*
 * Builds the text of config.json by appending into one string. serialize_config writes the
 * instance id and name, then walks the scales map and writes each key with its entry through
 * append_scales. append_scales picks an append_driver overload for the driver variant's type. Text
 * goes through append_json_string, identifiers through append_uuid_string and weights through
 * append_number. Entries come out in the map's iteration order.
 */
#include "server/actors/config/writer.hpp"

#include "server/actors/config/number_form.hpp"

#include <type_traits>

namespace tovrin::server::config {
namespace {

// Only control bytes below 0x20, the quote and the backslash are escaped. Bytes of 0x80 and above
// pass through unchanged, so UTF-8 text is copied as it is.
bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void append_uuid_string(std::string& out, const Uuid& id) {
  out += '"';
  append_uuid_text(out, id);
  out += '"';
}

void append_driver(std::string& out, const GG& gg) {
  out += R"({"GG":{"port_path":)";
  append_json_string(out, gg.port_path);
  out += R"(,"baud_rate":)";
  out += std::to_string(gg.baud_rate);
  out += "}}";
}

void append_driver(std::string& out, const VirtualScales& v) {
  out += R"({"VirtualScales":{"current_uom":)";
  // An absent unit or weight is written as JSON null, not left out.
  if (v.current_uom) {
    out += '"';
    out += config_text(*v.current_uom);
    out += '"';
  } else {
    out += "null";
  }
  out += R"(,"current_weight":)";
  if (v.current_weight) {
    append_number(out, *v.current_weight);
  } else {
    out += "null";
  }
  out += "}}";
}

void append_scales(std::string& out, const Scales& s) {
  out += R"({"id":)";
  append_uuid_string(out, s.id);
  out += R"(,"name":)";
  append_json_string(out, s.name);
  out += R"(,"driver":)";
  std::visit([&](const auto& d) { append_driver(out, d); }, s.driver);
  out += R"(,"use_absolute_value":)";
  out += s.use_absolute_value ? "true" : "false";
  out += '}';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Unescaped bytes are copied in runs. For a"b, "a" is appended when the quote is reached, run
  // moves to 2, and "b" is appended after the loop.
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void serialize_config(const Config& config, std::string& out) {
  out += R"({"id":)";
  append_uuid_string(out, config.id);
  out += R"(,"name":)";
  append_json_string(out, config.name);
  out += R"(,"scales":{"scales":{)";
  bool first = true;
  for (const auto& [key, entry] : config.scales.scales) {
    // Every entry except the first is preceded by a comma.
    if (!first) out += ',';
    first = false;
    append_uuid_string(out, key);
    out += ':';
    append_scales(out, entry);
  }
  out += "}}}";
}

std::string serialize_config(const Config& config) {
  std::string out;
  // Reserves 128 bytes plus 160 per entry as an estimate; longer text just grows the string.
  out.reserve(128 + config.scales.scales.size() * 160);
  serialize_config(config, out);
  return out;
}

}  // namespace tovrin::server::config
