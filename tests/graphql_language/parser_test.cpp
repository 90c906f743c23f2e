/*
 * Checks the GraphQL parser from both sides. Table-driven cases either parse source text and
 * compare a compact dump of the resulting tree, or compare the syntax error's message and single
 * location. Standalone tests cover node locations, UTF-16 column counting, line counting inside
 * block strings, a document that outlives its source buffer, and the nesting-depth limit. Every
 * test calls parse, whose result is checked with ok() before the document or error() is read.
 * test::dump renders the document, adding locations when its second argument is true.
 */
#include "graphql/language/parser.hpp"

#include "graphql_language/ast_dump.hpp"

#include <gtest/gtest.h>

namespace tovrin::graphql {
namespace {

// One accepted input and the dump expected for it. The dump normalizes output, so as the cases
// show, shorthand queries print with the query keyword and arguments print comma-separated.
struct ParseCase {
  std::string_view source;
  std::string_view tree;  // test::dump of the document
};

class ParsesDocument : public ::testing::TestWithParam<ParseCase> {};

// ASSERT stops before a failed result is dereferenced, and the streamed error message shows why
// the parse was refused.
TEST_P(ParsesDocument, IntoTheExpectedTree) {
  const ParseCase& c = GetParam();
  auto doc = parse(c.source);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  EXPECT_EQ(test::dump(*doc), c.tree);
}

// Each case pairs raw source with its dump. The type-system case shows that dump prints only a
// keyword and name per type-system definition: unions, enums, inputs and scalars all print as
// type. That case therefore checks acceptance and definition order, not inner structure.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParsesDocument,
    ::testing::Values(
        ParseCase{"{ a }", "query { a }"},
        ParseCase{"query Q { a b: c d(x: 1) }", "query Q { a b:c d(x: 1) }"},
        ParseCase{"mutation M($a: Int = 3, $b: [String!]!) @m { f(a: $a, b: $b) }",
                  "mutation M($a: Int = 3, $b: [String!]!) @m { f(a: $a, b: $b) }"},
        ParseCase{"subscription { s(id: \"x\") { v } }", "subscription { s(id: \"x\") { v } }"},
        ParseCase{"{ ...F ... on T @include(if: $c) { x } ... @skip(if: true) { y } } fragment F on T { z }",
                  "query { ...F ... on T @include(if: $c) { x } ... @skip(if: true) { y } } fragment F on T { z }"},
        // Every value literal; commas are white space.
        ParseCase{"{ f(i: -12 f: 1.5e3 s: \"t\" b: false n: null e: KG l: [1, [2] []] o: {a: 1 b: {c: $v}} o2: {}) }",
                  "query { f(i: -12, f: 1.5e3, s: \"t\", b: false, n: null, e: KG, l: [1, [2], []], o: {a: 1, b: {c: $v}}, o2: {}) }"},
        ParseCase{",,{,a,,b,},,", "query { a b }"},
        // Comments and line terminators of every kind.
        ParseCase{"# head\r\n{ a # tail\r b\n}\n# end", "query { a b }"},
        // String escapes: simple ones, fixed and variable width unicode, surrogate pairs.
        ParseCase{R"({ f(s: "\" \\ \/ \b \f \n \r \t") })", R"(query { f(s: "\" \\ / \b \f \n \r \t") })"},
        ParseCase{R"({ f(a: "\u00e9" b: "\u{1F600}" c: "\uD83D\uDE00" d: "\u{0}") })",
                  "query { f(a: \"\xC3\xA9\", b: \"\xF0\x9F\x98\x80\", c: \"\xF0\x9F\x98\x80\", d: \"\\u0000\") }"},
        ParseCase{"{ f(s: \"caf\xC3\xA9 \xF0\x9F\x98\x80\") }", "query { f(s: \"caf\xC3\xA9 \xF0\x9F\x98\x80\") }"},
        // Block strings: common indentation and blank edge lines go, escaped triple quotes stay.
        ParseCase{"{ f(s: \"\"\"\n    first\n      second\n    \\\"\"\" \"\" \n\n  \"\"\") }",
                  R"(query { f(s: "first\n  second\n\"\"\" \"\" ") })"},
        ParseCase{"{ f(s: \"\"\"  keep first line  \r\n  x\"\"\") }", R"(query { f(s: "  keep first line  \nx") })"},
        ParseCase{"{ f(s: \"\"\"\"\"\") }", R"(query { f(s: "") })"},
        // Descriptions on executable definitions, keywords as names, type-system definitions.
        ParseCase{"\"\"\"op\"\"\" query Q(\"v\" $a: Int) { query: fragment on: on }",
                  "desc(op) query Q($a: Int) { query:fragment on:on }"},
        ParseCase{"schema { query: Q } type T implements & A & B @d { f(a: Int = 1 @x): [T!]! } "
                  "union U = | A | B enum E { A B } input I { a: Int = 2 } scalar S @s "
                  "directive @d(a: Int) repeatable on FIELD | QUERY interface X { f: Int } "
                  "extend type T { g: Int } extend schema @d extend union U = C",
                  "schema type T type U type E type I type S directive d type X extend-type T extend-schema extend-type U"},
        // A byte order mark is white space.
        ParseCase{"\xEF\xBB\xBF{ a }", "query { a }"}));

