// Prints values in GraphQL syntax, as argument messages show them: null, strings in
// double quotes with escapes, variables as `$name`, lists in brackets and objects in
// braces with `key: value` entries, entries separated by ", ".
#pragma once

#include "graphql/language/ast.hpp"

#include <string>
#include <string_view>

namespace tovrin::graphql {

std::string print_value(const ast::Value& value);
void print_value(const ast::Value& value, std::string& out);
// A string in double quotes, with the escapes GraphQL reads back.
void print_string(std::string_view text, std::string& out);
std::string print_type(const ast::TypeRef& type);

}  // namespace tovrin::graphql
