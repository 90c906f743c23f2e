/*
 * Tests asset lookup, content typing and decompression on tables built by the test. Lookup tries
 * the exact key, then the path with a trailing "/" dropped, then with ".html" added, and falls
 * back to "/index.html" when nothing matches; a table without that entry yields null instead.
 * Content types follow the extension of the last path segment, and a compressed stream cut short
 * is refused.
 */
#include "ui/assets/asset_table.hpp"

#include "asset_fixture.hpp"

#include <gtest/gtest.h>

namespace tovrin::ui {
namespace {

TEST(AssetLookup, ChoosesTheExactKeyThenThePageThenIndex) {
  const test::AssetFixture fixture({{"/index.html", "index"},
                                    {"/about.html", "about"},
                                    {"/assets/index.c1211b65.js", "script"},
                                    {"/assets", "a file named assets"}});
  struct Case {
    std::string_view request;
    std::string_view key;
  };
  // "/assets/missing.js" shows the fallback is not only for page-like paths: neither it nor
  // "/assets/missing.js.html" exists, so index is chosen.
  for (const auto& [request, key] : {
           Case{"/", "/index.html"},
           Case{"", "/index.html"},
           Case{"/index.html", "/index.html"},
           Case{"/assets/index.c1211b65.js", "/assets/index.c1211b65.js"},
           Case{"/assets/", "/assets"},           // the trailing "/" is dropped
           Case{"/about", "/about.html"},         // then path + ".html"
           Case{"/about/", "/about.html"},
           Case{"/scales/add", "/index.html"},    // a front-end route
           Case{"/settings", "/index.html"},
           Case{"/assets/missing.js", "/index.html"},
       }) {
    const Asset* found = find_asset(fixture.table(), request);
    ASSERT_NE(found, nullptr) << request;
    EXPECT_EQ(found->path, key) << request;
  }
}

// With no "/index.html" there is no fallback, so only exact keys are found.
TEST(AssetLookup, WithoutIndexAPathOutsideTheTableFindsNothing) {
  const test::AssetFixture fixture({{"/app.js", "script"}});
  EXPECT_EQ(find_asset(fixture.table(), "/other"), nullptr);
  EXPECT_NE(find_asset(fixture.table(), "/app.js"), nullptr);
}

TEST(AssetLookup, ContentTypeComesFromTheName) {
  struct Case {
    std::string_view name;
    std::string_view type;
  };
  for (const auto& [name, type] : {
           Case{"/index.html", "text/html"},
           Case{"/assets/index.c1211b65.js", "text/javascript"},
           Case{"/assets/index.c1211b65.css", "text/css"},
           Case{"/assets/circe.0a1b2c3d.woff", "font/woff"},
           Case{"/favicon.svg", "image/svg+xml"},
           Case{"/icons/icon.png", "image/png"},
           Case{"/manifest.json", "application/json"},
           Case{"/v1.2/LICENSE", "application/octet-stream"},  // a dot in a folder is no extension
           Case{"/noextension", "application/octet-stream"},
       }) {
    EXPECT_EQ(content_type_for(name), type) << name;
  }
}

TEST(AssetContents, DecompressGivesTheFileBackAndRefusesACutOne) {
  std::string big(200000, 'x');
  // Every seventh byte becomes a letter, so position 0 is 'a', 7 is 'h' and 14 is 'o', and the
  // input is not one repeated byte.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  const test::AssetFixture fixture({{"/big.js", big}, {"/empty.txt", ""}});
  auto unpacked = decompress(*find_exact(fixture.table(), "/big.js"));
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(unpacked.value(), big);
  auto empty = decompress(*find_exact(fixture.table(), "/empty.txt"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.value(), "");

  const Asset& whole = *find_exact(fixture.table(), "/big.js");
  // Keeping only the first half of the compressed bytes leaves a stream that ends early, which
  // decompress must report as an error instead of returning partial text.
  const Asset cut{whole.path, whole.brotli.first(whole.brotli.size() / 2)};
  auto broken = decompress(cut);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().to_string(), "embedded asset is corrupt");
}

}  // namespace
}  // namespace tovrin::ui
