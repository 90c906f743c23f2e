// A small schema shaped like the product's: objects with scalar, enum and custom-scalar
// fields, a union of two driver objects, arguments with defaults, resolvers that answer
// at once and resolvers that answer after a delay, a mutation and a subscription.
#pragma once

#include "graphql/graphql.hpp"
#include "graphql/schema/builder.hpp"

#include <chrono>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace tovrin::graphql::test {

struct Virtual {
  std::optional<double> weight;
  std::optional<std::string> unit;
};
struct Serial {
  std::string port;
  std::int64_t baud = 0;
};
using Driver = std::variant<Virtual, Serial>;

struct Item {
  std::string id;  // UUID text
  std::string name;
  std::optional<double> weight;
  std::optional<std::string> unit;
  Driver driver;
  std::chrono::milliseconds delay{0};  // how long `state` takes
};

// What the resolvers record and read; one per test.
struct World {
  std::vector<Item> items;
  std::mutex mutex;
  std::vector<std::string> finished;   // `state` and `slow` completions, in order
  std::vector<std::string> cancelled;  // resolvers cancelled while waiting
  int subscription_events = 3;
  bool subscription_refuses = false;
  std::chrono::milliseconds tick_delay{1};

  void record(std::vector<std::string>& into, std::string what) {
    std::lock_guard lock(mutex);
    into.push_back(std::move(what));
  }
};

// The SDL of the same schema, as graphql-js prints it.
extern const char* const kTestSdl;

std::shared_ptr<const Schema> make_test_schema();
World& world_of(const RequestContext& context);

}  // namespace tovrin::graphql::test
