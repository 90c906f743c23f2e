// GraphQLContext: what every resolver gets, the addresses of the two actors through
// which the API reaches the back end. Each HTTP request and each WebSocket connection
// gets its own clone; cloning clones the addresses, not the actors.
#pragma once

#include "actor/address.hpp"
#include "graphql/schema/resolver.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "server/actors/settings/settings_manager.hpp"
#include "server/schema/state_reads.hpp"

namespace tovrin::server::schema {

struct GraphQLContext {
  actor::Address<scales::ScalesManager> scales_manager;
  actor::Address<settings::SettingsManager> settings_manager;
  // The `state` reads of the operation this clone serves (a clone starts with none).
  mutable StateReads state_reads{};
};

// The context of a resolver; the engine always runs with one.
inline const GraphQLContext& context_of(const graphql::RequestContext& ctx) { return *ctx.get<GraphQLContext>(); }

}  // namespace tovrin::server::schema
