// What a device reports and what the actors pass on: a weight in its own unit.
#pragma once

#include "scales/unit_of_mass.hpp"

namespace tovrin {

struct ScalesReading {
  double weight = 0.0;  // in `unit`; negative, not-a-number and infinite values occur
  UnitOfMass unit = UnitOfMass::Kilogram;

  // One 64-bit multiplication by the unit's factor; no rounding, no range check.
  double weight_in_kg() const {
    if (unit == UnitOfMass::Kilogram) return weight;
    return weight * factor_to_kg(unit);
  }

  friend bool operator==(const ScalesReading&, const ScalesReading&) = default;
};

}  // namespace tovrin
