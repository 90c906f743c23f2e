/*
 * Reduces one configuration entry to what a state read needs. The result is Missing; Virtual, with
 * its stored reading already made absolute when asked; or Device, with only the absolute-value
 * flag. answer_at_once turns a Missing or Virtual source into the reply.
 */
#include "server/actors/scales/state_source.hpp"

#include <cmath>

namespace tovrin::server::scales {

ScalesReading apply_absolute_value(ScalesReading reading, bool use_absolute_value) {
  // For example, a weight of -2.5 becomes 2.5, and a positive weight is unchanged.
  if (use_absolute_value) reading.weight = std::fabs(reading.weight);
  return reading;
}

ScalesStateResult answer_at_once(const StateSource& source) {
  if (source.kind == StateSource::Kind::Missing) return fail(Report<GetStateError>(GetStateError::ScalesNotFound));
  // The stored reading is returned wrapped in a non-empty optional.
  return std::optional<ScalesReading>(source.reading);
}

StateSource state_source(const config::Config& config, const config::Uuid& id) {
  const auto& scales = config.scales.scales;
  auto it = scales.find(id);
  // A default StateSource has Kind::Missing.
  if (it == scales.end()) return {};
  const config::Scales& entry = it->second;
  if (const auto* virtual_scales = std::get_if<config::VirtualScales>(&entry.driver)) {
    // An unset weight reads as 0, and an unset unit as kilograms.
    const ScalesReading stored{virtual_scales->current_weight.value_or(0.0),
                               virtual_scales->current_uom.value_or(UnitOfMass::Kilogram)};
    return {StateSource::Kind::Virtual, apply_absolute_value(stored, entry.use_absolute_value),
            entry.use_absolute_value};
  }
  return {StateSource::Kind::Device, {}, entry.use_absolute_value};
}

}  // namespace tovrin::server::scales
