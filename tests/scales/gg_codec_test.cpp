/*
 * Tests GgCodec. encode appends a read request to a buffer; decode looks at the buffer's first 14
 * bytes as one frame: a sign byte, weight text in bytes 1 to 8, unit text in bytes 9 to 11 and CR
 * LF. With fewer than 14 bytes it returns ok with no item; on success it removes those 14 bytes;
 * on any error it removes nothing. The checks run terminator first, then blank unit, then weight,
 * then unit.
 */
#include "scales/gg/gg_codec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrin::gg {
namespace {

ByteBuffer bytes(std::string_view s) { return ByteBuffer(s.begin(), s.end()); }

// A frame's first twelve bytes, with CR LF appended.
ByteBuffer frame(std::string_view first12) {
  EXPECT_EQ(first12.size(), 12u) << first12;
  return bytes(std::string(first12) + "\r\n");
}

TEST(GgCodec, EncodesTheReadRequestAsEscP) {
  GgCodec codec;
  // encode appends after existing contents, and its argument shows in the last byte: 0 gives 0x70,
  // 3 gives 0x73.
  ByteBuffer out{0x41};
  codec.encode(0, out);
  EXPECT_EQ(out, (ByteBuffer{0x41, 0x1B, 0x70}));
  codec.encode(3, out);
  EXPECT_EQ(out.back(), 0x73);
}

struct ReadingCase {
  const char* name;
  std::string first12;
  double weight;
  UnitOfMass unit;
};

TEST(GgCodec, DecodesReadings) {
  const double inf = std::numeric_limits<double>::infinity();
  // Only a '-' sign byte negates, applied on top of the weight text's own sign, so "-" with "-1.5"
  // gives 1.5; spaces, including multi-byte Unicode ones, are trimmed from both fields, and
  // exponents, a leading dot and inf parse.
  const ReadingCase cases[] = {
      {"plain kilograms", "+   1.234 kg", 1.234, UnitOfMass::Kilogram},
      {"sign byte and upper-case unit", "-   0.500 KG", -0.5, UnitOfMass::Kilogram},
      {"unit text trimmed", "    12.50g  ", 12.5, UnitOfMass::Gram},
      {"weight text's own sign", "+    -1.5ozt", -1.5, UnitOfMass::TroyOunce},
      {"both signs cancel", "-    -1.5ozt", 1.5, UnitOfMass::TroyOunce},
      {"any other sign byte is positive", "x 2.5e+01 lb", 25.0, UnitOfMass::Pound},
      {"infinity under the sign byte", "-    -infdwt", inf, UnitOfMass::Pennyweight},
      {"no-break space trimmed from the unit", "+   1.000\xC2\xA0g", 1.0, UnitOfMass::Gram},
      {"ideographic space trimmed from the weight", "+ \xE3\x80\x80" "7.5 ct ", 7.5, UnitOfMass::Carat},
      {"every unit: mg", "+       3mg ", 3.0, UnitOfMass::Milligram},
      {"every unit: oz", "+     .25 oz", 0.25, UnitOfMass::Ounce},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GgCodec codec;
    ByteBuffer in = frame(c.first12);
    auto decoded = codec.decode(in);
    ASSERT_TRUE(decoded.ok()) << decoded.error().to_string();
    ASSERT_TRUE(decoded.value().has_value());
    const auto* reading = std::get_if<ScalesReading>(&*decoded.value());
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->weight, c.weight);
    EXPECT_EQ(reading->unit, c.unit);
    // An empty buffer shows exactly the 14 bytes of the frame were taken.
    EXPECT_TRUE(in.empty());
  }
}

TEST(GgCodec, SignByteNegatesZeroAndLeavesNotANumber) {
  GgCodec codec;
  ByteBuffer in = frame("-   0.000 kg");
  ByteBuffer more = frame("+     NaNlb ");
  ByteBuffer negated_nan = frame("-     nan g ");
  in.insert(in.end(), more.begin(), more.end());
  in.insert(in.end(), negated_nan.begin(), negated_nan.end());

  // A '-' sign gives negative zero, which still compares equal to 0.0, hence the signbit check;
  // NaN is read in either case and is not negated.
  auto zero = std::get<ScalesReading>(*codec.decode(in).value());
  EXPECT_EQ(zero.weight, 0.0);
  EXPECT_TRUE(std::signbit(zero.weight));

  auto nan = std::get<ScalesReading>(*codec.decode(in).value());
  EXPECT_TRUE(std::isnan(nan.weight));
  EXPECT_EQ(nan.unit, UnitOfMass::Pound);

  auto still_nan = std::get<ScalesReading>(*codec.decode(in).value());
  EXPECT_TRUE(std::isnan(still_nan.weight));
  EXPECT_TRUE(in.empty());
}

