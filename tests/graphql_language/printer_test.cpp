/*
 * Checks print_value and print_type by parsing small documents and printing nodes taken from the
 * resulting tree.
 */
#include "graphql/language/printer.hpp"

#include "graphql/language/parser.hpp"

#include <gtest/gtest.h>

namespace tovrin::graphql {
namespace {

// The value of argument `x` of the first field, printed.
std::string printed_argument(std::string_view literal) {
  // Wraps the literal as argument x of field f. A parse failure comes back as text, so EXPECT_EQ
  // shows it instead of reading an absent tree.
  auto doc = parse("{ f(x: " + std::string(literal) + ") }");
  if (!doc.ok()) return "parse error: " + doc.error().message;
  const auto& op = std::get<ast::OperationDefinition>(doc->definitions[0]);
  return print_value(op.selection_set[0].field()->arguments[0].value);
}

// Printing normalizes the text: list and object entries get ", " separators, and a block string
// prints as an ordinary quoted string with its quotes escaped. The numbers shown come back exactly
// as written.
TEST(PrintValue, WritesGraphQLSyntax) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"null", "null"},
      {"true", "true"},
      {"-0.5e-3", "-0.5e-3"},
      {"42", "42"},
      {"KG", "KG"},
      {"$id", "$id"},
      {R"("abc")", R"("abc")"},
      {R"("q\" b\\ \n\t\r\b\f \u0001 \u007F")", R"("q\" b\\ \n\t\r\b\f \u0001 \u007F")"},
      {"\"\\u0085 \xC3\xA9\"", "\"\\u0085 \xC3\xA9\""},
      {"\"\"\"block \"quoted\" x\"\"\"", R"("block \"quoted\" x")"},
      {"[]", "[]"},
      {"[1 2,3]", "[1, 2, 3]"},
      {"{}", "{}"},
      {"{a: 1 b: [$v, {c: null}]}", "{a: 1, b: [$v, {c: null}]}"},
  };
  for (const auto& [literal, expected] : cases) EXPECT_EQ(printed_argument(literal), expected) << literal;
}

TEST(PrintType, WritesWrappers) {
  auto doc = parse("query ($a: [[Int!]]!, $b: Uuid) { f }");
  ASSERT_TRUE(doc.ok());
  const auto& op = std::get<ast::OperationDefinition>(doc->definitions[0]);
  EXPECT_EQ(print_type(op.variable_definitions[0].type), "[[Int!]]!");
  EXPECT_EQ(print_type(op.variable_definitions[1].type), "Uuid");
  // named_type strips every list and non-null wrapper down to the innermost name.
  EXPECT_EQ(op.variable_definitions[0].type.named_type(), "Int");
}

}  // namespace
}  // namespace tovrin::graphql
