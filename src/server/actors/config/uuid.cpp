/*
 * Parses, formats and hashes Uuid values. parse_uuid accepts four lengths: 32 bare digits, 36
 * hyphenated, 38 in braces and 45 after the urn:uuid: prefix. Each form is passed to parse_digits,
 * which decodes pairs of digits through a lookup table. uuid_chars writes the lowercase hyphenated
 * form. new_uuid draws random ids per thread, and UuidHash mixes both halves of an id with a key
 * drawn once per process.
 */
#include "server/actors/config/uuid.hpp"

#include <boost/uuid/random_generator.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace tovrin::server::config {
namespace {

// 0..15 for a hexadecimal digit of either case, 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kHexValue = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(0xFF);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = static_cast<std::uint8_t>(10 + i);
    table['A' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return table;
}();

// Reads 32 hexadecimal digits, with hyphens after the 8th, 12th, 16th and 20th
// when `hyphenated`.
std::optional<Uuid> parse_digits(std::string_view text, bool hyphenated) {
  // The hyphen positions are checked up front, so the digit loop only has to step over them.
  if (hyphenated && (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')) return std::nullopt;
  Uuid id{};
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  unsigned bad = 0;
  for (std::size_t byte = 0; byte < 16; ++byte) {
    // Before bytes 4, 6, 8 and 10 the pointer skips a hyphen, giving groups of 8, 4, 4, 4 and 12
    // digits.
    if (hyphenated && (byte == 4 || byte == 6 || byte == 8 || byte == 10)) ++p;
    const std::uint8_t hi = kHexValue[p[0]];
    const std::uint8_t lo = kHexValue[p[1]];
    // A non-hex byte maps to 0xFF and sets the high bits of bad, which values 0 to 15 never touch,
    // so one test after the loop rejects the whole text.
    bad |= hi | lo;
    id.data[byte] = static_cast<std::uint8_t>(hi << 4 | (lo & 0xF));
    p += 2;
  }
  if (bad & 0xF0) return std::nullopt;
  return id;
}

constexpr std::string_view kUrnPrefix = "urn:uuid:";

std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

struct HashKey {
  std::uint64_t k0;
  std::uint64_t k1;
};

const HashKey& process_hash_key() {
  // Built once per process from std::random_device; a function-local static is initialized once
  // even with concurrent first callers.
  static const HashKey key = [] {
    std::random_device device;
    auto draw = [&] { return std::uint64_t{device()} << 32 | device(); };
    return HashKey{draw(), draw()};
  }();
  return key;
}

}  // namespace

Uuid new_uuid() {
  // One generator per thread, so calls from different threads share no generator state.
  thread_local boost::uuids::random_generator generator;
  return generator();
}

std::optional<Uuid> parse_uuid(std::string_view text) {
  switch (text.size()) {
    case 32:
      return parse_digits(text, false);
    case 36:
      return parse_digits(text, true);
    case 38:
      if (text.front() != '{' || text.back() != '}') return std::nullopt;
      return parse_digits(text.substr(1, 36), true);
    case 45:
      if (text.substr(0, kUrnPrefix.size()) != kUrnPrefix) return std::nullopt;
      return parse_digits(text.substr(kUrnPrefix.size()), true);
    default:
      return std::nullopt;
  }
}

std::array<char, kUuidTextLength> uuid_chars(const Uuid& id) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::array<char, kUuidTextLength> text;
  std::size_t pos = 0;
  for (std::size_t byte = 0; byte < 16; ++byte) {
    if (byte == 4 || byte == 6 || byte == 8 || byte == 10) text[pos++] = '-';
    text[pos++] = kDigits[id.data[byte] >> 4];
    text[pos++] = kDigits[id.data[byte] & 0xF];
  }
  return text;
}

void append_uuid_text(std::string& out, const Uuid& id) {
  const auto text = uuid_chars(id);
  out.append(text.data(), text.size());
}

std::string uuid_text(const Uuid& id) {
  std::string out;
  out.reserve(kUuidTextLength);
  append_uuid_text(out, id);
  return out;
}

std::size_t UuidHash::operator()(const Uuid& id) const noexcept {
  std::uint64_t hi;
  std::uint64_t lo;
  std::memcpy(&hi, id.data, 8);
  std::memcpy(&lo, id.data + 8, 8);
  const HashKey& key = process_hash_key();
  // The halves are copied from raw bytes in host order and mixed with the per-process key, so the
  // same id hashes differently from one run to the next.
  return static_cast<std::size_t>(splitmix64(splitmix64(hi ^ key.k0) ^ lo ^ key.k1));
}

}  // namespace tovrin::server::config
