/*
 * Turns AST values and type references back into GraphQL text. print_value walks lists and objects
 * recursively, appending everything to one output string, and hands string literals to
 * print_string. print_string escapes quotes, backslashes and control characters so that the
 * printed literal reads back as the same text. print_type builds a type reference from its
 * innermost name outward.
 */
#include "graphql/language/printer.hpp"

#include <cstdio>

namespace tovrin::graphql {

namespace {

// Emits a backslash-u escape with four uppercase hex digits; the eight-byte buffer holds those six
// characters plus the terminator.
void unicode_escape(unsigned code, std::string& out) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
  out += buffer;
}

}  // namespace

void print_string(std::string_view text, std::string& out) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      unicode_escape(c, out);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // The C1 control characters U+0080 ... U+009F.
      unicode_escape(static_cast<unsigned char>(text[++i]), out);
    } else {
      // All other bytes pass through unchanged, including the rest of any multibyte sequence.
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

void print_value(const ast::Value& value, std::string& out) {
  using Kind = ast::Value::Kind;
  switch (value.kind) {
    case Kind::Variable:
      out.push_back('$');
      out += value.text;
      return;
    case Kind::String:
      print_string(value.text, out);
      return;
    case Kind::Int:
    case Kind::Float:
    case Kind::Boolean:
    case Kind::Enum:
      out += value.text;
      return;
    case Kind::Null:
      out += "null";
      return;
    case Kind::List:
      out.push_back('[');
      for (std::size_t i = 0; i < value.list.size(); ++i) {
        if (i != 0) out += ", ";
        print_value(value.list[i], out);
      }
      out.push_back(']');
      return;
    case Kind::Object:
      out.push_back('{');
      for (std::size_t i = 0; i < value.fields.size(); ++i) {
        if (i != 0) out += ", ";
        out += value.fields[i].name;
        out += ": ";
        print_value(value.fields[i].value, out);
      }
      out.push_back('}');
      return;
  }
}

std::string print_value(const ast::Value& value) {
  std::string out;
  print_value(value, out);
  return out;
}

// Wrappers print outside in: a non-null list of non-null Scale prints as [Scale!]!.
std::string print_type(const ast::TypeRef& type) {
  switch (type.kind) {
    case ast::TypeRef::Kind::Named: return std::string(type.name);
    case ast::TypeRef::Kind::List: {
      std::string out(1, '[');
      out += print_type(type.inner());
      out += ']';
      return out;
    }
    case ast::TypeRef::Kind::NonNull: {
      std::string out = print_type(type.inner());
      out += '!';
      return out;
    }
  }
  return {};
}

}  // namespace tovrin::graphql
