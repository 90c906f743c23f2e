// Fuzzes the config.json reader: no input may crash it or trip a sanitizer, and
// whatever it accepts must write and read back to an equal configuration (weights
// bit for bit, so a lost sign of zero counts).
#include "server/actors/config/reader.hpp"
#include "server/actors/config/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace config = tovrin::server::config;

namespace {

bool same_weights(const config::Config& a, const config::Config& b) {
  for (const auto& [id, entry] : a.scales.scales) {
    const auto* va = std::get_if<config::VirtualScales>(&entry.driver);
    if (!va || !va->current_weight) continue;
    const auto& vb = std::get<config::VirtualScales>(b.scales.scales.at(id).driver);
    if (std::memcmp(&*va->current_weight, &*vb.current_weight, sizeof(double)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto parsed = config::parse_config(input);
  if (!parsed) {
    if (parsed.error().line == 0) __builtin_trap();
    return 0;
  }
  const std::string text = config::serialize_config(parsed.value());
  auto again = config::parse_config(text);
  if (!again) __builtin_trap();
  if (!(again.value() == parsed.value()) || !same_weights(parsed.value(), again.value())) __builtin_trap();
  return 0;
}
