/*
 * Resolves the Query root. Each resolver asks the settings or scales actor through the request's
 * context, wraps any failure in the field's error kind, and turns configuration entries into
 * Scales objects for the schema.
 */
#include "server/schema/query.hpp"

#include "report/unwrap.hpp"
#include "server/schema/context.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/uuid_scalar.hpp"

#include <vector>

namespace tovrin::server::schema {

namespace {

asio::awaitable<Result<std::string, Report<GetNameApiError>>> get_name(
    actor::Address<settings::SettingsManager> settings) {
  // The name goes out exactly as stored, including an empty one.
  co_return unwrap(GetNameApiError::UnableToGetName, co_await settings.ask(settings::GetName{}));
}

asio::awaitable<Result<std::vector<Scales>, Report<IndexScalesApiError>>> index_scales(
    actor::Address<scales::ScalesManager> manager) {
  // The reply is walked as id and entry pairs, so the list follows that container's order.
  auto all = unwrap(IndexScalesApiError::UnableToIndexScales, co_await manager.ask(scales::GetAllScales{}));
  if (!all) co_return fail(std::move(all).error());
  std::vector<Scales> list;
  list.reserve(all.value().size());
  // Entries are moved out, since the reply is dropped afterwards.
  for (auto& [id, entry] : all.value()) list.push_back(Scales::from_config(std::move(entry)));
  co_return list;
}

asio::awaitable<Result<std::optional<Scales>, Report<FindScalesByIdApiError>>> find_scales(
    actor::Address<scales::ScalesManager> manager, config::Uuid id) {
  auto found = unwrap(FindScalesByIdApiError::UnableToFindScalesById, co_await manager.ask(scales::GetScales{id}));
  if (!found) co_return fail(std::move(found).error());
  auto& entry = found.value();
  // An unknown id is not an error: the field's type is nullable, so it resolves to null.
  if (!entry) co_return std::optional<Scales>();
  co_return std::optional<Scales>(Scales::from_config(std::move(*entry)));
}

}  // namespace

// Each field is a lambda that only passes the context's actor address, and the id where needed, to
// a coroutine above.
void register_query(graphql::SchemaBuilder& builder) {
  auto& query = builder.object<void>("Query");
  query
      .field("name", "String!",
             [](const graphql::Arguments&, const graphql::RequestContext& ctx) {
               return get_name(context_of(ctx).settings_manager);
             })
      .description("Name of the current Tovrin deployment");
  query
      .field("indexScales", "[Scales!]!",
             [](const graphql::Arguments&, const graphql::RequestContext& ctx) {
               return index_scales(context_of(ctx).scales_manager);
             })
      .description("Index scales");
  query
      .field("findScalesById", "Scales",
             [](const graphql::Arguments& args, const graphql::RequestContext& ctx) {
               return find_scales(context_of(ctx).scales_manager, uuid_argument(args.get("id")));
             })
      .description("Find scales by ID")
      .argument("id", "Uuid!");
  builder.query("Query");
}

}  // namespace tovrin::server::schema
