#include "server/schema/query.hpp"

#include "server/schema/context.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/uuid_scalar.hpp"

#include <vector>

namespace tovrin::api {

namespace {

asio::awaitable<Result<std::string, Report<GetNameApiError>>> get_name(actor::Address<SettingsManager> settings) {
  auto name = co_await settings.ask(GetName{});
  if (!name) co_return fail(Report<GetNameApiError>(GetNameApiError::UnableToGetName, name.error()));
  if (!name.value()) co_return fail(Report<GetNameApiError>(GetNameApiError::UnableToGetName, name.value().error()));
  co_return std::move(name.value()).value();
}

asio::awaitable<Result<std::vector<Scales>, Report<IndexScalesApiError>>> index_scales(
    actor::Address<ScalesManager> manager) {
  using E = IndexScalesApiError;
  auto all = co_await manager.ask(GetAllScales{});
  if (!all) co_return fail(Report<E>(E::UnableToIndexScales, all.error()));
  if (!all.value()) co_return fail(Report<E>(E::UnableToIndexScales, all.value().error()));
  std::vector<Scales> list;
  list.reserve(all.value().value().size());
  for (auto& [id, entry] : all.value().value()) list.push_back(Scales::from_config(std::move(entry)));
  co_return list;
}

asio::awaitable<Result<std::optional<Scales>, Report<FindScalesByIdApiError>>> find_scales(
    actor::Address<ScalesManager> manager, Uuid id) {
  using E = FindScalesByIdApiError;
  auto found = co_await manager.ask(GetScales{id});
  if (!found) co_return fail(Report<E>(E::UnableToFindScalesById, found.error()));
  if (!found.value()) co_return fail(Report<E>(E::UnableToFindScalesById, found.value().error()));
  auto& entry = found.value().value();
  if (!entry) co_return std::optional<Scales>();
  co_return std::optional<Scales>(Scales::from_config(std::move(*entry)));
}

}  // namespace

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

}  // namespace tovrin::api
