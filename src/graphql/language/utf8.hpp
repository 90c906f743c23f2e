// UTF-8 helpers for the lexer and the printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin::graphql::utf8 {

struct Decoded {
  // The code point; for a malformed sequence, the value of its first byte.
  std::uint32_t code_point = 0;
  // Bytes taken; 0 at the end of the text.
  std::uint32_t length = 0;
  bool valid = false;
};

// Decodes the code point at `position`. Overlong forms, encoded surrogates and values
// above U+10FFFF are malformed.
inline Decoded decode(std::string_view text, std::size_t position) {
  if (position >= text.size()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(position);
  if (first < 0x80) return {first, 1, true};
  std::uint32_t length = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, cp = first & 0x1F, min = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, cp = first & 0x0F, min = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, cp = first & 0x07, min = 0x10000;
  } else {
    return {first, 1, false};
  }
  if (position + length > text.size()) return {first, 1, false};
  for (std::uint32_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(position + i);
    if ((next & 0xC0) != 0x80) return {first, 1, false};
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF) return {first, 1, false};
  // An encoded surrogate is reported with its value, as a lone surrogate would be.
  if (cp >= 0xD800 && cp <= 0xDFFF) return {cp, length, false};
  return {cp, length, true};
}

inline void encode(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 code units of the text (a malformed byte counts as one).
inline std::uint32_t utf16_width(std::string_view text) {
  std::uint32_t units = 0;
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if ((b & 0xC0) != 0x80) ++units;  // each sequence start
    if ((b & 0xF8) == 0xF0) ++units;  // four-byte sequences are surrogate pairs
  }
  return units;
}

}  // namespace tovrin::graphql::utf8
