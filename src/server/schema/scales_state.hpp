// ScalesState: a reading as a client sees it, the weight in kilograms (cleaned by
// the decimal round trip) and the unit the scales reported. Also the enum UnitOfMass.
#pragma once

#include "graphql/schema/builder.hpp"
#include "scales/scales_reading.hpp"

#include <optional>

namespace tovrin::server::schema {

struct ScalesState {
  std::optional<double> weight;
  std::optional<UnitOfMass> unit;

  static ScalesState from_reading(const ScalesReading& reading);
};

// Registers the enum UnitOfMass and the object ScalesState.
void register_scales_state(graphql::SchemaBuilder& builder);

// An argument value of UnitOfMass (an enum literal, or its name in a string); the
// engine has already checked it.
std::optional<UnitOfMass> unit_argument(const boost::json::value* value);

}  // namespace tovrin::server::schema
