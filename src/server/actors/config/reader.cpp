/*
 * Parses config.json through a Boost.JSON SAX parser whose handler builds the Config directly,
 * with no DOM in between. Each key is looked up in its record's field table, which sets the slot
 * the next value must fill. Each object pushes a frame holding that pending slot and a bitmask of
 * fields already seen. Closing an object checks the required fields and moves the entry built for
 * it into place. Unknown keys have their values skipped by depth counting. parse_config runs the
 * parser once over the whole input and turns the first failure into a message with a line and
 * column.
 */
#include "server/actors/config/reader.hpp"

#include "server/actors/config/writer.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace tovrin::server::config {

std::string ParseError::to_string() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Wraps the formatted text and the name ParseError in a shared ReportFrame.
Cause ParseError::as_cause() const {
  return std::make_shared<const ReportFrame>(ReportFrame{to_string(), "ParseError", nullptr});
}

namespace {

namespace json = boost::json;

// What the next value must be, given where the reader stands.
enum class Slot : std::uint8_t {
  // The top-level value, handed out once by take_slot at depth zero.
  Root,
  Id,
  Text,
  ScalesConfig,
  ScalesMap,
  ScalesEntry,
  Bool,
  Driver,
  GGSettings,
  VirtualSettings,
  BaudRate,
  Unit,
  Weight,
  // A value to ignore, whatever its type; every frame's pending slot returns to this after each
  // value is taken.
  Skip,
};

// The object the reader is inside.
enum class Record : std::uint8_t { Config, ScalesConfig, ScalesMap, Scales, Driver, GG, Virtual };

// A field's index in its table is also its bit in Frame::seen, and require reports missing keys in
// table order.
struct Field {
  std::string_view key;
  Slot slot;
};

constexpr std::array<Field, 3> kConfigFields{{{"id", Slot::Id}, {"name", Slot::Text}, {"scales", Slot::ScalesConfig}}};
constexpr std::array<Field, 1> kScalesConfigFields{{{"scales", Slot::ScalesMap}}};
constexpr std::array<Field, 4> kScalesFields{{{"id", Slot::Id},
                                              {"name", Slot::Text},
                                              {"driver", Slot::Driver},
                                              {"use_absolute_value", Slot::Bool}}};
constexpr std::array<Field, 2> kGGFields{{{"port_path", Slot::Text}, {"baud_rate", Slot::BaudRate}}};
constexpr std::array<Field, 2> kVirtualFields{{{"current_uom", Slot::Unit}, {"current_weight", Slot::Weight}}};

// The words placed after "expected" in a type error.
std::string_view expected_text(Slot slot) {
  switch (slot) {
    case Slot::Root: return "struct Config with 3 elements";
    case Slot::Id: return "a UUID string";
    case Slot::Text: return "a string";
    case Slot::ScalesConfig: return "struct ScalesConfig with 1 element";
    case Slot::ScalesMap: return "a map";
    case Slot::ScalesEntry: return "struct Scales with 4 elements";
    case Slot::Bool: return "a boolean";
    case Slot::Driver: return "enum DriverConfig";
    case Slot::GGSettings: return "struct GG with 2 elements";
    case Slot::VirtualSettings: return "struct VirtualScales with 2 elements";
    case Slot::BaudRate: return "u32";
    case Slot::Unit: return "enum UnitOfMass";
    case Slot::Weight: return "f64";
    case Slot::Skip: return "any value";
  }
  return "";
}

// Runs text through append_json_string, for quoting keys and values inside messages.
std::string quoted(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// Every config_text of kUnits in backticks, joined by commas, as listed in the unknown-unit
// message.
std::string unit_list() {
  std::string out;
  for (const auto& u : kUnits) {
    if (!out.empty()) out += ", ";
    out += '`';
    out += u.config_text;
    out += '`';
  }
  return out;
}

// The SAX handler: a small stack of records, the field each one waits for, and the
// values being built. Every callback returns false with a message at the first
// violation, which stops the parser at that point of the input.
class ConfigHandler {
 public:
  // basic_parser reads these limits from its handler; the maximum leaves sizes uncapped here.
  static constexpr std::size_t max_object_size = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t max_array_size = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t max_key_size = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t max_string_size = std::numeric_limits<std::size_t>::max();

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }

  // Inside a skipped value only the depth grows. Otherwise the slot named by the last key decides
  // which record opens.
  bool on_object_begin(json::error_code& ec) {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    const Slot slot = take_slot();
    switch (slot) {
      case Slot::Root: return push(Record::Config);
      case Slot::ScalesConfig: return push(Record::ScalesConfig);
      case Slot::ScalesMap: return push(Record::ScalesMap);
      case Slot::ScalesEntry:
        // Entry, GG and virtual values are reset as their objects open, so fields from an earlier
        // object cannot carry over.
        entry_ = Scales{};
        return push(Record::Scales);
      case Slot::Driver: return push(Record::Driver);
      case Slot::GGSettings:
        gg_ = GG{};
        return push(Record::GG);
      case Slot::VirtualSettings:
        virtual_ = VirtualScales{};
        return push(Record::Virtual);
      case Slot::Skip:
        // This object and everything in it are now counted out by depth until the matching end.
        skip_depth_ = 1;
        return true;
      default: return invalid_type(ec, slot, "map");
    }
  }

  // Required fields are checked here, once every key of the object has been seen.
  bool on_object_end(std::size_t, json::error_code& ec) {
    if (skip_depth_ > 0) {
      --skip_depth_;
      return true;
    }
    const Frame frame = frames_[--depth_];
    switch (frame.record) {
      case Record::Config:
        if (!require(ec, frame, kConfigFields)) return false;
        // parse_config returns the config only when this flag is set.
        done_ = true;
        return true;
      case Record::ScalesConfig: return require(ec, frame, kScalesConfigFields);
      case Record::ScalesMap: return true;
      case Record::Scales:
        if (!require(ec, frame, kScalesFields)) return false;
        // A key given twice keeps the later entry.
        config_.scales.scales.insert_or_assign(entry_key_, std::move(entry_));
        return true;
      case Record::Driver:
        // A driver object needs exactly one key: zero keys fail here, and a second key fails in
        // key().
        if (frame.seen == 0) return fail(ec, "expected variant identifier, found an empty map");
        return true;
      case Record::GG:
        if (!require(ec, frame, kGGFields)) return false;
        entry_.driver = std::move(gg_);
        return true;
      case Record::Virtual:
        // VirtualScales has no required field, so a missing one keeps the value it was reset to in
        // on_object_begin.
        entry_.driver = virtual_;
        return true;
    }
    return true;
  }

  // No slot takes a sequence, so arrays appear only inside skipped values.
  bool on_array_begin(json::error_code& ec) {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    const Slot slot = take_slot();
    if (slot == Slot::Skip) {
      skip_depth_ = 1;
      return true;
    }
    return invalid_type(ec, slot, "sequence");
  }

  // on_array_begin either starts or deepens a skip or stops the parse, so every array end closes a
  // skipped level.
  bool on_array_end(std::size_t, json::error_code&) {
    --skip_depth_;
    return true;
  }

  // Keys, strings and numbers may arrive in pieces. The pieces gather in buffer_, and the final
  // callback adds the last one before the text is used.
  bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
    if (skip_depth_ == 0) buffer_.append(part.data(), part.size());
    return true;
  }

