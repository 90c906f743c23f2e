// The G&G wire protocol: the two-byte request (ESC, then 'p' plus the command
// number) and the fixed 14-byte reply
//
//   offset 0      sign: '-' marks a negative weight, any other byte a positive one
//   offset 1      ignored
//   offset 2..8   weight text
//   offset 9..11  unit text; three spaces: the frame carries no unit
//   offset 12..13 CR LF
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace tovrin::gg {

inline constexpr std::size_t kFrameSize = 14;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kRequestBase = 0x70;  // 'p'
// The capacity of a connection's read and write buffers.
inline constexpr std::size_t kBufferCapacity = 8192;

using ByteBuffer = std::vector<std::uint8_t>;

// A well-formed frame whose unit field is blank; its weight field is not read.
struct FrameWithoutUnit {
  friend bool operator==(FrameWithoutUnit, FrameWithoutUnit) = default;
};

// What the decoder delivers for one complete frame.
using GgItem = std::variant<ScalesReading, FrameWithoutUnit>;

#define TOVRIN_GG_DECODE_ERROR(X)                            \
  X(BadTerminator, "Scales frame does not end with CR LF")   \
  X(WeightNotUtf8, "Scales weight field is not valid UTF-8") \
  X(WeightNotNumber, "Scales weight field is not a number")  \
  X(UnitNotUtf8, "Scales unit field is not valid UTF-8")     \
  X(UnknownUnit, "Scales unit field names no known unit")
TOVRIN_ERROR_KIND(DecodeError, TOVRIN_GG_DECODE_ERROR)

// None: more bytes are needed. An error or "need more" never removes bytes.
using DecodeResult = Result<std::optional<GgItem>, Report<DecodeError>>;

class GgCodec {
 public:
  // Appends the request for `command` to `out`.
  void encode(std::uint8_t command, ByteBuffer& out) const;

  // Decodes one frame from the front of `in`, removing its 14 bytes on success.
  DecodeResult decode(ByteBuffer& in) const;

 private:
  // The first request byte; set when a connection is made.
  std::uint8_t request_byte_ = kEscape;
};

}  // namespace tovrin::gg
