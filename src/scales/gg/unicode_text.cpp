/*
 * Checks that bytes are well-formed UTF-8 and trims Unicode White_Space from both ends of a
 * string. is_valid_utf8 walks the bytes by lead byte and narrows the allowed range of the second
 * byte to reject overlong forms, surrogates and values above U+10FFFF. trim_unicode_space decodes
 * forward from the start and backward from the end, so it expects text that has already passed
 * that check.
 */
#include "scales/gg/unicode_text.hpp"

#include <cstdint>

namespace tovrin::gg {
namespace {

// Decodes the code point at `pos` of valid UTF-8 and returns it with its length.
struct Decoded {
  char32_t cp;
  std::size_t len;
};

// The lead byte alone sets the length; for 0xC3 0xA9 it gives (0x03 << 6) | 0x29 = 0xE9 with
// length 2.
Decoded decode_at(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<std::uint8_t>(s[pos]);
  auto cont = [&](std::size_t i) { return static_cast<std::uint8_t>(s[pos + i]) & 0x3Fu; };
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xE0) return {static_cast<char32_t>(((b0 & 0x1Fu) << 6) | cont(1)), 2};
  if (b0 < 0xF0) return {static_cast<char32_t>(((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2)), 3};
  return {static_cast<char32_t>(((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3)), 4};
}

// The length of the code point that ends at `end` (exclusive) of valid UTF-8.
std::size_t length_before(std::string_view s, std::size_t end) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte; for "é" ending at 2 it stops
  // at 0 and returns 2.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<std::uint8_t>(s[start]) & 0xC0u) == 0x80u) --start;
  return end - start;
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  while (i < n) {
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      if (b0 == 0xE0) lo = 0xA0;       // overlong
      if (b0 == 0xED) hi = 0x9F;       // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      if (b0 == 0xF0) lo = 0x90;       // overlong
      if (b0 == 0xF4) hi = 0x8F;       // above U+10FFFF
    } else {
      return false;
    }
    // Fewer bytes remain than the lead byte announces.
    if (n - i < len) return false;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((byte(i + k) & 0xC0u) != 0x80u) return false;
    i += len;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode_at(text, begin);
    if (!is_white_space(d.cp)) break;
    begin += d.len;
  }
  std::size_t end = text.size();
  // Stopping at begin means an all-space text, where begin reached the end, gives an empty view.
  while (end > begin) {
    const std::size_t len = length_before(text, end);
    if (!is_white_space(decode_at(text, end - len).cp)) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tovrin::gg