  // buffer_ is cleared after each key so the next token starts empty.
  bool on_key(json::string_view part, std::size_t, json::error_code& ec) {
    if (skip_depth_ > 0) return true;
    buffer_.append(part.data(), part.size());
    const bool ok = key(ec, buffer_);
    buffer_.clear();
    return ok;
  }

  bool on_string_part(json::string_view part, std::size_t, json::error_code&) {
    if (skip_depth_ == 0) buffer_.append(part.data(), part.size());
    return true;
  }

  bool on_string(json::string_view part, std::size_t, json::error_code& ec) {
    if (skip_depth_ > 0) return true;
    buffer_.append(part.data(), part.size());
    const bool ok = string_value(ec, take_slot());
    buffer_.clear();
    return ok;
  }

  bool on_number_part(json::string_view part, json::error_code&) {
    if (skip_depth_ == 0) buffer_.append(part.data(), part.size());
    return true;
  }

  // Every number is read again from its text. Only on_double passes the parser's approximation,
  // which the weight range check uses.
  bool on_int64(std::int64_t, json::string_view part, json::error_code& ec) { return number(ec, part, 0); }
  bool on_uint64(std::uint64_t, json::string_view part, json::error_code& ec) { return number(ec, part, 0); }
  bool on_double(double approx, json::string_view part, json::error_code& ec) { return number(ec, part, approx); }

