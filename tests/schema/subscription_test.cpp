/*
 * Tests the scalesState subscription against a running API. The fixture's `subscribe` drives
 * `engine.subscribe` to completion on `rt` through `begin`, and hands back either the stream or
 * the first message of the refusal. `next` then pulls items one at a time in the same blocking
 * way, and `set_virtual` changes a virtual scale between pulls. Together they cover poll-interval
 * bounds, change-only emission, not-a-number weights, removal of the watched entry and how polls
 * keep to their schedule after a slow answer.
 */
#include "schema_fixture.hpp"

#include <cmath>

namespace tovrin::test {
namespace {

namespace json = boost::json;

// kV names the virtual scale and kG the scale read through the simulator in the tests below.
const char* const kV = "33333333-3333-4333-8333-333333333333";
const char* const kG = "44444444-4444-4444-8444-444444444444";

class SubscriptionTest : public SchemaFixture {
 protected:
  // The stream, or the first message of the refusal.
  struct Started {
    // Exactly one of the two fields is meaningful: `stream` on success, otherwise `refusal`.
    std::optional<graphql::ResponseStream> stream;
    std::string refusal;
  };
  static asio::awaitable<Started> begin(const graphql::Engine& engine, graphql::Request request,
                                        graphql::RequestContext ctx) {
    auto started = co_await engine.subscribe(std::move(request), std::move(ctx));
    if (started.ok()) co_return Started{std::move(started).value(), {}};
    const auto& errors = started.error().errors;
    // An empty error list still gives a message, so a refusal is never an empty string.
    co_return Started{std::nullopt, errors.empty() ? std::string("no error") : errors[0].message};
  }

  // Starts scalesState on `id`; the error is the refusal's first message.
  Result<graphql::ResponseStream, std::string> subscribe(const std::string& id, std::int64_t poll_interval) {
    // The interval is passed as a variable, so the refusal checks below exercise the service's own
    // range check rather than query parsing.
    graphql::Request request{"subscription($id: Uuid!, $p: Int!) { scalesState(id: $id, pollInterval: $p) { weight "
                             "unit } }",
                             std::nullopt, json::object{{"id", id}, {"p", poll_interval}}};
    // `run_sync` blocks until the coroutine finishes on `rt`, so each call either has a live
    // stream or has been refused.
    auto started = run_sync(rt, begin(engine, std::move(request), context()));
    if (started.stream) return std::move(*started.stream);
    return fail(started.refusal);
  }

  // The next item as JSON ({"data":...} or {"errors":...}), or null once the stream ended.
  json::value next(graphql::ResponseStream& stream) {
    auto item = run_sync(rt, stream.next());
    // A null JSON value marks the end of the stream; the removal test relies on it.
    if (!item) return nullptr;
    return item->to_json();
  }

  void set_virtual(const std::string& fields) {
    // `fields` is raw GraphQL argument text spliced into the mutation, for example "currentWeight:
    // 0".
    auto r = execute("mutation { updateVirtualScales(id: \"" + std::string(kV) + "\", " + fields + ") { id } }");
    // An ASSERT here returns only from this helper; the failure is still recorded against the
    // test.
    ASSERT_EQ(first_error(r), "");
  }
};

TEST_F(SubscriptionTest, RefusesShortPollIntervalsAndUnknownScales) {
  start_api({virtual_scales(kV, "v")});
  // 49 sits just under the 50 ms floor; 0 and -1 show that non-positive intervals fail the same
  // check.
  for (std::int64_t p : {49, 0, -1}) {
    auto refused = subscribe(kV, p);
    ASSERT_FALSE(refused.ok()) << p;
    EXPECT_EQ(refused.error(), "\"pollInterval\" must not be lower than 50ms");
  }
  // 50 is the exact floor, and 2147483647 is the largest 32-bit GraphQL Int; both are accepted.
  EXPECT_TRUE(subscribe(kV, 50).ok());
  EXPECT_TRUE(subscribe(kV, 2147483647).ok());
  auto unknown = subscribe("99999999-9999-4999-8999-999999999999", 1000);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Scales with provided ID was not found");
}

// The emitted weight is the raw reading in its own unit, and the comparison is on the raw pair,
// not on the mass.
TEST_F(SubscriptionTest, SendsOnlyWhenTheRawWeightOrTheUnitChanges) {
  start_api({virtual_scales(kV, "v", UnitOfMass::Kilogram, 2.0)});
  auto stream = subscribe(kV, 50);
  ASSERT_TRUE(stream.ok()) << stream.error();
  EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":2.0,"unit":"KG"}}})"));
  // 2 kg and 2000 g weigh the same, yet the raw reading changed.
  set_virtual("currentUom: G, currentWeight: 2000");
  EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":2.0,"unit":"G"}}})"));
  set_virtual("currentWeight: 0");
  EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":0.0,"unit":"G"}}})"));
  // -0.0 equals 0.0: several polls pass without an item.
  set_virtual("currentWeight: -0.0");
  // 200 ms is about four 50 ms polls, during which the -0.0 reading must not produce an item.
  std::this_thread::sleep_for(200ms);
  set_virtual("currentUom: MG");
  // The item carries -0.0: the reading was stored, only its emission was held back because it
  // compared equal to 0.0.
  EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":-0.0,"unit":"MG"}}})"));
}

