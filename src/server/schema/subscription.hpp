// The subscription root: scalesState watches one entry, polling it on a fixed
// schedule and sending a state only when the reading changed.
#pragma once

#include "graphql/schema/builder.hpp"
#include "report/error_kind.hpp"
#include "runtime/timeout.hpp"

#include <chrono>
#include <string_view>

namespace tovrin::server::schema {

#define TOVRIN_SCALES_STATE_SUBSCRIPTION_ERROR(X)                        \
  X(InvalidPollInterval, "\"pollInterval\" must not be lower than 50ms") \
  X(ScalesNotFound, "Scales with provided ID was not found")             \
  X(UnableToGetState, "Unable to get scales state")
TOVRIN_ERROR_KIND_OF(ScalesStateSubscriptionError, unsigned char, TOVRIN_SCALES_STATE_SUBSCRIPTION_ERROR)

inline constexpr std::int64_t kDefaultPollIntervalMs = 1000;
inline constexpr std::int64_t kMinPollIntervalMs = 50;

void register_subscription(graphql::SchemaBuilder& builder);

}  // namespace tovrin::server::schema
