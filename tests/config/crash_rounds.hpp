// The configurations that the crash-test writer goes through: round r renames the
// instance "round r" and holds a round-dependent number of entries, so consecutive
// rounds differ in length as well as in content.
#pragma once

#include "server/actors/config/model.hpp"

#include <cstring>
#include <optional>
#include <string>

namespace tovrin::test {

namespace config = server::config;

inline config::Uuid round_entry_id(int index) {
  config::Uuid id{};
  std::memcpy(id.data, &index, sizeof index);
  id.data[6] = 0x40;
  id.data[8] = 0x80;
  return id;
}

inline void apply_round(config::Config& config, int round) {
  config.name = "round " + std::to_string(round);
  config.scales.scales.clear();
  const int entries = (round * 7) % 41;
  for (int i = 0; i < entries; ++i) {
    config::Scales s{round_entry_id(i), "entry " + std::to_string(i) + " of round " + std::to_string(round),
                     config::GG{"/dev/ttyS" + std::to_string(i), static_cast<std::uint32_t>(round)},
                     (i + round) % 2 == 0};
    config.scales.scales.emplace(s.id, std::move(s));
  }
}

// The round a configuration is at: 0 for the first start's default.
inline std::optional<int> round_of(const config::Config& config) {
  if (config.name == config::Config::kDefaultName && config.scales.scales.empty()) return 0;
  if (config.name.rfind("round ", 0) != 0) return std::nullopt;
  return std::stoi(config.name.substr(6));
}

}  // namespace tovrin::test
