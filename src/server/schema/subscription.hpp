// The subscription root: scalesState watches one entry, polling it on a fixed
// schedule and sending a state only when the reading changed.
#pragma once

#include "graphql/schema/builder.hpp"
#include "runtime/timeout.hpp"

#include <chrono>
#include <string_view>

namespace tovrin::api {

enum class ScalesStateSubscriptionError : unsigned char {
  InvalidPollInterval = 0,
  ScalesNotFound = 1,
  UnableToGetState = 2,
};

constexpr std::string_view message(ScalesStateSubscriptionError e) {
  switch (e) {
    case ScalesStateSubscriptionError::InvalidPollInterval: return "\"pollInterval\" must not be lower than 50ms";
    case ScalesStateSubscriptionError::ScalesNotFound: return "Scales with provided ID was not found";
    case ScalesStateSubscriptionError::UnableToGetState: return "Unable to get scales state";
  }
  return "";
}

constexpr std::string_view debug_name(ScalesStateSubscriptionError e) {
  switch (e) {
    case ScalesStateSubscriptionError::InvalidPollInterval: return "InvalidPollInterval";
    case ScalesStateSubscriptionError::ScalesNotFound: return "ScalesNotFound";
    case ScalesStateSubscriptionError::UnableToGetState: return "UnableToGetState";
  }
  return "";
}

inline constexpr std::int64_t kDefaultPollIntervalMs = 1000;
inline constexpr std::int64_t kMinPollIntervalMs = 50;

void register_subscription(graphql::SchemaBuilder& builder);

}  // namespace tovrin::api
