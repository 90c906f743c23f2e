/*
 * Builds the API view of scales entries and registers its types. from_config turns a configuration
 * entry into a Scales object, and the field resolvers then read that object. The exception is
 * state, which starts a read through the context's state_reads.
 */
#include "server/schema/scales.hpp"

#include "server/schema/arguments.hpp"
#include "server/schema/context.hpp"
#include "server/schema/scales_state.hpp"

namespace tovrin::server::schema {

namespace {

ScalesDriver driver_from_config(config::DriverConfig driver) {
  if (auto* gg = std::get_if<config::GG>(&driver)) {
    // The unsigned rate is cast to the 32 bits of a GraphQL Int; 115200 stays 115200.
    return GG{std::move(gg->port_path), static_cast<std::int32_t>(gg->baud_rate)};
  }
  // Anything that is not GG is taken as VirtualScales; any other alternative in DriverConfig would
  // make std::get throw std::bad_variant_access.
  auto& v = std::get<config::VirtualScales>(driver);
  return VirtualScalesDriver{v.current_uom, v.current_weight};
}

}  // namespace

Scales Scales::from_config(config::Scales entry) {
  // The text form is built once here, so the id resolver returns a view without formatting.
  return Scales{entry.id, config::uuid_chars(entry.id), std::move(entry.name), entry.use_absolute_value,
                driver_from_config(std::move(entry.driver))};
}

void register_scales(graphql::SchemaBuilder& builder) {
  auto& scales = builder.object<Scales>("Scales");
  // The view points into s.id_text and stays valid only while the Scales object lives.
  scales.field("id", "Uuid!", [](const Scales& s) { return std::string_view(s.id_text.data(), s.id_text.size()); })
      .description("ID");
  scales.field("name", "String!", [](const Scales& s) -> const std::string& { return s.name; })
      .description("Name of the scales");
  scales.field("useAbsoluteValue", "Boolean!", [](const Scales& s) { return s.use_absolute_value; })
      .description("If true, weight will always be returned as an absolute value,");
  scales
      .field("state", "ScalesState",
             [](const Scales& s, const graphql::Arguments& args, const graphql::RequestContext& ctx) {
               // For example, 50 becomes 100, 90000 becomes 60000, and an absent timeout becomes
               // 10000.
               const std::int64_t timeout =
                   clamp_state_timeout(int_argument(args, "timeout").value_or(kDefaultStateTimeoutMs));
               const GraphQLContext& context = context_of(ctx);
               // The read goes through this clone's state_reads, which every state field of the
               // operation it serves shares.
               return graphql::Started{context.state_reads.read(context.scales_manager, s.id, timeout)};
             })
      .description("Current scales state")
      .argument_with_default(
          "timeout", "Int!", kDefaultStateTimeoutMs,
          "Maximum time to wait for scales state in millis. Provided value will be clamped within [100, 60 000] "
          "interval.");
  scales.field("driver", "ScalesDriver!", [](const Scales& s) -> const ScalesDriver& { return s.driver; });

  // Listed in the variant's alternative order, VirtualScalesDriver then GG.
  builder.union_type<ScalesDriver>("ScalesDriver", {"VirtualScalesDriver", "GG"});

  auto& gg = builder.object<GG>("GG");
  gg.field("portPath", "String!", [](const GG& g) -> const std::string& { return g.port_path; });
  gg.field("baudRate", "Int!", [](const GG& g) { return g.baud_rate; });

  auto& virtual_driver = builder.object<VirtualScalesDriver>("VirtualScalesDriver");
  virtual_driver.field("currentUom", "UnitOfMass", [](const VirtualScalesDriver& v) -> std::optional<std::string_view> {
    if (!v.current_uom) return std::nullopt;
    return api_text(*v.current_uom);
  });
  virtual_driver.field("currentWeight", "Float", [](const VirtualScalesDriver& v) { return v.current_weight; });
}

}  // namespace tovrin::server::schema
