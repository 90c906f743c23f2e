/*
 * Checks parse_weight_text against its grammar: an optional sign, decimal digits with at most one
 * point and at least one digit, an optional exponent, or a case-insensitive inf, infinity or nan.
 * Everything else yields no value, including hex, spaces, separators, payloads and non-ASCII
 * digits. Values beyond a double's range round to infinity or zero.
 */
#include "scales/gg/weight_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace tovrin::gg {
namespace {

struct Case {
  const char* text;
  std::optional<double> value;
};

TEST(WeightText, FollowsTheGrammarExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"1.234", 1.234},
      {"+1.5", 1.5},
      {"-0.25", -0.25},
      {"5.", 5.0},
      {".5", 0.5},
      {"007", 7.0},
      {"1e3", 1000.0},
      {"1.E-2", 0.01},
      {"+.5e+1", 5.0},
      {"0.1", 0.1},
      {"inf", inf},
      {"-INF", -inf},
      {"+iNfInItY", inf},
      // Beyond the range of a double: an infinity or a zero, as rounding gives.
      {"1e999", inf},
      {"-9e9999", -inf},
      {"1e-999", 0.0},
      {"0.0001e-330", 0.0},
      {"1e-320", 1e-320},
      // Not numbers.
      {"", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"1,5", std::nullopt},
      {"1 5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {"++1", std::nullopt},
      {"0x1A", std::nullopt},
      {"0x1p3", std::nullopt},
      {"infin", std::nullopt},
      {"nan(1)", std::nullopt},
      {"1_000", std::nullopt},
      {" 1", std::nullopt},
      {"\xD9\xA1", std::nullopt},  // ARABIC-INDIC DIGIT ONE
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_weight_text(c.text);
    // Asserting presence first stops a case before *parsed is read when the parse has failed.
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (!c.value) continue;
    EXPECT_EQ(*parsed, *c.value);
    // Zeros compare equal whatever their sign, so the sign bit is checked separately; 1e-999 must
    // give +0.0.
    EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value));
  }
}

TEST(WeightText, KeepsTheSignOfZeroAndAcceptsNotANumberInAnyCase) {
  // -1e-999 underflows, and the result must keep its minus sign as -0.0.
  const auto negative_zero = parse_weight_text("-1e-999");
  ASSERT_TRUE(negative_zero);
  EXPECT_TRUE(*negative_zero == 0.0 && std::signbit(*negative_zero));
  // NaN never compares equal, so each spelling is only checked with isnan.
  for (const char* text : {"nan", "NaN", "-nan", "+NAN"}) {
    const auto parsed = parse_weight_text(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_TRUE(std::isnan(*parsed)) << text;
  }
}

}  // namespace
}  // namespace tovrin::gg