  bool on_bool(bool b, json::error_code& ec) {
    if (skip_depth_ > 0) return true;
    const Slot slot = take_slot();
    if (slot == Slot::Skip) return true;
    // Only use_absolute_value takes a boolean, so the value goes straight to entry_.
    if (slot != Slot::Bool) return invalid_type(ec, slot, b ? "boolean `true`" : "boolean `false`");
    entry_.use_absolute_value = b;
    return true;
  }

  // Null is accepted only by the two virtual fields and clears them.
  bool on_null(json::error_code& ec) {
    if (skip_depth_ > 0) return true;
    const Slot slot = take_slot();
    switch (slot) {
      case Slot::Skip: return true;
      case Slot::Unit: virtual_.current_uom.reset(); return true;
      case Slot::Weight: virtual_.current_weight.reset(); return true;
      default: return invalid_type(ec, slot, "null");
    }
  }

  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

  bool done() const { return done_; }
  // Moves the config out; parse_config calls it once, after done() holds.
  Config take_config() { return std::move(config_); }
  // The message of the handler's own failure; empty when the parser failed.
  const std::string& message() const { return message_; }
  // Whether the token at fault ends with a character the parser has not counted.
  bool stopped_before_closing() const { return closing_; }

 private:
  struct Frame {
    Record record;
    std::uint8_t seen = 0;  // a bit per field already given
    Slot pending = Slot::Skip;
  };

  // push does not check this bound. The record chain Config, ScalesConfig, ScalesMap, Scales,
  // Driver, then GG or Virtual is six deep, and any deeper object is reached only as a skipped
  // value.
  static constexpr std::size_t kMaxDepth = 8;

  bool push(Record record) {
    frames_[depth_++] = Frame{record};
    return true;
  }

  // The slot of the value that starts now; consumes the field the last key named.
  Slot take_slot() {
    // The first value of the document is the root.
    if (depth_ == 0) {
      if (started_) return Slot::Skip;
      started_ = true;
      return Slot::Root;
    }
    Frame& top = frames_[depth_ - 1];
    // Hands out the pending slot and resets it to Skip, so each key feeds one value only.
    return std::exchange(top.pending, Slot::Skip);
  }

  bool fail(json::error_code& ec, std::string message) {
    message_ = std::move(message);
    // The parser stops before the closing quote or brace of the token at fault.
    closing_ = !number_;
    // Any error code stops basic_parser; parse_config tells a handler stop from a syntax error by
    // a non-empty message_.
    ec = json::error::test_failure;
    return false;
  }

  bool invalid_type(json::error_code& ec, Slot slot, std::string_view found) {
    std::string m = "invalid type: ";
    m += found;
    m += ", expected ";
    m += expected_text(slot);
    return fail(ec, std::move(m));
  }

