// The configuration model: everything the back end remembers between runs. Plain
// values; a copy shares nothing with its source.
#pragma once

#include "scales/unit_of_mass.hpp"
#include "server/actors/config/uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace tovrin::server::config {

// A G&G serial scale.
struct GG {
  static constexpr std::uint32_t kDefaultBaudRate = 600;

  std::string port_path;
  std::uint32_t baud_rate = kDefaultBaudRate;

  friend bool operator==(const GG&, const GG&) = default;
};

// A scale without a device: its weight and unit are stored values.
struct VirtualScales {
  std::optional<UnitOfMass> current_uom;
  std::optional<double> current_weight;

  friend bool operator==(const VirtualScales&, const VirtualScales&) = default;
};

// How a scales entry is reached; the index order is part of the model.
using DriverConfig = std::variant<GG, VirtualScales>;

struct Scales {
  Uuid id{};
  std::string name;
  DriverConfig driver;
  bool use_absolute_value = false;

  friend bool operator==(const Scales&, const Scales&) = default;
};

// Keyed by the entry's id. Its order is random per process (see UuidHash).
using ScalesMap = std::unordered_map<Uuid, Scales, UuidHash>;

struct ScalesConfig {
  ScalesMap scales;

  friend bool operator==(const ScalesConfig&, const ScalesConfig&) = default;
};

struct Config {
  inline static const std::string kDefaultName = "Tovrin";

  Uuid id{};
  std::string name;
  ScalesConfig scales;

  friend bool operator==(const Config&, const Config&) = default;
};

// The configuration of a first start: a new identifier, the default name, no scales.
Config default_config();

}  // namespace tovrin::server::config
