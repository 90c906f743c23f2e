/*
 * Input and result coercion for the five built-in scalars. parse_builtin checks a value from the
 * document or from JSON variables and returns its JSON form. serialize_builtin turns a resolver's
 * value into JSON in the given storage, or returns the message of the fault.
 * serialize_builtin_into handles the common cases where the kind matches exactly by writing
 * straight into the destination, and hands everything else to serialize_builtin, including
 * building the messages. Int is held to the 32-bit signed range on both the input and the result
 * side.
 */
#include "graphql/schema/builtin_scalars.hpp"

#include "graphql/language/printer.hpp"
#include "graphql/schema/json_number.hpp"

#include <cmath>
#include <limits>

namespace tovrin::graphql {

namespace json = boost::json;
using B = ScalarType::Builtin;

namespace {

// Builds the input message, for example "Expected `Int`, found: " followed by the value as
// InputView::print shows it.
std::string expected(std::string_view type, const InputView& input) {
  std::string out = "Expected `";
  out += type;
  out += "`, found: ";
  out += input.print();
  return out;
}

// A resolved value as the result-coercion messages show it.
std::string show(const ResolvedValue& v) {
  std::string out;
  switch (v.kind()) {
    case ResolvedValue::Kind::Null: out = "null"; break;
    case ResolvedValue::Kind::Boolean: out = v.boolean() ? "true" : "false"; break;
    case ResolvedValue::Kind::Int: append_number(v.integer(), out); break;
    case ResolvedValue::Kind::Float: append_number(v.floating(), out); break;
    case ResolvedValue::Kind::String:
    case ResolvedValue::Kind::StringView: print_string(v.text(), out); break;
    // Lists and objects are not spelled out: the message shows only "[...]" or "{...}".
    case ResolvedValue::Kind::List: out = "[...]"; break;
    case ResolvedValue::Kind::Object: out = "{...}"; break;
  }
  return out;
}

// These are the int32 bounds, stored as int64 so they compare directly with the int64 values of
// inputs and results.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

Result<json::value, std::string> parse_builtin(B builtin, const InputView& input) {
  using K = InputView::Kind;
  const K kind = input.kind();
  switch (builtin) {
    case B::String:
      if (kind == K::String) return json::value(json::string(input.text()));
      return fail(expected("String", input));
    case B::Int: {
      // A Float is accepted only when it comes from JSON variables, where a whole number such as
      // 5.0 may arrive as a double. A document literal 5.0 stays a Float and is refused.
      if (kind == K::Int || (kind == K::Float && input.from_json())) {
        // If integer() cannot read the value, or the value lies outside the 32-bit range
        // (2147483648, for example), it falls through to the fault.
        if (auto i = input.integer(); i && *i >= kIntMin && *i <= kIntMax) return json::value(*i);
      }
      return fail(expected("Int", input));
    }
    case B::Float: {
      if (kind == K::Int || kind == K::Float) {
        // Integer input is widened to double. A number that is not finite is refused.
        if (auto d = input.number(); d && std::isfinite(*d)) return json::value(*d);
      }
      return fail(expected("Float", input));
    }
    case B::Boolean:
      if (kind == K::Boolean) return json::value(input.boolean());
      return fail(expected("Boolean", input));
    case B::Id: {
      if (kind == K::String) return json::value(json::string(input.text()));
      // An integer ID is stored as its decimal text, so 42 becomes "42". A Float is refused.
      if (kind == K::Int) {
        if (auto i = input.integer()) {
          std::string text;
          append_number(*i, text);
          return json::value(json::string(text));
        }
      }
      return fail(expected("ID", input));
    }
    // None leaves the switch and reaches the "Unknown scalar" fault.
    case B::None: break;
  }
  return fail(std::string("Unknown scalar"));
}

Result<json::value, std::string> serialize_builtin(B builtin, const ResolvedValue& value, json::storage_ptr sp) {
  using K = ResolvedValue::Kind;
  switch (builtin) {
    case B::String:
      if (value.kind() == K::String || value.kind() == K::StringView) {
        return json::value(json::string(value.text(), sp));
      }
      return fail("String cannot represent value: " + show(value));
    case B::Int:
      if (value.kind() == K::Int && value.integer() >= kIntMin && value.integer() <= kIntMax) {
        return json::value(value.integer(), sp);
      }
      if (value.kind() == K::Float) {
        double d = value.floating();
        // A Float result counts as an Int only if it is whole and in range. For example, 3.0
        // becomes 3, while 3.5, NaN and 3e10 are refused.
        if (std::trunc(d) == d && d >= static_cast<double>(kIntMin) && d <= static_cast<double>(kIntMax)) {
          return json::value(static_cast<std::int64_t>(d), sp);
        }
      }
      // Any Int result that reaches here was out of range. Every other kind was not an integer.
      if (value.kind() == K::Int) return fail("Int cannot represent non 32-bit signed integer value: " + show(value));
      return fail("Int cannot represent non-integer value: " + show(value));
    case B::Float:
      if (value.kind() == K::Float && std::isfinite(value.floating())) return json::value(value.floating(), sp);
      // An Int result is widened to double. A Float that is not finite goes on to the message.
      if (value.kind() == K::Int) return json::value(static_cast<double>(value.integer()), sp);
      return fail("Float cannot represent non numeric value: " + show(value));
    case B::Boolean:
      if (value.kind() == K::Boolean) return json::value(value.boolean(), sp);
      return fail("Boolean cannot represent a non boolean value: " + show(value));
    case B::Id:
      if (value.kind() == K::String || value.kind() == K::StringView) {
        return json::value(json::string(value.text(), sp));
      }
      // An integer ID result becomes its decimal text, for example "7".
      if (value.kind() == K::Int) {
        std::string text;
        append_number(value.integer(), text);
        return json::value(json::string(text, sp));
      }
      return fail("ID cannot represent value: " + show(value));
    case B::None: break;
  }
  return fail(std::string("Unknown scalar"));
}

// Only exact, in-range kinds are written in place here. Every other case breaks out of the switch
// to the general path below.
std::optional<std::string> serialize_builtin_into(B builtin, const ResolvedValue& value, json::value& dest) {
  using K = ResolvedValue::Kind;
  const K kind = value.kind();
  switch (builtin) {
    case B::String:
      if (kind == K::String || kind == K::StringView) {
        dest.emplace_string().assign(value.text());
        return std::nullopt;
      }
      break;
    case B::Int:
      if (kind == K::Int && value.integer() >= kIntMin && value.integer() <= kIntMax) {
        // An out-of-range Int, and a whole Float meant for Int, both take the general path.
        dest.emplace_int64() = value.integer();
        return std::nullopt;
      }
      break;
    case B::Float:
      if (kind == K::Float && std::isfinite(value.floating())) {
        dest.emplace_double() = value.floating();
        return std::nullopt;
      }
      break;
    case B::Boolean:
      if (kind == K::Boolean) {
        dest.emplace_bool() = value.boolean();
        return std::nullopt;
      }
      break;
    case B::Id:
      if (kind == K::String || kind == K::StringView) {
        dest.emplace_string().assign(value.text());
        return std::nullopt;
      }
      break;
    case B::None: break;
  }
  // The less common conversions, and the messages of the faults.
  auto serialized = serialize_builtin(builtin, value, dest.storage());
  // On a fault, dest is left untouched and only the message is returned.
  if (!serialized) return std::move(serialized).error();
  // The value was made with dest.storage(), so moving it in keeps dest in the same memory.
  dest = std::move(serialized).value();
  return std::nullopt;
}

}  // namespace tovrin::graphql