  template <std::size_t N>
  bool field_key(json::error_code& ec, Frame& frame, const std::array<Field, N>& fields, std::string_view k) {
    // Linear search over at most four keys; a key's index i is bit 1 << i in seen.
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].key != k) continue;
      const auto bit = static_cast<std::uint8_t>(1u << i);
      // A second "id" in the same object fails here, while the same key in a sibling object has
      // its own frame.
      if (frame.seen & bit) return fail(ec, "duplicate field `" + std::string(k) + "`");
      frame.seen |= bit;
      frame.pending = fields[i].slot;
      return true;
    }
    frame.pending = Slot::Skip;  // an unknown key: its value is skipped, whatever it is
    return true;
  }

  template <std::size_t N>
  bool require(json::error_code& ec, const Frame& frame, const std::array<Field, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
      if (frame.seen & (1u << i)) continue;
      // use_absolute_value and baud_rate may be absent; they keep the defaults entry_ and gg_ got
      // when their objects opened.
      if (frame.record == Record::Scales && fields[i].key == "use_absolute_value") continue;
      if (frame.record == Record::GG && fields[i].key == "baud_rate") continue;
      return fail(ec, "missing field `" + std::string(fields[i].key) + "`");
    }
    return true;
  }

  // Dispatches on the innermost record, so the same key text can mean different fields at
  // different depths.
  bool key(json::error_code& ec, std::string_view k) {
    Frame& top = frames_[depth_ - 1];
    switch (top.record) {
      case Record::Config: return field_key(ec, top, kConfigFields, k);
      case Record::ScalesConfig: return field_key(ec, top, kScalesConfigFields, k);
      case Record::Scales: return field_key(ec, top, kScalesFields, k);
      case Record::GG: return field_key(ec, top, kGGFields, k);
      case Record::Virtual: return field_key(ec, top, kVirtualFields, k);
      case Record::ScalesMap: {
        // In the scales map every key is an id; it is held in entry_key_ until that entry's object
        // closes.
        auto id = parse_uuid(k);
        if (!id) return fail(ec, "invalid value: string " + quoted(k) + ", expected a UUID string");
        entry_key_ = *id;
        top.pending = Slot::ScalesEntry;
        return true;
      }
      case Record::Driver: {
        if (top.seen != 0)
          return fail(ec, "expected a single variant identifier, found a second key " + quoted(k));
        top.seen = 1;
        if (k == "GG") {
          top.pending = Slot::GGSettings;
        } else if (k == "VirtualScales") {
          top.pending = Slot::VirtualSettings;
        } else {
          return fail(ec, "unknown variant `" + std::string(k) + "`, expected `GG` or `VirtualScales`");
        }
        return true;
      }
    }
    return true;
  }

  // The record whose field an id or a text belongs to.
  Record owner() const { return frames_[depth_ - 1].record; }

  bool string_value(json::error_code& ec, Slot slot) {
    switch (slot) {
      case Slot::Skip: return true;
      case Slot::Id: {
        auto id = parse_uuid(buffer_);
        if (!id) return fail(ec, "invalid value: string " + quoted(buffer_) + ", expected a UUID string");
        (owner() == Record::Config ? config_.id : entry_.id) = *id;
        return true;
      }
      case Slot::Text:
        switch (owner()) {
          case Record::Config: config_.name = buffer_; break;
          case Record::Scales: entry_.name = buffer_; break;
          // Text fields exist only in Config, Scales and GG, so any other owner here is GG's
          // port_path.
          default: gg_.port_path = buffer_; break;
        }
        return true;
      case Slot::Unit: {
        auto unit = unit_from_config_text(buffer_);
        if (!unit) return fail(ec, "unknown variant `" + buffer_ + "`, expected one of " + unit_list());
        virtual_.current_uom = *unit;
        return true;
      }
      default: return invalid_type(ec, slot, "string " + quoted(buffer_));
    }
  }

  // `approx` is the parser's own reading of a number with a fraction or exponent.
  bool number(json::error_code& ec, json::string_view last, double approx) {
    if (skip_depth_ > 0) return true;
    buffer_.append(last.data(), last.size());
    // "115200" counts as an integer; "1.5" and "2e3" do not.
    const bool integer = buffer_.find_first_of(".eE") == std::string::npos;
    number_ = true;
    const bool ok = number_value(ec, take_slot(), integer, approx);
    number_ = false;
    buffer_.clear();
    return ok;
  }

  bool number_value(json::error_code& ec, Slot slot, bool integer, double approx) {
    const std::string_view text = buffer_;
    const char* first = text.data();
    const char* last = first + text.size();
    switch (slot) {
      case Slot::Skip: return true;
      case Slot::BaudRate: {
        if (!integer) return invalid_type(ec, slot, "floating point `" + buffer_ + "`");
        std::uint32_t rate = 0;
        const auto res = std::from_chars(first, last, rate);
        // The whole text must parse as a u32: 115200 passes, while 4294967296 overflows and fails.
        if (text.front() == '-' || res.ec != std::errc{} || res.ptr != last)
          return fail(ec, "invalid value: integer `" + buffer_ + "`, expected u32");
        gg_.baud_rate = rate;
        return true;
      }
      case Slot::Weight: {
        // The text is read again exactly: the nearest float, not an approximation.
        double value = 0;
        const auto res = std::from_chars(first, last, value);
        // from_chars reports both overflow and underflow as out of range. An approximation below 1
        // marks underflow, so -1e-400 becomes -0.0.
        if (res.ec == std::errc::result_out_of_range) {
          // Too small for a float rounds to zero; too large has no float at all.
          if (!(std::fabs(approx) < 1.0)) return fail(ec, "number out of range");
          value = text.front() == '-' ? -0.0 : 0.0;
        } else if (res.ec != std::errc{} || !std::isfinite(value)) {
          return fail(ec, "number out of range");
        }
        virtual_.current_weight = value;
        return true;
      }
      default:
        return invalid_type(ec, slot, (integer ? "integer `" : "floating point `") + buffer_ + "`");
    }
  }

  std::array<Frame, kMaxDepth> frames_{};
  std::size_t depth_ = 0;
  std::size_t skip_depth_ = 0;  // > 0 while inside a skipped value
  // Set once the root slot has been handed out.
  bool started_ = false;
  bool done_ = false;
  std::string buffer_;  // the key, string or number text being read
  std::string message_;
  bool number_ = false;  // a number is being handled
  // Whether the failing token ends in a quote or brace the parser has not counted; parse_config
  // then adds one to the column.
  bool closing_ = false;

  // Values under construction; entry_, gg_ and virtual_ are reused for each scales entry and moved
  // or copied out when it closes.
  Config config_;
  Uuid entry_key_{};
  Scales entry_;
  GG gg_;
  VirtualScales virtual_;
};

