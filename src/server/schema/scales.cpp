#include "server/schema/scales.hpp"

#include "runtime/timeout.hpp"
#include "server/schema/arguments.hpp"
#include "server/schema/context.hpp"
#include "server/schema/scales_state.hpp"

#include <chrono>

namespace tovrin::api {

namespace {

using StateResult = Result<std::optional<ScalesState>, Report<ScalesStateError>>;

ScalesDriver driver_from_config(DriverConfig driver) {
  if (auto* gg = std::get_if<tovrin::GG>(&driver)) {
    return GG{std::move(gg->port_path), static_cast<std::int32_t>(gg->baud_rate)};
  }
  auto& v = std::get<VirtualScales>(driver);
  return VirtualScalesDriver{v.current_uom, v.current_weight};
}

// The whole exchange with the scales manager runs before `deadline`: the wait for room
// in its mailbox, its reply, and the state that arrives on the channel.
asio::awaitable<StateResult> read_state(actor::Address<ScalesManager> manager, Uuid id, Clock::time_point deadline) {
  using E = ScalesStateError;
  auto ask = manager.ask_until(GetState{id}, deadline);
  auto replied = co_await std::move(ask);
  if (!replied) co_return fail(Report<E>(E::Timeout));
  if (!replied->ok()) co_return fail(Report<E>(E::UnableToGetState, replied->error()));
  if (!replied->value()) co_return fail(Report<E>(E::UnableToGetState, replied->value().error()));
  ScalesStateReceiver channel = std::move(replied->value()).value();

  // A virtual entry's state is there at once; a G&G entry's comes from its device.
  auto received = co_await channel.recv_until(deadline);
  if (!received) co_return fail(Report<E>(E::Timeout));
  if (!received->ok()) co_return fail(Report<E>(E::UnableToGetState, received->error()));
  auto& state = received->value();
  if (!state) co_return fail(Report<E>(E::UnableToGetState, state.error()));
  if (!state.value()) co_return std::optional<ScalesState>();
  co_return std::optional<ScalesState>(ScalesState::from_reading(*state.value()));
}

}  // namespace

Scales Scales::from_config(tovrin::Scales entry) {
  return Scales{entry.id, uuid_text(entry.id), std::move(entry.name), entry.use_absolute_value,
                driver_from_config(std::move(entry.driver))};
}

void register_scales(graphql::SchemaBuilder& builder) {
  auto& scales = builder.object<Scales>("Scales");
  scales.field("id", "Uuid!", [](const Scales& s) -> const std::string& { return s.id_text; }).description("ID");
  scales.field("name", "String!", [](const Scales& s) -> const std::string& { return s.name; })
      .description("Name of the scales");
  scales.field("useAbsoluteValue", "Boolean!", [](const Scales& s) { return s.use_absolute_value; })
      .description("If true, weight will always be returned as an absolute value,");
  scales
      .field("state", "ScalesState",
             [](const Scales& s, const graphql::Arguments& args, const graphql::RequestContext& ctx) {
               const std::int64_t timeout =
                   clamp_state_timeout(int_argument(args, "timeout").value_or(kDefaultStateTimeoutMs));
               const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
               return read_state(context_of(ctx).scales_manager, s.id, deadline);
             })
      .description("Current scales state")
      .argument_with_default(
          "timeout", "Int!", kDefaultStateTimeoutMs,
          "Maximum time to wait for scales state in millis. Provided value will be clamped within [100, 60 000] "
          "interval.");
  scales.field("driver", "ScalesDriver!", [](const Scales& s) -> const ScalesDriver& { return s.driver; });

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

}  // namespace tovrin::api