TEST(GgCodec, BlankUnitGivesAFrameWithoutUnitWithoutReadingTheWeight) {
  // The second case's weight bytes are not valid UTF-8, yet decoding succeeds, since a blank unit
  // yields FrameWithoutUnit before the weight is looked at.
  for (std::string_view first12 : {"+ abcdefg   ", "+ \xFF\xFE\xFD\xFC\xFB\xFA\xF9   "}) {
    GgCodec codec;
    ByteBuffer in = frame(first12);
    auto decoded = codec.decode(in);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded.value(), GgItem(FrameWithoutUnit{}));
    EXPECT_TRUE(in.empty());
  }
}

struct ErrorCase {
  const char* name;
  ByteBuffer in;
  DecodeError error;
};

TEST(GgCodec, RejectsBrokenFramesAndRemovesNothing) {
  // The cases show the order of checks: a bad terminator wins over a garbage weight, and a bad
  // weight over an unknown unit; an overlong UTF-8 form is refused, and the multi-byte unit is not
  // folded to k.
  const ErrorCase cases[] = {
      {"decimal comma", frame("+     1,5 kg"), DecodeError::WeightNotNumber},
      {"empty number", frame("+         kg"), DecodeError::WeightNotNumber},
      {"embedded space", frame("+    1 5  kg"), DecodeError::WeightNotNumber},
      {"hexadecimal", frame("+    0x1A  g"), DecodeError::WeightNotNumber},
      {"unit lbs", frame("+     1.5lbs"), DecodeError::UnknownUnit},
      {"unit kgs pushes s to offset 12", bytes("+     1.5 kgs\r\n"), DecodeError::BadTerminator},
      {"LF CR", bytes("+   1.234 kg\n\r"), DecodeError::BadTerminator},
      {"terminator checked before the weight", bytes("+ garbage kgXX"), DecodeError::BadTerminator},
      {"weight not UTF-8", frame("+   1.2\xFF\x33 kg"), DecodeError::WeightNotUtf8},
      {"overlong UTF-8 in the weight", frame("+  \xC0\xB1" "1.0  kg"), DecodeError::WeightNotUtf8},
      {"weight checked before the unit", frame("+    abc  xx"), DecodeError::WeightNotNumber},
      {"unit not UTF-8", frame("+     1.0\xE2\x82 "), DecodeError::UnitNotUtf8},
      {"unit kelvin sign is not k", frame("+     1.0\xE2\x84\xAA"), DecodeError::UnknownUnit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GgCodec codec;
    ByteBuffer in = c.in;
    auto decoded = codec.decode(in);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().kind(), c.error) << decoded.error().to_string();
    EXPECT_EQ(in, c.in);
  }
}

// Thirteen bytes give ok with no item and leave the buffer whole; the fourteenth completes the
// frame.
TEST(GgCodec, WaitsForTheFourteenthByte) {
  GgCodec codec;
  const ByteBuffer whole = frame("+   1.234 kg");
  ByteBuffer in(whole.begin(), whole.end() - 1);
  auto partial = codec.decode(in);
  ASSERT_TRUE(partial.ok());
  EXPECT_FALSE(partial.value().has_value());
  EXPECT_EQ(in.size(), 13u);

  in.push_back(whole.back());
  auto complete = codec.decode(in);
  ASSERT_TRUE(complete.ok() && complete.value().has_value());
  EXPECT_EQ(std::get<ScalesReading>(*complete.value()).weight, 1.234);
}

// The trailing '+' stays in the buffer after two frames and alone is too short to decode.
TEST(GgCodec, DecodesFramesBackToBackInOrderAndKeepsTheRest) {
  GgCodec codec;
  ByteBuffer in = frame("+   1.000 kg");
  const ByteBuffer second = frame("+   2.000 g ");
  in.insert(in.end(), second.begin(), second.end());
  in.push_back('+');

  auto first = std::get<ScalesReading>(*codec.decode(in).value());
  auto next = std::get<ScalesReading>(*codec.decode(in).value());
  EXPECT_EQ(first.weight, 1.0);
  EXPECT_EQ(first.unit, UnitOfMass::Kilogram);
  EXPECT_EQ(next.weight, 2.0);
  EXPECT_EQ(next.unit, UnitOfMass::Gram);
  EXPECT_EQ(in, ByteBuffer{'+'});
  EXPECT_FALSE(codec.decode(in).value().has_value());
}

}  // namespace
}  // namespace tovrin::gg