// Line and 1-based column of the byte before `offset` (the last one read).
ParseError located(std::string message, std::string_view input, std::size_t offset) {
  offset = std::min(offset, input.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (input[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return ParseError{std::move(message), line, offset - line_start};
}

// Named Boost.JSON error codes map directly to messages; other errors are described by the byte
// where the parser stopped.
std::string syntax_message(const json::error_code& ec, std::string_view input, std::size_t offset) {
  if (ec == json::error::incomplete) return "EOF while parsing a value";
  if (ec == json::error::too_deep) return "recursion limit exceeded";
  if (ec == json::error::exponent_overflow) return "number out of range";
  if (ec == json::error::illegal_leading_surrogate || ec == json::error::illegal_trailing_surrogate)
    return "lone surrogate in string";
  if (ec == json::error::expected_hex_digit) return "invalid escape";
  if (offset == 0 && input.substr(0, 3) == "\xEF\xBB\xBF") return "unexpected byte-order mark";
  // A byte at or above 0x80 at the stopping point is outside ASCII and is reported as invalid
  // UTF-8.
  if (offset < input.size()) {
    const auto c = static_cast<unsigned char>(input[offset]);
    if (c >= 0x80) return "invalid UTF-8";
    if (c < 0x20 && c != ' ' && c != '\t' && c != '\n' && c != '\r')
      return "control character (\\u0000-\\u001F) found while parsing a string";
  }
  return "syntax error";
}

}  // namespace

Result<Config, ParseError> parse_config(std::string_view bytes) {
  json::basic_parser<ConfigHandler> parser(json::parse_options{});
  json::error_code ec;
  // more is false, so the input counts as complete: an unfinished value is an error, not a wait
  // for more bytes.
  const std::size_t used = parser.write_some(false, bytes.data(), bytes.size(), ec);
  if (ec) {
    const ConfigHandler& h = parser.handler();
    if (!h.message().empty())
      return fail(located(h.message(), bytes, used + (h.stopped_before_closing() && used < bytes.size() ? 1 : 0)));
    // The parser stopped at the offending byte: point at it.
    return fail(located(syntax_message(ec, bytes, used), bytes, used + (used < bytes.size() ? 1 : 0)));
  }
  // The parser reads one value and the whitespace after it; anything else is left.
  if (used != bytes.size()) return fail(located("trailing characters", bytes, used + 1));
  // Input that parses without error but never closes a root object is reported as ending early.
  if (!parser.handler().done()) return fail(located("EOF while parsing a value", bytes, used));
  return parser.handler().take_config();
}

}  // namespace tovrin::server::config
