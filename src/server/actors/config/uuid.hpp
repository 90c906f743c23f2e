// Identifiers of the instance and of every scales entry: 128-bit UUIDs, written as
// hyphenated lower-case hexadecimal text, read in any of the four common text forms.
#pragma once

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::server::config {

using Uuid = boost::uuids::uuid;

// A new random (version 4) identifier.
Uuid new_uuid();

// 32 hexadecimal digits, the hyphenated 8-4-4-4-12 form, the hyphenated form in
// braces, or "urn:uuid:" and the hyphenated form; hexadecimal digits in either case.
std::optional<Uuid> parse_uuid(std::string_view text);

inline constexpr std::size_t kUuidTextLength = 36;

// The hyphenated lower-case form (36 characters).
std::string uuid_text(const Uuid& id);
void append_uuid_text(std::string& out, const Uuid& id);
// The same text in place, without an allocation.
std::array<char, kUuidTextLength> uuid_chars(const Uuid& id);

// Hashing of identifiers for the scales map, keyed at random once per process, so
// that the order of a map differs from run to run and nothing can rely on it.
struct UuidHash {
  std::size_t operator()(const Uuid& id) const noexcept;
};

}  // namespace tovrin::server::config