// NaN never equals itself, so each poll counts as a change. With a cache time of zero every poll
// reaches the device, and the weight is serialized as null.
TEST_F(SubscriptionTest, AWeightThatIsNotANumberIsSentEveryTime) {
  auto& sim = simulator();
  sim.answer_with({GgSimulator::frame("NaN", "lb")});
  start_api({gg_scales(kG, "g", sim.path())}, driver::DriverTimings{.cache_time = Clock::duration::zero()});
  ASSERT_TRUE(wait_built(1));
  auto stream = subscribe(kG, 50);
  ASSERT_TRUE(stream.ok()) << stream.error();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":null,"unit":"LB"}}})"));
  }
}

// After removal the next poll fails, giving one item with an error and null data; then the stream
// ends.
TEST_F(SubscriptionTest, RemovingTheWatchedEntryEndsTheStreamWithOneError) {
  start_api({virtual_scales(kV, "v")});
  auto stream = subscribe(kV, 50);
  ASSERT_TRUE(stream.ok()) << stream.error();
  EXPECT_EQ(next(*stream), json::parse(R"({"data":{"scalesState":{"weight":0.0,"unit":"KG"}}})"));
  ASSERT_EQ(first_error(execute("mutation { removeScales(id: \"" + std::string(kV) + "\") }")), "");
  auto error = next(*stream);
  EXPECT_EQ(error.at("errors").as_array()[0].at("message").as_string(), "Unable to get scales state");
  EXPECT_TRUE(error.at("data").at("scalesState").is_null());
  EXPECT_TRUE(next(*stream).is_null());
}

TEST_F(SubscriptionTest, TicksThatFellDueDuringASlowAnswerFollowAtOnceWithoutShiftingTheSchedule) {
  constexpr auto period = 200ms;
  auto& sim = simulator();
  // The first answer is held back by 3.5 periods (700 ms), which passes the ticks due at 200, 400
  // and 600 ms.
  sim.then({GgSimulator::frame("1.0", "kg"), 3 * period + period / 2});
  sim.then({GgSimulator::frame("2.0", "kg")});
  sim.then({GgSimulator::frame("3.0", "kg")});
  sim.then({GgSimulator::frame("4.0", "kg")});
  sim.answer_with({GgSimulator::frame("5.0", "kg")});
  // The reply timeout is raised to 2 s so the delayed 700 ms answer is not counted as a failure.
  gg_timings.reply_timeout = 2s;
  start_api({gg_scales(kG, "g", sim.path())}, driver::DriverTimings{.cache_time = Clock::duration::zero()});
  ASSERT_TRUE(wait_built(1));
  // Times are measured from before the subscription starts, so `at[4]` is compared with the
  // schedule's origin.
  const auto start = Clock::now();
  auto stream = subscribe(kG, period.count());
  ASSERT_TRUE(stream.ok()) << stream.error();
  std::vector<Clock::duration> at;
  for (int i = 1; i <= 5; ++i) {
    auto item = next(*stream);
    // Weights 1 to 5 arrive in order, one per simulator answer.
    EXPECT_EQ(item.at("data").at("scalesState").at("weight").as_double(), i);
    at.push_back(Clock::now() - start);
  }
  // Polls 2, 3 and 4 were due at 1, 2 and 3 periods: they follow the slow first one at once
  // (three serial round trips), where a shifted schedule would space them a period apart.
  EXPECT_LT(at[3] - at[0], period);
  // Poll 5 keeps its place on the schedule, four periods after the start.
  EXPECT_GE(at[4], 4 * period - 5ms);
  // Five items and five device requests: each tick that was due costs one request and no more.
  EXPECT_EQ(sim.requests(), 5);
}

}  // namespace
}  // namespace tovrin::test
