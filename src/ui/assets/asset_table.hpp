// The front end built into the executable: a table of URL paths and brotli-compressed
// file contents, generated from the built front end when the program is built.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <span>
#include <string>
#include <string_view>

namespace tovrin::ui {

struct Asset {
  std::string_view path;                    // the key: the URL path with its leading "/"
  std::span<const unsigned char> brotli;    // the file, brotli-compressed
};

using AssetTable = std::span<const Asset>;

// The front end's table and the shell's icons, as generated at build time.
AssetTable embedded_assets();
AssetTable embedded_icons();

// The asset for a request path (without query): the key equal to the path (a trailing
// "/" dropped, the empty path meaning "/index.html"), else the path + ".html", else
// "/index.html". Null only when the table has no "/index.html" either.
const Asset* find_asset(AssetTable table, std::string_view request_path);

// The asset whose key is exactly `path`, or null.
const Asset* find_exact(AssetTable table, std::string_view path);

// The media type for a file name, from its extension.
std::string_view content_type_for(std::string_view name);

#define TOVRIN_ASSET_ERROR(X) X(Corrupt, "embedded asset is corrupt")
TOVRIN_ERROR_KIND(AssetError, TOVRIN_ASSET_ERROR)

// The asset's file contents.
Result<std::string, Report<AssetError>> decompress(const Asset& asset);

}  // namespace tovrin::ui
