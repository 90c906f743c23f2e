/*
 * Reads the update manifest JSON into an UpdateOffer and orders dotted versions. parse_manifest
 * needs a string version and, under platforms, an object for kUpdatePlatform with string url and
 * signature. Notes are optional and default to empty, and any other shape yields Malformed.
 * is_newer parses both versions and compares the triples.
 */
#include "ui/updater/manifest.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <charconv>

namespace tovrin::ui {

namespace {

// Yields none when the key is absent or its value is not a string, so a number where text is
// expected counts as missing.
std::optional<std::string> text_at(const boost::json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::string(value->as_string());
}

}  // namespace

Result<UpdateOffer, Report<ManifestError>> parse_manifest(std::string_view json) {
  const auto malformed = [] { return fail(Report<ManifestError>(ManifestError::Malformed)); };
  boost::system::error_code ec;
  const auto root = boost::json::parse(json, ec);
  if (ec || !root.is_object()) return malformed();
  const auto& object = root.as_object();
  auto version = text_at(object, "version");
  const auto* platforms = object.if_contains("platforms");
  if (!version || platforms == nullptr || !platforms->is_object()) return malformed();
  const auto* ours = platforms->as_object().if_contains(kUpdatePlatform);
  if (ours == nullptr || !ours->is_object()) return malformed();
  auto url = text_at(ours->as_object(), "url");
  auto signature = text_at(ours->as_object(), "signature");
  if (!url || !signature) return malformed();
  return UpdateOffer{std::move(*version), text_at(object, "notes").value_or(""), std::move(*url),
                     std::move(*signature)};
}

std::optional<std::array<unsigned long, 3>> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  std::array<unsigned long, 3> parts{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    // from_chars rejects empty fields and signs. For example, "v1.2.10" gives {1,2,10}, "1.2"
    // fails at the missing third dot, and "1.2.3-rc" fails at the leftover suffix.
    const auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc() || next == p) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return parts;
}

bool is_newer(std::string_view offered, std::string_view current) {
  const auto a = parse_version(offered);
  const auto b = parse_version(current);
  // std::array compares element by element, so 1.10.0 is newer than 1.9.5.
  return a && b && *a > *b;
}

}  // namespace tovrin::ui
