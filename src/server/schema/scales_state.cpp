/*
 * Turns a scales reading into the ScalesState value clients see, and declares the UnitOfMass enum
 * and the ScalesState object in the GraphQL schema. from_reading builds that value from a reading.
 * The two field resolvers registered here read it back out, and unit_argument maps an argument's
 * text back to a unit.
 */
#include "server/schema/scales_state.hpp"

#include "server/schema/decimal.hpp"

namespace tovrin::server::schema {

// The weight is converted to kilograms and passed through the decimal round trip, while the unit
// is kept as the scales reported it, so `weight` is in kg whatever unit was sent.
ScalesState ScalesState::from_reading(const ScalesReading& reading) {
  return ScalesState{through_decimal(reading.weight_in_kg()), reading.unit};
}

std::optional<UnitOfMass> unit_argument(const boost::json::value* value) {
  // A missing argument, or one that is not a JSON string, yields no unit rather than an error;
  // otherwise the text is looked up by its API name, and that lookup can itself yield none.
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const auto& text = value->get_string();
  return unit_from_api_text(std::string_view(text.data(), text.size()));
}

void register_scales_state(graphql::SchemaBuilder& builder) {
  builder.enumeration("UnitOfMass", "Unit of mass",
                      {
                          {"KG", "1 kilogram (kg)"},
                          {"G", "1 gram (g) = 0.001 kg"},
                          "CT",
                          {"LB", "1 pound (lb) = 0.45359237 kg"},
                          {"MG", "1 milligram (mg) = 0.000001 kg"},
                          {"OZ", "1 ounce (oz) = 0,02834952 kg"},
                          {"OZT", "1 troy ounce (ozt) = 0,031103715338797 kg"},
                          {"DWT", "1 pennyweight (dwt) = 0.00155517384 kg"},
                          {"GN", "1 grain (gn) = 0.0000647989 kg"},
                      });

  auto& state = builder.object<ScalesState>("ScalesState", "Current state of the scales");
  state.field("weight", "Float", [](const ScalesState& s) { return s.weight; }).description("Current weight in kg");
  state
      .field("unit", "UnitOfMass",
             [](const ScalesState& s) -> std::optional<std::string_view> {
               // Scales that sent no unit resolve `unit` to null; otherwise the unit's API text is
               // returned, and it has to match one of the enum names registered above.
               if (!s.unit) return std::nullopt;
               return api_text(*s.unit);
             })
      .description("Unit of mass if transmitted by scales\n\nThis unit does not affect `weight` field");
}

}  // namespace tovrin::server::schema
