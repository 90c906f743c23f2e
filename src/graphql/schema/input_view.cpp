/*
 * Reads an input value in the same way whether it points at a document literal (ast_) or at a JSON
 * value (json_). Each accessor checks ast_ first and otherwise uses json_. When the value is of
 * another kind, accessors return nullopt, empty, zero or false instead of failing, so callers look
 * at kind() first. Numbers in the document are kept as text and parsed here with from_chars. print
 * renders the value for coercion messages.
 */
#include "graphql/schema/input_view.hpp"

#include "graphql/language/printer.hpp"
#include "graphql/schema/json_number.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

InputView::Kind kind_of(ast::Value::Kind k) {
  using K = ast::Value::Kind;
  switch (k) {
    case K::Variable: return InputView::Kind::Variable;
    case K::Int: return InputView::Kind::Int;
    case K::Float: return InputView::Kind::Float;
    case K::String: return InputView::Kind::String;
    case K::Boolean: return InputView::Kind::Boolean;
    case K::Null: return InputView::Kind::Null;
    case K::Enum: return InputView::Kind::Enum;
    case K::List: return InputView::Kind::List;
    case K::Object: return InputView::Kind::Object;
  }
  // Reached only for a kind outside the enumerators.
  return InputView::Kind::Null;
}

void print_json(const json::value& v, std::string& out) {
  switch (v.kind()) {
    case json::kind::null: out += "null"; break;
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case json::kind::int64: append_number(v.get_int64(), out); break;
    case json::kind::uint64: append_number(v.get_uint64(), out); break;
    case json::kind::double_: append_number(v.get_double(), out); break;
    case json::kind::string: print_string(v.get_string(), out); break;
    case json::kind::array: {
      out += '[';
      bool first = true;
      for (const json::value& e : v.get_array()) {
        if (!first) out += ", ";
        first = false;
        print_json(e, out);
      }
      out += ']';
      break;
    }
    case json::kind::object: {
      out += '{';
      bool first = true;
      for (const auto& e : v.get_object()) {
        if (!first) out += ", ";
        first = false;
        // Keys are written without quotes, as in a GraphQL input object, for example {unit: "KG"}.
        out.append(e.key().data(), e.key().size());
        out += ": ";
        print_json(e.value(), out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

InputView::Kind InputView::kind() const {
  if (ast_ != nullptr) return kind_of(ast_->kind);
  switch (json_->kind()) {
    case json::kind::null: return Kind::Null;
    case json::kind::bool_: return Kind::Boolean;
    case json::kind::int64:
    // Both JSON integer kinds count as Int. A double counts as Float even when it is whole.
    case json::kind::uint64: return Kind::Int;
    case json::kind::double_: return Kind::Float;
    case json::kind::string: return Kind::String;
    case json::kind::array: return Kind::List;
    case json::kind::object: return Kind::Object;
  }
  return Kind::Null;
}

std::optional<std::int64_t> InputView::integer() const {
  if (ast_ != nullptr) {
    if (ast_->kind != ast::Value::Kind::Int) return std::nullopt;
    std::int64_t out = 0;
    const char* first = ast_->text.data();
    const char* last = first + ast_->text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole text must parse. A literal beyond int64, such as 9223372036854775808, gives
    // nullopt.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return out;
  }
  switch (json_->kind()) {
    case json::kind::int64: return json_->get_int64();
    case json::kind::uint64:
      // Values of uint64 above the int64 maximum are refused.
      if (json_->get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(json_->get_uint64());
    case json::kind::double_: {
      double d = json_->get_double();
      // 2^63 is the first double outside the range.
      if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        // So 7.0 gives 7, while 7.5, NaN and 1e19 give nullopt.
        return static_cast<std::int64_t>(d);
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<double> InputView::number() const {
  if (ast_ != nullptr) {
    if (ast_->kind != ast::Value::Kind::Int && ast_->kind != ast::Value::Kind::Float) return std::nullopt;
    double out = 0;
    const char* first = ast_->text.data();
    const char* last = first + ast_->text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // An overflowing literal such as 1e400 is reported as out of range and gives nullopt.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return out;
  }
  switch (json_->kind()) {
    // Integers larger in magnitude than 2^53 may be rounded.
    case json::kind::int64: return static_cast<double>(json_->get_int64());
    case json::kind::uint64: return static_cast<double>(json_->get_uint64());
    case json::kind::double_: return json_->get_double();
    default: return std::nullopt;
  }
}

std::string_view InputView::text() const {
  // For a literal this is the raw text of any kind, such as a variable's name, an enum value or
  // digits. coerce_input uses it to look up variables.
  if (ast_ != nullptr) return ast_->text;
  if (json_->is_string()) return json_->get_string();
  return {};
}

bool InputView::boolean() const {
  if (ast_ != nullptr) return ast_->kind == ast::Value::Kind::Boolean && ast_->boolean();
  return json_->is_bool() && json_->get_bool();
}

std::size_t InputView::list_size() const {
  // Zero for any value that is not a list.
  if (ast_ != nullptr) return ast_->kind == ast::Value::Kind::List ? ast_->list.size() : 0;
  return json_->is_array() ? json_->get_array().size() : 0;
}

InputView InputView::item(std::size_t index) const {
  // The index must be below list_size(). It is not checked here.
  if (ast_ != nullptr) return literal(ast_->list[index]);
  return json(json_->get_array()[index]);
}

std::string InputView::print() const {
  // Literals are printed with the document printer, so messages show them as written in GraphQL.
  if (ast_ != nullptr) return print_value(*ast_);
  std::string out;
  print_json(*json_, out);
  return out;
}

std::string print_json_value(const boost::json::value& value) {
  std::string out;
  print_json(value, out);
  return out;
}

}  // namespace tovrin::graphql
