/*
 * Checks the configuration writer against exact expected text and by round trip through the
 * reader. Each golden case pairs a Config built by the test fixtures with the compact JSON it must
 * produce: it is serialized, compared byte for byte, then parsed back and compared with the
 * original. A 200-entry configuration checks that no whitespace is written and that it reads back
 * equal. append_number is tested alone against a table of doubles, then with pseudo-random bit
 * patterns sent through serialize_config and parse_config, whose weights must come back bit for
 * bit.
 */
#include "fixtures.hpp"
#include "server/actors/config/number_form.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovrin {

using namespace server::config;

namespace {

using test::config_with;
using test::gg_scales;
using test::virtual_scales;

// Common prefix of every expected document: the id that config_with gives each configuration, as
// the expected texts show, and the key of the name field, so each case appends only from the name
// value on.
constexpr const char* kRoot = R"({"id":"6f1c3a52-93b4-4d6e-8a2f-0b7c9d1e2f30","name":)";

// One expected serialization: a label for SCOPED_TRACE, the input configuration and the exact text
// serialize_config must return for it.
struct Golden {
  const char* what;
  Config config;
  std::string text;
};

TEST(SerializeConfig, WritesTheCompactDocumentOfEachExample) {
  const std::string a = "0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6";
  const Golden cases[] = {
      {"a fresh configuration", config_with({}), std::string(kRoot) + R"("Tovrin","scales":{"scales":{}}})"},
      {"a G&G entry",
       config_with({gg_scales(a.c_str(), "Bench", "/dev/ttyUSB0")}),
       std::string(kRoot) + R"("Tovrin","scales":{"scales":{")" + a + R"(":{"id":")" + a +
           R"(","name":"Bench","driver":{"GG":{"port_path":"/dev/ttyUSB0","baud_rate":9600}},"use_absolute_value":false}}}})"},
      {"a virtual entry with nothing set",
       config_with({virtual_scales(a.c_str(), "V")}),
       std::string(kRoot) + R"("Tovrin","scales":{"scales":{")" + a + R"(":{"id":")" + a +
           R"(","name":"V","driver":{"VirtualScales":{"current_uom":null,"current_weight":null}},"use_absolute_value":false}}}})"},
      {"a virtual entry with unit and weight",
       config_with({virtual_scales(a.c_str(), "V", UnitOfMass::TroyOunce, 5.0)}),
       std::string(kRoot) + R"("Tovrin","scales":{"scales":{")" + a + R"(":{"id":")" + a +
           R"(","name":"V","driver":{"VirtualScales":{"current_uom":"Ozt","current_weight":5.0}},"use_absolute_value":false}}}})"},
      {"escapes in texts",
       config_with({}, "q\"b\\s/\b\t\n\f\r\x01\x1f\x7f\xc3\xa9\xe2\x82\xac"),
       std::string(kRoot) + R"("q\"b\\s/\b\t\n\f\r\u0001\u001f)" "\x7f\xc3\xa9\xe2\x82\xac" R"(","scales":{"scales":{}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = serialize_config(c.config);
    EXPECT_EQ(text, c.text);
    // Reading the written text back must give an equal Config, so the writer and parse_config
    // agree on every golden shape.
    auto back = parse_config(text);
    ASSERT_TRUE(back.ok()) << back.error().to_string();
    EXPECT_EQ(back.value(), c.config);
  }
}

TEST(SerializeConfig, WritesEveryEntryOnceAndReadsBackEqual) {
  Config config = config_with({});
  for (int i = 0; i < 200; ++i) {
    // Every entry starts as GG with baud 600 + i, so baud rates run from 600 to 799, and every
    // even i sets use_absolute_value.
    Scales s{new_uuid(), std::to_string(i), GG{"/dev/ttyS", 600u + i}, i % 2 == 0};
    // The port path gains the index, e.g. i = 7 gives /dev/ttyS7, so no two GG entries share a
    // path.
    s.driver = GG{std::get<GG>(s.driver).port_path + std::to_string(i), 600u + i};
    // Every third entry becomes virtual in grams with weight i * 0.25, e.g. i = 3 gives 0.75,
    // which exercises fractional numbers.
    if (i % 3 == 0) s.driver = VirtualScales{UnitOfMass::Gram, i * 0.25};
    config.scales.scales.emplace(s.id, s);
  }
  const std::string text = serialize_config(config);
  // The output is compact: no space, newline, tab or carriage return anywhere, including between
  // the 200 entries.
  EXPECT_EQ(text.find_first_of(" \n\t\r"), std::string::npos);
  auto back = parse_config(text);
  ASSERT_TRUE(back.ok()) << back.error().to_string();
  EXPECT_EQ(back.value(), config);
}

struct NumberCase {
  double value;
  const char* text;
};

// Expected forms: the shortest digits that read back as the same double, a trailing .0 on integral
// values, plain decimals from 1e-5 up to below 1e16, exponent form outside that range, and null
// for NaN and both infinities; 9007199254740993.0 already rounds to 2^53 as a literal.
TEST(NumberForm, LaysOutTheShortestDigitsByMagnitude) {
  const NumberCase cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {5.0, "5.0"},
      {12.0, "12.0"},
      {-12.0, "-12.0"},
      {12.34, "12.34"},
      {3.5, "3.5"},
      {0.1, "0.1"},
      {0.5, "0.5"},
      {0.001234, "0.001234"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1e-6"},
      {1e-7, "1e-7"},
      {-1.2345e-6, "-1.2345e-6"},
      {1e15, "1000000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1234567890123456.7, "1234567890123456.8"},
      {1e16, "1e16"},
      {1.5e20, "1.5e20"},
      {123456789012345680000.0, "1.2345678901234568e20"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_number(out, c.value);
    EXPECT_EQ(out, c.text) << "for " << c.text;
  }
}

TEST(NumberForm, EveryFiniteFormReadsBackAsTheSameFloat) {
  // A 64-bit linear congruential generator walks through 20000 bit patterns that are reinterpreted
  // as doubles, so the weights cover every exponent range, subnormals and both signs.
  std::uint64_t bits = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and the infinities are written as null, which cannot read back as the same value, so
    // they are skipped.
    if (!std::isfinite(value)) continue;
    Config config = config_with({virtual_scales("0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6", "v", std::nullopt, value)});
    auto back = parse_config(serialize_config(config));
    ASSERT_TRUE(back.ok()) << back.error().to_string();
    const auto& v = std::get<VirtualScales>(back->scales.scales.begin()->second.driver);
    ASSERT_TRUE(v.current_weight.has_value());
    // Compared bitwise rather than with ==, so -0.0 must come back as -0.0 and not as 0.0.
    EXPECT_EQ(std::memcmp(&*v.current_weight, &value, sizeof value), 0) << value;
  }
}

}  // namespace
}  // namespace tovrin
