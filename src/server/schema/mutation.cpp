/*
 * Resolves the Mutation root. Each resolver reads its arguments and builds one actor message.
 * exchange sends it to the scales or settings actor and turns the reply into a field value, or
 * into a FieldError carrying the report's text. root adapts each resolver to the engine's
 * signature, and register_mutation declares the fields with the argument names the resolvers read.
 */
#include "server/schema/mutation.hpp"

#include "report/unwrap.hpp"
#include "server/schema/arguments.hpp"
#include "server/schema/context.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/scales_state.hpp"
#include "server/schema/uuid_scalar.hpp"

namespace tovrin::server::schema {

namespace {

using graphql::Arguments;
using graphql::FieldError;
using graphql::RequestContext;

// Sends `msg` to `to` and turns the reply into the field's value, or the field's error
// kind wrapped around whatever failed.
template <class Kind, class A, class M, class Convert>
asio::awaitable<Result<std::invoke_result_t<Convert, typename M::Reply::value_type>, FieldError>> exchange(
    actor::Address<A> to, M msg, Kind kind, Convert convert) {
  auto reply = unwrap(kind, co_await to.ask(std::move(msg)));
  // Only the report's text reaches the FieldError.
  if (!reply) co_return fail(FieldError{reply.error().to_string()});
  co_return convert(std::move(reply).value());
}

// A baud rate that is not higher than zero is refused before anything is sent.
std::optional<FieldError> check_baud_rate(std::int64_t baud_rate) {
  if (baud_rate > 0) return std::nullopt;
  // The kind belongs to the create mutation, but update_gg_scales reuses this check, so both
  // refuse with the same message.
  return FieldError{Report<CreateGgScalesApiError>(CreateGgScalesApiError::InvalidBaudRate).to_string()};
}

asio::awaitable<Result<Scales, FieldError>> create_virtual_scales(Arguments args, GraphQLContext ctx) {
  // The fallbacks only apply if a required or defaulted argument arrives empty; currentUom and
  // currentWeight may stay none.
  scales::CreateVirtualScales msg{string_argument(args, "name").value_or(""), unit_argument(given(args, "currentUom")),
                                  float_argument(args, "currentWeight"),
                                  bool_argument(args, "useAbsoluteValue").value_or(false)};
  co_return co_await exchange(ctx.scales_manager, std::move(msg),
                              CreateVirtualScalesApiError::UnableToCreateVirtualScales, Scales::from_config);
}

asio::awaitable<Result<Scales, FieldError>> update_virtual_scales(Arguments args, GraphQLContext ctx) {
  // Every optional left as none here makes the handler keep that stored field, so omitted
  // arguments change nothing.
  scales::UpdateVirtualScales msg{uuid_argument(args.get("id")), string_argument(args, "name"),
                                  unit_argument(given(args, "currentUom")), float_argument(args, "currentWeight"),
                                  bool_argument(args, "useAbsoluteValue")};
  co_return co_await exchange(ctx.scales_manager, std::move(msg),
                              UpdateVirtualScalesApiError::UnableToUpdateVirtualScales, Scales::from_config);
}

asio::awaitable<Result<Scales, FieldError>> create_gg_scales(Arguments args, GraphQLContext ctx) {
  // A missing baudRate falls to 0 and so is refused with InvalidBaudRate.
  const std::int64_t baud_rate = int_argument(args, "baudRate").value_or(0);
  if (auto refused = check_baud_rate(baud_rate)) co_return fail(std::move(*refused));
  scales::CreateGgScales msg{string_argument(args, "name").value_or(""), string_argument(args, "portPath").value_or(""),
                             static_cast<std::uint32_t>(baud_rate),
                             bool_argument(args, "useAbsoluteValue").value_or(false)};
  co_return co_await exchange(ctx.scales_manager, std::move(msg), CreateGgScalesApiError::UnableToCreateGGScales,
                              Scales::from_config);
}

asio::awaitable<Result<Scales, FieldError>> update_gg_scales(Arguments args, GraphQLContext ctx) {
  // Kept optional: an absent baudRate skips the check and leaves the stored rate.
  const auto baud_rate = int_argument(args, "baudRate");
  if (baud_rate) {
    if (auto refused = check_baud_rate(*baud_rate)) co_return fail(std::move(*refused));
  }
  // The check above leaves only positive values for the cast to the message's uint32.
  scales::UpdateGgScales msg{
      uuid_argument(args.get("id")), string_argument(args, "name"), string_argument(args, "portPath"),
      baud_rate ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*baud_rate)) : std::nullopt,
      bool_argument(args, "useAbsoluteValue")};
  co_return co_await exchange(ctx.scales_manager, std::move(msg), UpdateGgScalesApiError::UnableToUpdateGGScales,
                              Scales::from_config);
}

