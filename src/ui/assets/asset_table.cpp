/*
 * Looks up, types and unpacks the embedded assets: find_asset normalizes a request path and falls
 * back step by step through find_exact, content_type_for maps a file name's last extension to a
 * media type, and decompress expands an asset's brotli bytes with a streaming decoder.
 */
#include "ui/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace tovrin::ui {

const Asset* find_exact(AssetTable table, std::string_view path) {
  // The scan is linear, and with duplicate keys the first match in table order wins.
  const auto it = std::find_if(table.begin(), table.end(), [path](const Asset& a) { return a.path == path; });
  return it == table.end() ? nullptr : &*it;
}

const Asset* find_asset(AssetTable table, std::string_view request_path) {
  std::string key(request_path);
  // For "docs/", a "/" is prepended to give "/docs/" and the trailing "/" is dropped to give
  // "/docs". Then "/docs", "/docs.html" and "/index.html" are tried in turn. The empty path
  // becomes "/" and so "/index.html".
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  if (key == "/") key = "/index.html";
  if (const Asset* exact = find_exact(table, key)) return exact;
  if (const Asset* page = find_exact(table, key + ".html")) return page;
  return find_exact(table, "/index.html");
}

std::string_view content_type_for(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".map", "application/json"},
      {".webp", "image/webp"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = name.rfind('/');
  // Only the last path segment is searched for a dot, so "/app.v2/readme" has no extension and
  // gets the octet-stream type instead of matching ".v2".
  const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot != std::string_view::npos) {
    const auto ext = base.substr(dot);
    for (const auto& [suffix, type] : kTypes) {
      if (ext == suffix) return type;
    }
  }
  return "application/octet-stream";
}

Result<std::string, Report<AssetError>> decompress(const Asset& asset) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail(Report<AssetError>(AssetError::Corrupt));
  std::string out;
  std::size_t in_left = asset.brotli.size();
  const std::uint8_t* in = asset.brotli.data();
  std::array<std::uint8_t, 64 * 1024> chunk{};
  for (;;) {
    std::size_t out_left = chunk.size();
    std::uint8_t* next = chunk.data();
    const auto status = BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &out_left, &next, nullptr);
    // Each pass decodes into the 64 KiB chunk, and the bytes produced are the chunk size minus
    // what is left. A NEEDS_MORE_OUTPUT result falls through all three checks and loops for
    // another chunk.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - out_left);
    if (status == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (status == BROTLI_DECODER_RESULT_ERROR) return fail(Report<AssetError>(AssetError::Corrupt));
    // Input used up before the end of the stream: the asset is cut short.
    if (status == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return fail(Report<AssetError>(AssetError::Corrupt));
  }
}

}  // namespace tovrin::ui
