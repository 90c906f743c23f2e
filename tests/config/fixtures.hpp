// Small helpers shared by the configuration tests: a temporary folder and a few
// ready-made entries.
#pragma once

#include "server/actors/config/model.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tovrin::test {

namespace config = server::config;

// Makes a uniquely named folder under the system temp folder and removes it with everything inside
// when destroyed. Copying is deleted so that only one object removes the folder.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-config-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place in the string's buffer, which is why pattern is then
    // taken as the path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Text that parse_uuid refuses throws std::invalid_argument, so a mistyped id in a test fails at
// once.
inline config::Uuid uuid(const char* text) {
  auto id = config::parse_uuid(text);
  if (!id) throw std::invalid_argument(text);
  return *id;
}

// Entries are built with use_absolute_value false and, unless given, a 9600 baud rate.
inline config::Scales gg_scales(const char* id, std::string name, std::string port, std::uint32_t baud = 9600) {
  return config::Scales{uuid(id), std::move(name), config::GG{std::move(port), baud}, false};
}

inline config::Scales virtual_scales(const char* id, std::string name, std::optional<UnitOfMass> unit = std::nullopt,
                                     std::optional<double> weight = std::nullopt) {
  return config::Scales{uuid(id), std::move(name), config::VirtualScales{unit, weight}, false};
}

// Every configuration built here has the same fixed id, the same one reader_test uses as kId.
inline config::Config config_with(std::initializer_list<config::Scales> entries, std::string name = "Tovrin") {
  config::Config c{uuid("6f1c3a52-93b4-4d6e-8a2f-0b7c9d1e2f30"), std::move(name), {}};
  for (const auto& s : entries) c.scales.scales.emplace(s.id, s);
  return c;
}

}  // namespace tovrin::test
