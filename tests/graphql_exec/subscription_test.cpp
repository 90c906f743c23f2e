// Subscriptions: every event of the source stream becomes one response (a value, null or
// an error item); refusals; dropping the stream; queries through subscribe().
#include "graphql_exec/support.hpp"
#include "runtime/timeout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tovrin::graphql::test {
namespace {

namespace asio = boost::asio;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Starts `query` and collects every response as text until the stream ends.
asio::awaitable<std::vector<std::string>> collect(const Engine& engine, std::string query, RequestContext ctx) {
  // A refused start gives one line, "refused=<flag> <errors>". Otherwise each response from next()
  // is appended until next() gives nothing.
  std::vector<std::string> out;
  Request request{std::move(query), {}, {}};  // a named value: g++ 12 destroys temporaries of a co_await twice
  auto started = co_await engine.subscribe(std::move(request), std::move(ctx));
  if (!started) {
    out.push_back("refused=" + std::to_string(started.error().refused) + " " + started.error().to_json_text());
    co_return out;
  }
  while (auto r = co_await started->next()) out.push_back(r->to_json_text());
  co_return out;
}

TEST(Subscription, EachEventBecomesOneResponse) {
  Fixture f;
  // With the default World (3 events, 1 ms apart), Ticks gives a value for tick 0, a null item for
  // tick 1 and an error item for tick 2. Tick 0's weight is 0 * 1.5, which prints as 0.
  auto responses = tovrin::test::run_sync(f.runtime(), collect(f.engine(), "subscription { ticks { label weight } }", f.context()));
  EXPECT_THAT(responses,
              ElementsAre(R"({"data":{"ticks":{"label":"tick 0","weight":0}}})", R"({"data":{"ticks":null}})",
                          R"({"errors":[{"message":"Unable to tick","locations":[{"line":1,"column":16}],)"
                          R"("path":["ticks"]}],"data":{"ticks":null}})"));
}

TEST(Subscription, ArgumentsAndAliasesApply) {
  Fixture f;
  auto responses =
      tovrin::test::run_sync(f.runtime(), collect(f.engine(), "subscription { t: ticks(from: 2) { label } }", f.context()));
  EXPECT_THAT(responses, ElementsAre(R"({"errors":[{"message":"Unable to tick","locations":[{"line":1,"column":16}],)"
                                     R"("path":["t"]}],"data":{"t":null}})"));
}

TEST(Subscription, RefusalsComeBackInsteadOfAStream) {
  Fixture f;
  // The stream resolver now fails before any stream exists. That refusal carries refused=0 and the
  // resolver's error with no data, while the unknown field nope fails validation and gives
  // refused=1.
  f.world().subscription_refuses = true;
  auto refused_by_resolver =
      tovrin::test::run_sync(f.runtime(), collect(f.engine(), "subscription { ticks { label } }", f.context()));
  EXPECT_THAT(refused_by_resolver,
              ElementsAre(R"(refused=0 {"errors":[{"message":"No ticks today","locations":[{"line":1,"column":16}],)"
                          R"("path":["ticks"]}]})"));
  auto refused_by_validation =
      tovrin::test::run_sync(f.runtime(), collect(f.engine(), "subscription { ticks { nope } }", f.context()));
  ASSERT_EQ(refused_by_validation.size(), 1U);
  EXPECT_TRUE(refused_by_validation[0].starts_with("refused=1 "));
}

TEST(Subscription, QueriesAndMutationsGiveOneResponse) {
  Fixture f;
  // subscribe also takes a query or a mutation, and then the stream carries exactly one response.
  auto query = tovrin::test::run_sync(f.runtime(), collect(f.engine(), "{ name }", f.context()));
  EXPECT_THAT(query, ElementsAre(R"({"data":{"name":"Tovrin"}})"));
  auto mutation = tovrin::test::run_sync(f.runtime(), collect(f.engine(), R"(mutation { rename(name: "x") })", f.context()));
  EXPECT_THAT(mutation, ElementsAre(R"({"data":{"rename":"x"}})"));
}

TEST(Subscription, DroppingAWaitingStreamCancelsTheSource) {
  Fixture f;
  // Each tick now waits 10 s, far longer than the 30 ms allowed below. The first next() is still
  // waiting when `started` is dropped.
  f.world().tick_delay = 10s;
  auto run = [&]() -> asio::awaitable<bool> {
    Request request{"subscription { ticks { label } }", {}, {}};
    auto started = co_await f.engine().subscribe(std::move(request), f.context());
    if (!started) co_return false;
    auto first = co_await within(started->next(), 30ms);
    co_return first.has_value();
  };
  // run gives false because no first response arrived within 30 ms. The test expects the pending
  // wait for tick 0 to be recorded as cancelled and nothing to be recorded as finished.
  EXPECT_FALSE(tovrin::test::run_sync(f.runtime(), run()));
  EXPECT_THAT(f.world().cancelled, ElementsAre("tick 0"));
  EXPECT_TRUE(f.world().finished.empty());
}

}  // namespace
}  // namespace tovrin::graphql::test
