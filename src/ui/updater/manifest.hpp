// The update manifest (docs/update-manifest.md) and version order.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::ui {

// The manifest's key for this program's build.
inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

struct UpdateOffer {
  std::string version;
  std::string notes;
  std::string url;        // the package: the new executable
  std::string signature;  // its minisign signature
};

#define TOVRIN_MANIFEST_ERROR(X) X(Malformed, "the update manifest is malformed")
TOVRIN_ERROR_KIND(ManifestError, TOVRIN_MANIFEST_ERROR)

Result<UpdateOffer, Report<ManifestError>> parse_manifest(std::string_view json);

// "MAJOR.MINOR.PATCH", with an optional leading "v"; none for anything else.
std::optional<std::array<unsigned long, 3>> parse_version(std::string_view text);

// Whether `offered` is a version above `current` (false when either is no version).
bool is_newer(std::string_view offered, std::string_view current);

}  // namespace tovrin::ui
