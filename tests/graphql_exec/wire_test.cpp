// The engine's edges: JSON text out, and the document cache.
#include "graphql/document_cache.hpp"
#include "graphql/execution/json_writer.hpp"
#include "graphql_exec/support.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace tovrin::graphql::test {
namespace {

namespace json = boost::json;

TEST(JsonText, NumbersInTheirShortestRoundTripForm) {
  struct Case {
    json::value value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {0.045359237, "0.045359237"},
      {0.30000000000000004, "0.30000000000000004"},
      {12.5, "12.5"},
      {500.0, "500"},
      {-0.0, "-0"},
      {1e29, "1e+29"},
      {1e-29, "1e-29"},
      {1.234567890123457, "1.234567890123457"},
      {std::int64_t{-2147483648}, "-2147483648"},
      {std::uint64_t{18446744073709551615ULL}, "18446744073709551615"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
  };
  // The second round writes what the first one left remembered.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(to_json_text(c.value), c.text);
      EXPECT_EQ(json::parse(to_json_text(c.value)).to_number<double>(), c.value.to_number<double>()) << c.text;
    }
  }
  // Far more numbers than the writer remembers, each written twice: every text is that
  // of its own number.
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 2000; ++i) {
      const double d = i * 0.45359237;
      char expected[32];
      auto [end, ec] = std::to_chars(expected, expected + sizeof expected, d);
      ASSERT_EQ(to_json_text(json::value(d)), std::string(expected, end)) << i;
    }
  }
}

TEST(JsonText, StringsAreEscaped) {
  EXPECT_EQ(to_json_text(json::value("a\"b\\c\n\t\x01\x1f é")), R"("a\"b\\c\n\t\u0001\u001f é")");
  EXPECT_EQ(to_json_text(json::object{{"k\"", json::array{1, nullptr, true}}}), R"({"k\"":[1,null,true]})");
  // Escapes past the first eight bytes, in the middle of a run of clean ones, and at the end.
  EXPECT_EQ(to_json_text(json::value("0123456789abcdef\x7f\x80\"0123456\\\n")),
            "\"0123456789abcdef\x7f\x80\\\"0123456\\\\\\n\"");
  // Every length around the eight-byte steps, clean, and with an escape last or first.
  for (std::size_t n = 0; n <= 17; ++n) {
    const std::string clean(n, 'x');
    EXPECT_EQ(to_json_text(json::value(clean)), "\"" + clean + "\"") << n;
    EXPECT_EQ(to_json_text(json::value(clean + "\n")), "\"" + clean + "\\n\"") << n;
    EXPECT_EQ(to_json_text(json::value("\"" + clean)), "\"\\\"" + clean + "\"") << n;
  }
}

TEST(ResponseText, ErrorsComeFirstAndOnlyWhenThereAreAny) {
  Fixture f;
  EXPECT_EQ(f.text("{ name }"), R"({"data":{"name":"Tovrin"}})");
  EXPECT_EQ(f.text("{ fail }"),
            R"({"errors":[{"message":"Unable to fail","locations":[{"line":1,"column":3}],"path":["fail"]}],)"
            R"("data":{"fail":null}})");
  std::vector<Response> batch{f.run("{ name }"), f.run("{ nope }")};
  const json::value parsed = json::parse(batch_to_json_text(batch));
  ASSERT_EQ(parsed.as_array().size(), 2U);
  EXPECT_FALSE(parsed.as_array()[1].as_object().contains("data"));  // refused: no data at all
}

TEST(DocumentCache, KeepsPreparedDocumentsByTextWithinItsBound) {
  auto schema = make_test_schema();
  DocumentCache cache(2);
  auto a = cache.get("{ name }", *schema);
  EXPECT_TRUE(a->ok());
  EXPECT_EQ(cache.get("{ name }", *schema), a);
  auto bad = cache.get("{ nope }", *schema);
  EXPECT_FALSE(bad->ok());
  EXPECT_EQ(cache.get("{ nope }", *schema), bad);  // refusals are kept too
  EXPECT_EQ(cache.size(), 2U);
  cache.get("{ a: name }", *schema);               // the least recently used ("{ name }") leaves
  EXPECT_EQ(cache.size(), 2U);
  EXPECT_EQ(cache.get("{ nope }", *schema), bad);
  EXPECT_NE(cache.get("{ name }", *schema), a);

  DocumentCache none(0);
  EXPECT_NE(none.get("{ name }", *schema), none.get("{ name }", *schema));
  EXPECT_EQ(none.size(), 0U);
}

}  // namespace
}  // namespace tovrin::graphql::test