TEST(Parser, KeepsTheLocationOfEveryNode) {
  auto doc = parse("query Q($v: Int) {\n  a: f(x: $v) @d\n  ... on T { g }\n}\nfragment F on T { ...G }");
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  EXPECT_EQ(test::dump(*doc, true),
            "query@1:1 Q($v@1:9: Int) { a:f@2:3(x: $v@2:11) @d@2:15 ...@3:3 on T { g@3:14 } } "
            "fragment@5:1 F on T { ...G@5:19 }");
}

// Columns advance by UTF-16 code units, not bytes. { a(s: " fills columns 1 to 8, the two-byte
// sequence takes column 9 and the four-byte one columns 10 and 11. The closing quote is at 12, )
// at 13 and the space at 14, which puts b at column 15.
TEST(Parser, CountsColumnsInUtf16UnitsAfterAStringWithWideCharacters) {
  // "é" is one unit, the emoji two; `b` starts at column 13.
  auto doc = parse("{ a(s: \"\xC3\xA9\xF0\x9F\x98\x80\") b }");
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  // std::get throws if the first definition is not an operation; selection_set[1] is the second
  // selection, field b.
  const auto& op = std::get<ast::OperationDefinition>(doc->definitions[0]);
  EXPECT_EQ(op.selection_set[1].location(), (SourceLocation{1, 15}));
}

TEST(Parser, CountsLinesInsideBlockStrings) {
  auto doc = parse("{ a(s: \"\"\"x\r\ny\nz\"\"\") b }");
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  const auto& op = std::get<ast::OperationDefinition>(doc->definitions[0]);
  EXPECT_EQ(op.selection_set[1].location(), (SourceLocation{3, 7}));
}

// The source is overwritten after parsing, so the tree must hold its own copies of both the
// escaped string, which needed decoding, and the plain one. Those values must also survive a move
// construction and a move assignment into a default-constructed document.
TEST(Parser, DocumentOutlivesItsSourceAndSurvivesAMove) {
  std::string source = R"({ f(a: "esc\naped", b: "plain") })";
  auto doc = parse(source);
  ASSERT_TRUE(doc.ok());
  source.assign(source.size(), 'x');
  ast::Document moved = std::move(doc).value();
  ast::Document target;
  target = std::move(moved);
  EXPECT_EQ(test::dump(target), R"(query { f(a: "esc\naped", b: "plain") })");
}

// One refused input, with its exact message and the single location the error must report.
struct ErrorCase {
  std::string_view source;
  std::string_view message;
  SourceLocation location;
};

class RefusesDocument : public ::testing::TestWithParam<ErrorCase> {};

// dump is used only in the failure message when a parse wrongly succeeds. A syntax error must
// carry exactly one location and an empty response path.
TEST_P(RefusesDocument, WithTheSyntaxErrorAndItsLocation) {
  const ErrorCase& c = GetParam();
  auto doc = parse(c.source);
  ASSERT_FALSE(doc.ok()) << test::dump(*doc);
  EXPECT_EQ(doc.error().message, c.message);
  ASSERT_EQ(doc.error().locations.size(), 1U);
  EXPECT_EQ(doc.error().locations[0], c.location);
  EXPECT_TRUE(doc.error().path.empty());
}

