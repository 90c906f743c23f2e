// Units of mass: nine units in a fixed, observable index order, each with its factor
// to kilograms and its text in the configuration file, the API and the G&G wire form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrin {

enum class UnitOfMass : std::uint8_t {
  Kilogram = 0,
  Gram = 1,
  Carat = 2,
  Pound = 3,
  Milligram = 4,
  Ounce = 5,
  TroyOunce = 6,
  Pennyweight = 7,
  Grain = 8,
};

inline constexpr std::size_t kUnitCount = 9;

struct UnitInfo {
  UnitOfMass unit;
  double factor_to_kg;          // the nearest double to the decimal factor; none derived from another
  std::string_view config_text; // configuration file, matched case-sensitively
  std::string_view api_text;    // GraphQL enum value, matched case-sensitively
  std::string_view wire_text;   // G&G serial protocol, matched after trimming and lower-casing
};

inline constexpr std::array<UnitInfo, kUnitCount> kUnits{{
    {UnitOfMass::Kilogram, 1.0, "Kg", "KG", "kg"},
    {UnitOfMass::Gram, 0.001, "G", "G", "g"},
    {UnitOfMass::Carat, 0.0002, "Ct", "CT", "ct"},
    {UnitOfMass::Pound, 0.45359237, "Lb", "LB", "lb"},
    {UnitOfMass::Milligram, 0.000001, "Mg", "MG", "mg"},
    {UnitOfMass::Ounce, 0.02834952, "Oz", "OZ", "oz"},
    {UnitOfMass::TroyOunce, 0.031103715338797, "Ozt", "OZT", "ozt"},
    {UnitOfMass::Pennyweight, 0.00155517384, "Dwt", "DWT", "dwt"},
    {UnitOfMass::Grain, 0.0000647989, "Gn", "GN", "gn"},
}};

constexpr const UnitInfo& unit_info(UnitOfMass u) { return kUnits[static_cast<std::size_t>(u)]; }
constexpr double factor_to_kg(UnitOfMass u) { return unit_info(u).factor_to_kg; }
constexpr std::string_view config_text(UnitOfMass u) { return unit_info(u).config_text; }
constexpr std::string_view api_text(UnitOfMass u) { return unit_info(u).api_text; }
constexpr std::string_view wire_text(UnitOfMass u) { return unit_info(u).wire_text; }

// Exact, case-sensitive lookups.
constexpr std::optional<UnitOfMass> unit_from_config_text(std::string_view text) {
  for (const auto& u : kUnits)
    if (u.config_text == text) return u.unit;
  return std::nullopt;
}
constexpr std::optional<UnitOfMass> unit_from_api_text(std::string_view text) {
  for (const auto& u : kUnits)
    if (u.api_text == text) return u.unit;
  return std::nullopt;
}
// `text` must already be trimmed and lower-cased (the G&G decoder does that).
constexpr std::optional<UnitOfMass> unit_from_wire_text(std::string_view text) {
  for (const auto& u : kUnits)
    if (u.wire_text == text) return u.unit;
  return std::nullopt;
}

}  // namespace tovrin