// RemoveScales replies with Unit, so a success always shows as true and any failure as a field
// error.
asio::awaitable<Result<bool, FieldError>> remove_scales(Arguments args, GraphQLContext ctx) {
  scales::RemoveScales msg{uuid_argument(args.get("id"))};
  co_return co_await exchange(ctx.scales_manager, msg, RemoveScalesApiError::UnableToRemoveScales,
                              [](Unit) { return true; });
}

asio::awaitable<Result<std::string, FieldError>> update_name(Arguments args, GraphQLContext ctx) {
  std::string name = string_argument(args, "name").value_or("");
  // The name is copied, not moved, because echo below needs it too.
  settings::UpdateName msg{name};
  // The reply is the requested name, not one read back from the configuration.
  auto echo = [name](Unit) { return name; };
  co_return co_await exchange(ctx.settings_manager, std::move(msg), UpdateNameApiError::UnableToUpdateName,
                              std::move(echo));
}

// Each mutation runs on its own copies of the arguments and the context.
template <class F>
auto root(F fn) {
  // Each resolver takes Arguments and GraphQLContext by value, so the copies are made when fn is
  // called and live in the coroutine frame.
  return [fn](const Arguments& args, const RequestContext& ctx) { return fn(args, context_of(ctx)); };
}

// Description shared by three of the four useAbsoluteValue arguments.
constexpr const char* kAbsoluteValue = "If TRUE, weight will always be returned as an absolute value";

}  // namespace

// The argument names here must match the strings the resolvers read, because a renamed argument
// would simply read as none. The update fields leave every argument except id nullable, so an
// omitted argument means the field is unchanged.
void register_mutation(graphql::SchemaBuilder& builder) {
  auto& mutation = builder.object<void>("Mutation");
  mutation.field("createVirtualScales", "Scales!", root(create_virtual_scales))
      .description("Create virtual scales")
      .argument("name", "String!")
      .argument("currentUom", "UnitOfMass")
      .argument("currentWeight", "Float")
      .argument_with_default("useAbsoluteValue", "Boolean!", false,
                             "If TRUE, weight will always be returned as an absolue value");
  mutation.field("updateVirtualScales", "Scales!", root(update_virtual_scales))
      .description("Update virtual scales")
      .argument("id", "Uuid!")
      .argument("name", "String")
      .argument("currentUom", "UnitOfMass")
      .argument("currentWeight", "Float")
      .argument("useAbsoluteValue", "Boolean", kAbsoluteValue);
  mutation.field("createGgScales", "Scales!", root(create_gg_scales))
      .description("Create GG scales")
      .argument("name", "String!")
      .argument("portPath", "String!")
      .argument("baudRate", "Int!")
      .argument_with_default("useAbsoluteValue", "Boolean!", false, kAbsoluteValue);
  mutation.field("updateGgScales", "Scales!", root(update_gg_scales))
      .description("Update GG scales")
      .argument("id", "Uuid!")
      .argument("name", "String")
      .argument("portPath", "String")
      .argument("baudRate", "Int")
      .argument("useAbsoluteValue", "Boolean", kAbsoluteValue);
  mutation.field("removeScales", "Boolean!", root(remove_scales))
      .description("Remove scales")
      .argument("id", "Uuid!");
  mutation.field("updateName", "String!", root(update_name))
      .description("Change Tovrin instance name")
      .argument("name", "String!");
  builder.mutation("Mutation");
}

}  // namespace tovrin::server::schema