// Locations point at the offending token or character. End-of-input cases report where input ends:
// 1:1 for an empty source, 2:1 after a lone comment line. A string broken by a newline reports the
// newline at 1:10, bad escapes report their backslash at 1:9, and a number reports the character
// that cannot continue it, such as ) at 1:10 after "1.".
INSTANTIATE_TEST_SUITE_P(
    Documents, RefusesDocument,
    ::testing::Values(
        ErrorCase{"", "Syntax Error: Unexpected <EOF>.", {1, 1}},
        ErrorCase{"   # only a comment\n", "Syntax Error: Unexpected <EOF>.", {2, 1}},
        ErrorCase{"{", "Syntax Error: Expected Name, found <EOF>.", {1, 2}},
        ErrorCase{"{ a", "Syntax Error: Expected Name, found <EOF>.", {1, 4}},
        ErrorCase{"{ a { } }", "Syntax Error: Expected Name, found \"}\".", {1, 7}},
        ErrorCase{"query { a(x: ) }", "Syntax Error: Unexpected \")\".", {1, 14}},
        ErrorCase{"{ a(x: $) }", "Syntax Error: Expected Name, found \")\".", {1, 9}},
        ErrorCase{"query ($v: Int = $w) { a }", "Syntax Error: Unexpected variable \"$w\" in constant value.", {1, 18}},
        ErrorCase{"query Q(: Int) { a }", "Syntax Error: Expected \"$\", found \":\".", {1, 9}},
        ErrorCase{"mutation", "Syntax Error: Expected \"{\", found <EOF>.", {1, 9}},
        ErrorCase{"{ ...on }", "Syntax Error: Expected Name, found \"}\".", {1, 9}},
        ErrorCase{"{ ... }", "Syntax Error: Expected \"{\", found \"}\".", {1, 7}},
        ErrorCase{"{ a @ }", "Syntax Error: Expected Name, found \"}\".", {1, 7}},
        ErrorCase{"fragment on on T { a }", "Syntax Error: Unexpected Name \"on\".", {1, 10}},
        ErrorCase{"fragment F T { a }", "Syntax Error: Expected \"on\", found Name \"T\".", {1, 12}},
        ErrorCase{"{ a }\n\n  }", "Syntax Error: Unexpected \"}\".", {3, 3}},
        ErrorCase{"\"desc\" { a }",
                  "Syntax Error: Unexpected description, descriptions are not supported on shorthand queries.", {1, 1}},
        ErrorCase{"\"desc\" extend type A { a: Int }",
                  "Syntax Error: Unexpected description, only GraphQL definitions support descriptions.", {1, 1}},
        ErrorCase{"extend scalar S", "Syntax Error: Unexpected <EOF>.", {1, 16}},
        ErrorCase{"enum E { true }", "Syntax Error: Name \"true\" is reserved and cannot be used for an enum value.", {1, 10}},
        // Lexical errors.
        ErrorCase{"{ a(x: \"abc) }", "Syntax Error: Unterminated string.", {1, 15}},
        ErrorCase{"{ a(x: \"a\nb\") }", "Syntax Error: Unterminated string.", {1, 10}},
        ErrorCase{"{ a(x: \"\"\"unterminated) }", "Syntax Error: Unterminated string.", {1, 26}},
        ErrorCase{R"({ a(x: "\q") })", R"(Syntax Error: Invalid character escape sequence: "\q".)", {1, 9}},
        ErrorCase{R"({ a(x: "\u12G4") })", R"(Syntax Error: Invalid Unicode escape sequence: "\u12G4".)", {1, 9}},
        ErrorCase{R"({ a(x: "\uD800") })", R"(Syntax Error: Invalid Unicode escape sequence: "\uD800".)", {1, 9}},
        ErrorCase{R"({ a(x: "\uDE00\uD83D") })", R"(Syntax Error: Invalid Unicode escape sequence: "\uDE00".)", {1, 9}},
        ErrorCase{R"({ a(x: "\u{110000}") })", R"(Syntax Error: Invalid Unicode escape sequence: "\u{110000}".)", {1, 9}},
        ErrorCase{R"({ a(x: "\u{}") })", R"(Syntax Error: Invalid Unicode escape sequence: "\u{}".)", {1, 9}},
        ErrorCase{"{ a(x: 01) }", "Syntax Error: Invalid number, unexpected digit after 0: \"1\".", {1, 9}},
        ErrorCase{"{ a(x: 1.) }", "Syntax Error: Invalid number, expected digit but got: \")\".", {1, 10}},
        ErrorCase{"{ a(x: 1e) }", "Syntax Error: Invalid number, expected digit but got: \")\".", {1, 10}},
        ErrorCase{"{ a(x: -x) }", "Syntax Error: Invalid number, expected digit but got: \"x\".", {1, 9}},
        ErrorCase{"{ a(x: 1a) }", "Syntax Error: Invalid number, expected digit but got: \"a\".", {1, 9}},
        ErrorCase{"{ a(x: 1.5e3.) }", "Syntax Error: Invalid number, expected digit but got: \".\".", {1, 13}},
        ErrorCase{"{ a(x: 1", "Syntax Error: Expected Name, found <EOF>.", {1, 9}},
        ErrorCase{"{ a(x: -", "Syntax Error: Invalid number, expected digit but got: <EOF>.", {1, 9}},
        ErrorCase{"{ a(x: 'b') }",
                  "Syntax Error: Unexpected single quote character ('), did you mean to use a double quote (\")?", {1, 8}},
        ErrorCase{"{ a ? }", "Syntax Error: Unexpected character: \"?\".", {1, 5}},
        ErrorCase{"{ a(x: .5) }", "Syntax Error: Unexpected character: \".\".", {1, 8}},
        ErrorCase{"\t# comment\r\n{ \xC3\xA9 a } ", "Syntax Error: Unexpected character: U+00E9.", {2, 3}},
        ErrorCase{"{ a \x01 }", "Syntax Error: Unexpected character: U+0001.", {1, 5}},
        ErrorCase{"{ \xF0\x9F\x98\x80 a \xC3\xA9 }", "Syntax Error: Unexpected character: U+1F600.", {1, 3}},
        // Malformed UTF-8 and encoded surrogates are refused, in strings and outside.
        ErrorCase{"{ a(s: \"\xFF\") }", "Syntax Error: Invalid character within String: U+00FF.", {1, 9}},
        ErrorCase{"{ a(s: \"\xED\xA0\x80\") }", "Syntax Error: Invalid character within String: U+D800.", {1, 9}},
        ErrorCase{"{ \xC3 }", "Syntax Error: Invalid character: U+00C3.", {1, 3}}));

