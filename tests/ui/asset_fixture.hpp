// An asset table made by the test: each file brotli-compressed, as the build does.
#pragma once

#include "ui/assets/asset_table.hpp"

#include <brotli/encode.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tovrin::test {

// Owns the path strings and compressed buffers its Asset entries are built from, so the fixture
// must outlive any table taken from it.
class AssetFixture {
 public:
  AssetFixture(std::initializer_list<std::pair<std::string, std::string>> files) {  // NOLINT: a table literal
    for (const auto& [path, contents] : files) {
      std::vector<unsigned char> packed(BrotliEncoderMaxCompressedSize(contents.size()) + 16);
      std::size_t size = packed.size();
      if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, contents.size(),
                                 reinterpret_cast<const std::uint8_t*>(contents.data()), &size, packed.data())) {
        throw std::runtime_error("brotli failed");
      }
      packed.resize(size);
      paths_.push_back(path);
      data_.push_back(std::move(packed));
    }
    // Entries are made only after both vectors are full, because growing a vector can move its
    // elements and leave entries made earlier referring to moved storage.
    for (std::size_t i = 0; i < paths_.size(); ++i) assets_.push_back({paths_[i], data_[i]});
  }
  // Copying is removed because a copy's entries would still refer to the original's buffers.
  AssetFixture(const AssetFixture&) = delete;
  AssetFixture& operator=(const AssetFixture&) = delete;

  ui::AssetTable table() const { return assets_; }

 private:
  std::vector<std::string> paths_;
  std::vector<std::vector<unsigned char>> data_;
  std::vector<ui::Asset> assets_;
};

}  // namespace tovrin::test
