// One input value as a scalar or an enum reads it: a literal of the document or a value
// from the JSON variables, seen through the same small interface. The view owns nothing.
#pragma once

#include "graphql/language/ast.hpp"

#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::graphql {

class InputView {
 public:
  enum class Kind : std::uint8_t { Null, Int, Float, String, Boolean, Enum, List, Object, Variable };

  static InputView literal(const ast::Value& value) { return InputView(&value, nullptr); }
  static InputView json(const boost::json::value& value) { return InputView(nullptr, &value); }

  Kind kind() const;
  bool from_json() const { return json_ != nullptr; }

  // Int: the value when it fits in 64 bits. A JSON number with an integral value also
  // counts (JSON does not tell 1 from 1.0).
  std::optional<std::int64_t> integer() const;
  // Int or Float, as a 64-bit float.
  std::optional<double> number() const;
  // String: its text; Enum: the name; Variable: the name without '$'.
  std::string_view text() const;
  bool boolean() const;
  // List: the number of entries and each entry.
  std::size_t list_size() const;
  InputView item(std::size_t index) const;

  // The value in GraphQL syntax, as error messages show it: null, "text", $name, [1, 2],
  // {key: value}. JSON strings print as strings, JSON numbers in their shortest form.
  std::string print() const;

  const ast::Value* ast() const { return ast_; }
  const boost::json::value* json_value() const { return json_; }

 private:
  InputView(const ast::Value* a, const boost::json::value* j) : ast_(a), json_(j) {}
  const ast::Value* ast_;
  const boost::json::value* json_;
};

}  // namespace tovrin::graphql