// Builds 100000 nested levels in three places: argument values, selection sets and list types.
// Each parse must stop with the depth message instead of recursing until the stack is exhausted.
TEST(Parser, RefusesNestingBeyondTheLimitInsteadOfExhaustingTheStack) {
  const std::size_t depth = 100000;
  for (const auto& [open, close] : {std::pair{"{ a(x: ", ") }"}, std::pair{"[", "]"}, std::pair{"{a:", "}"}}) {
    std::string source = "{ f(x: ";
    // Only the open element of each pair picks the shape: "[" gives nested lists and anything else
    // gives nested {a: objects. So the first and third pairs both build objects.
    for (std::size_t i = 0; i < depth; ++i) source += std::string_view(open) == "[" ? "[" : "{a:";
    source += "1";
    for (std::size_t i = 0; i < depth; ++i) source += std::string_view(close);
    source += ") }";
    auto doc = parse(source);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error().message, "Syntax Error: Document is nested too deeply.");
  }
  // No closing braces are appended, so the depth error must come while descending, before the end
  // of input is reached.
  std::string selections;
  for (std::size_t i = 0; i < depth; ++i) selections += "{ a ";
  auto doc = parse(selections);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().message, "Syntax Error: Document is nested too deeply.");

  // The same check for a variable type opened by 100000 list brackets and never closed.
  std::string type = "query ($v: ";
  for (std::size_t i = 0; i < depth; ++i) type += "[";
  auto typed = parse(type);
  ASSERT_FALSE(typed.ok());
  EXPECT_EQ(typed.error().message, "Syntax Error: Document is nested too deeply.");
}

// The default limit admits 100 nested lists inside one field argument. Passing max_depth of 50
// refuses the same source, so the option lowers the limit for one call.
TEST(Parser, AcceptsNestingUpToTheLimit) {
  std::string source = "{ f(x: ";
  for (int i = 0; i < 100; ++i) source += "[";
  for (int i = 0; i < 100; ++i) source += "]";
  source += ") }";
  EXPECT_TRUE(parse(source).ok());
  EXPECT_FALSE(parse(source, ParseOptions{.max_depth = 50}).ok());
}

}  // namespace
}  // namespace tovrin::graphql
