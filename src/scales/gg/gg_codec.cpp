/*
 * Encodes the two-byte request and decodes one 14-byte frame from the front of a buffer, consuming
 * it only when an item results.
 */
#include "scales/gg/gg_codec.hpp"

#include "scales/gg/unicode_text.hpp"
#include "scales/gg/weight_text.hpp"
#include "scales/unit_of_mass.hpp"

#include <string>

namespace tovrin::gg {
namespace {

// Byte offsets and widths within a frame, as laid out in the header.
constexpr std::size_t kSignAt = 0;
constexpr std::size_t kWeightAt = 2;
constexpr std::size_t kWeightSize = 7;
constexpr std::size_t kUnitAt = 9;
constexpr std::size_t kUnitSize = 3;
constexpr std::size_t kCrAt = 12;
constexpr std::size_t kLfAt = 13;

// Views raw frame bytes as text; the caller has checked that a full frame is present.
std::string_view field(const ByteBuffer& in, std::size_t at, std::size_t size) {
  return {reinterpret_cast<const char*>(in.data()) + at, size};
}

// ASCII lower-casing is exact here: within three bytes no other character
// lower-cases to one of the wire texts.
std::string to_lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void consume_frame(ByteBuffer& in) {
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(kFrameSize));
}

}  // namespace

void GgCodec::encode(std::uint8_t command, ByteBuffer& out) const {
  out.push_back(request_byte_);
  // Example: command 0 gives 0x70, the 'p' of ESC p.
  out.push_back(static_cast<std::uint8_t>(kRequestBase + command));
}

DecodeResult GgCodec::decode(ByteBuffer& in) const {
  if (in.size() < kFrameSize) {
    // Reserving a frame's worth of capacity leaves room to read the rest; the held bytes stay.
    in.reserve(kFrameSize);
    return std::optional<GgItem>();
  }
  // The terminator is checked first; on any error the bytes stay in the buffer.
  if (in[kCrAt] != '\r' || in[kLfAt] != '\n') return fail(Report(DecodeError::BadTerminator));

  const std::string_view unit_field = field(in, kUnitAt, kUnitSize);
  // Such a frame is consumed without its weight text being looked at.
  if (unit_field == "   ") {
    consume_frame(in);
    return std::optional<GgItem>(FrameWithoutUnit{});
  }

  const std::string_view weight_field = field(in, kWeightAt, kWeightSize);
  if (!is_valid_utf8(weight_field)) return fail(Report(DecodeError::WeightNotUtf8));
  const std::optional<double> weight = parse_weight_text(trim_unicode_space(weight_field));
  if (!weight) return fail(Report(DecodeError::WeightNotNumber));

  if (!is_valid_utf8(unit_field)) return fail(Report(DecodeError::UnitNotUtf8));
  // Upper-case letters are lowered after trimming, so the lookup sees the same text whatever the
  // wire's case.
  const std::optional<UnitOfMass> unit = unit_from_wire_text(to_lower_ascii(trim_unicode_space(unit_field)));
  if (!unit) return fail(Report(DecodeError::UnknownUnit));

  // The sign is read before the frame is erased, since erasing shifts the bytes.
  const bool negative = in[kSignAt] == '-';
  consume_frame(in);
  return std::optional<GgItem>(ScalesReading{negative ? -*weight : *weight, *unit});
}

}  // namespace tovrin::gg
