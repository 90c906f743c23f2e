/*
 * Checks unit-of-mass handling: each ScalesReading converts its weight to kilograms with a single
 * multiplication, special doubles pass through unchanged, each unit's config, API and wire texts
 * parse back to that unit under their own case rules, and ScalesError gives fixed messages and
 * names.
 */
#include "scales/scales_error.hpp"
#include "scales/scales_reading.hpp"
#include "scales/unit_of_mass.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovrin {
namespace {

struct Conversion {
  double weight;
  UnitOfMass unit;
  double kg;
};

// Results are compared with exact equality, so each expected value is the rounded product of one
// multiplication: 0.1 × 0.45359237 gives 0.045359237000000004 as a double, not 0.045359237.
TEST(UnitOfMass, ConvertsToKilogramsWithOneMultiplication) {
  const Conversion cases[] = {
      {1.0, UnitOfMass::Carat, 0.0002},
      {1.0, UnitOfMass::Ounce, 0.02834952},
      {1.0, UnitOfMass::TroyOunce, 0.031103715338797},
      {1.0, UnitOfMass::Grain, 0.0000647989},
      {0.1, UnitOfMass::Pound, 0.045359237000000004},
      {2.5, UnitOfMass::Kilogram, 2.5},
      {1500.0, UnitOfMass::Gram, 1.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((ScalesReading{c.weight, c.unit}.weight_in_kg()), c.kg) << api_text(c.unit);
  }
}

TEST(UnitOfMass, SpecialWeightsPassThrough) {
  const double nz = ScalesReading{-0.0, UnitOfMass::Kilogram}.weight_in_kg();
  // == alone cannot tell -0.0 from 0.0, so the sign bit is checked as well.
  EXPECT_TRUE(nz == 0.0 && std::signbit(nz));
  EXPECT_TRUE(std::isnan(ScalesReading{std::nan(""), UnitOfMass::Pound}.weight_in_kg()));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ((ScalesReading{-inf, UnitOfMass::Gram}.weight_in_kg()), -inf);
}

TEST(UnitOfMass, TextsMatchInEachFormWithItsOwnRule) {
  for (std::size_t i = 0; i < kUnitCount; ++i) {
    // Casting each index assumes the enum's values run from 0 to kUnitCount - 1.
    const auto u = static_cast<UnitOfMass>(i);
    EXPECT_EQ(unit_from_config_text(config_text(u)), u);
    EXPECT_EQ(unit_from_api_text(api_text(u)), u);
    EXPECT_EQ(unit_from_wire_text(wire_text(u)), u);
  }
  // Config text rejects both lower and upper case "kg", API text rejects mixed case "Kg", and wire
  // text rejects "lbs".
  EXPECT_EQ(unit_from_config_text("kg"), std::nullopt);
  EXPECT_EQ(unit_from_config_text("KG"), std::nullopt);
  EXPECT_EQ(unit_from_api_text("Kg"), std::nullopt);
  EXPECT_EQ(unit_from_wire_text("lbs"), std::nullopt);
  EXPECT_EQ(api_text(UnitOfMass::TroyOunce), "OZT");
  EXPECT_EQ(config_text(UnitOfMass::Pennyweight), "Dwt");
}

TEST(ScalesError, MessagesAndNames) {
  EXPECT_EQ(message(ScalesError::Timeout), "Request for scales state timed out");
  EXPECT_EQ(message(ScalesError::NoConnection), "Connection to scales is absent");
  EXPECT_EQ(message(ScalesError::ConnectionError), "Error while communicating with scales");
  EXPECT_EQ(debug_name(ScalesError::ConnectionError), "ConnectionError");
}

}  // namespace
}  // namespace tovrin
