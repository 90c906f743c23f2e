// GraphQL over HTTP/1.1 and HTTP/2 with the real schema and actors behind it.
#include "support/backend.hpp"
#include "support/http_client.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tovrin::test {
namespace {

namespace json = boost::json;

// Unit and weight are nullable variables; every call in this file passes both.
constexpr std::string_view kCreate = R"(
  mutation Create($name: String!, $uom: UnitOfMass, $weight: Float) {
    createVirtualScales(name: $name, currentUom: $uom, currentWeight: $weight) { id }
  })";

// Lists every entry with its stored driver fields and its live state, passing 2000 as the state
// timeout.
constexpr std::string_view kList = R"({
  indexScales {
    id name useAbsoluteValue
    driver { __typename ... on VirtualScalesDriver { currentUom currentWeight } }
    state(timeout: 2000) { unit weight }
  }
})";

// Creates a virtual entry and returns its new id; a non-200 status is recorded as a failure, but
// the id is still looked up in the body.
std::string create_virtual(Backend& backend, std::string_view name, std::string_view uom, double weight) {
  const GraphqlAnswer answer = backend.graphql(kCreate, {{"name", name}, {"uom", uom}, {"weight", weight}});
  EXPECT_EQ(answer.status, 200) << answer.body;
  return std::string(answer.body.at_pointer("/data/createVirtualScales/id").as_string());
}

// Expected listing entry: stored is the weight as sent in its own unit, kg is the weight the state
// reports, e.g. 1500 in G is listed with a state weight of 1.5, while 2.25 in KG stays 2.25.
json::value listed(std::string_view id, std::string_view name, std::string_view uom, double stored, double kg) {
  return json::object{{"id", id},
                      {"name", name},
                      {"useAbsoluteValue", false},
                      {"driver", {{"__typename", "VirtualScalesDriver"}, {"currentUom", uom}, {"currentWeight", stored}}},
                      {"state", {{"unit", uom}, {"weight", kg}}}};
}

TEST(GraphqlHttpTest, CreatedScalesAreListedWithTheirStateAndSurviveARestart) {
  Backend backend;
  const std::string id = create_virtual(backend, "Bench", "G", 1500);
  const json::value expected = json::array{listed(id, "Bench", "G", 1500, 1.5)};

  const GraphqlAnswer before = backend.graphql(kList);
  EXPECT_EQ(before.status, 200);
  // numbers_as_double turns integers in the answer into doubles, so 1500 compares equal whether
  // the server writes it as an integer or as a float.
  EXPECT_EQ(numbers_as_double(before.body.at("data").at("indexScales")), expected) << before.body;

  // The restart starts a new process on the same configuration folder, so the listing afterwards
  // can only come from what was saved before.
  backend.restart();
  const GraphqlAnswer after = backend.graphql(kList);
  EXPECT_EQ(numbers_as_double(after.body.at("data").at("indexScales")), expected) << after.body;
}

TEST(GraphqlHttpTest, FailuresCarryTheirMessage) {
  struct Case {
    std::string_view query;
    int status;
    ::testing::Matcher<std::string> message;
  };
  // Each case is one query, the HTTP status it must get and a matcher for its single error
  // message: resolver failures still give 200 with null data, while parse and validation failures
  // give 400.
  const Case cases[] = {
      // Resolver failures: executed, so 200, with the outermost message only.
      {R"(mutation { updateVirtualScales(id: "6f1c2a3e-8d4b-4c1a-9e2f-0a1b2c3d4e5f", name: "x") { id } })", 200,
       ::testing::Eq("Unable to update virtual scales")},
      {R"(mutation { createGgScales(name: "g", portPath: "/dev/null", baudRate: 0) { id } })", 200,
       ::testing::Eq("Baud rate must be higher than zero")},
      // Refused before execution.
      {R"({ indexScales { nope } })", 400, ::testing::Eq("Cannot query field \"nope\" on type \"Scales\". Did you mean \"name\"?")},
      {R"({ findScalesById(id: "not-a-uuid") { id } })", 400, ::testing::HasSubstr("Failed to parse `Uuid`: ")},
  };
  Backend backend;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const GraphqlAnswer answer = backend.graphql(c.query);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    const json::array& errors = answer.body.at("errors").as_array();
    // Exactly one error each, so only the outermost message of a resolver failure reaches the
    // client.
    ASSERT_EQ(errors.size(), 1u) << answer.body;
    EXPECT_THAT(std::string(errors[0].at("message").as_string()), c.message);
    // An executed operation that fails leaves data present as null rather than absent.
    if (c.status == 200) {
      EXPECT_EQ(answer.body.at("data"), nullptr);
    }
  }
  // Nothing was created by the failed mutations.
  EXPECT_EQ(backend.graphql("{ indexScales { id } }").body, json::parse(R"({"data":{"indexScales":[]}})"));
}

TEST(GraphqlHttpTest, BatchIsAnsweredInOrder) {
  Backend backend;
  // A JSON array body is a batch; the answers come back as an array in the same order, and the
  // rename made by the first operation is already visible to the second.
  const GraphqlAnswer answer = backend.post(
      R"([{"query":"mutation { updateName(name: \"Line 2\") }"},{"query":"{ name }"},{"query":"{ indexScales { id } }"}])");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, json::parse(R"([{"data":{"updateName":"Line 2"}},{"data":{"name":"Line 2"}},
                                          {"data":{"indexScales":[]}}])"))
      << answer.body;

  // One refused request refuses the body; the others are still answered in place.
  const GraphqlAnswer mixed = backend.post(R"([{"query":"{ name }"},{"query":"{ nope }"}])");
  // One invalid operation gives the whole batch status 400, yet the valid operation beside it is
  // still executed.
  EXPECT_EQ(mixed.status, 400);
  ASSERT_TRUE(mixed.body.is_array()) << mixed.body;
  ASSERT_EQ(mixed.body.as_array().size(), 2u);
  EXPECT_EQ(mixed.body.as_array()[0], json::parse(R"({"data":{"name":"Line 2"}})"));
  EXPECT_TRUE(mixed.body.as_array()[1].as_object().contains("errors"));
}

TEST(GraphqlHttpTest, Http2PriorKnowledgeServesTheSameSchema) {
  const Finished version = run_command({"curl", "--version"});
  // Skipped when the local curl lacks HTTP/2, which prior knowledge needs.
  if (version.out.find("HTTP2") == std::string::npos) GTEST_SKIP() << "curl without HTTP/2";
  Backend backend;
  const std::string id = create_virtual(backend, "Over h2", "KG", 2.25);

  // -w appends a newline, the HTTP version and the status after the body, so the last line can be
  // split off from the JSON.
  const Finished done = run_command({"curl", "-s", "--http2-prior-knowledge", "-w", "\\n%{http_version} %{response_code}",
                                     "-H", "Content-Type: application/json", "-d",
                                     json::serialize(json::object{{"query", kList}}), backend.url("/graphql")});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  const auto split = done.out.rfind('\n');
  ASSERT_NE(split, std::string::npos) << done.out;
  // Version 2 shows the server spoke HTTP/2 directly, without an upgrade from HTTP/1.1.
  EXPECT_EQ(done.out.substr(split + 1), "2 200");
  EXPECT_EQ(numbers_as_double(json::parse(done.out.substr(0, split))),
            (json::object{{"data", {{"indexScales", json::array{listed(id, "Over h2", "KG", 2.25, 2.25)}}}}}))
      << done.out;
}

// 300 aliases over a fragment of 300 aliases, on 100 scales, would resolve nine million
// fields: the operation stops at its budget with a clear error, and meanwhile another
// client's `{ name }` is answered at once. A batch shares one budget.
TEST(GraphqlHttpTest, AFieldMultiplyingQueryStopsAtItsBudgetWhileOthersAreServed) {
  using namespace std::chrono_literals;
  Backend backend;
  std::string create = "mutation {";
  // One mutation with 100 aliased creations adds all 100 entries in a single request.
  for (int i = 0; i < 100; ++i) create += " c" + std::to_string(i) + ": createVirtualScales(name: \"S\") { id }";
  ASSERT_EQ(backend.graphql(create + " }").status, 200);

  std::string heavy = "{";
  // 300 aliases of indexScales, each spreading a fragment of 300 aliased names over 100 entries:
  // 300 × 100 × 300 = 9,000,000 name fields, far above the budget.
  for (int i = 0; i < 300; ++i) heavy += " a" + std::to_string(i) + ": indexScales { ...F }";
  heavy += " } fragment F on Scales {";
  for (int i = 0; i < 300; ++i) heavy += " b" + std::to_string(i) + ": name";
  heavy += " }";
  const std::string over = "Operation exceeds its budget of 200000 resolved fields";

  std::atomic<bool> done{false};
  GraphqlAnswer answer;
  // The heavy query runs on its own thread while this thread keeps sending { name } over a
  // separate connection until it finishes.
  std::thread client([&] {
    answer = backend.graphql(heavy);
    done = true;
  });
  HttpClient other(backend.port());
  std::vector<std::chrono::steady_clock::duration> waits;
  while (!done) {
    const auto started = std::chrono::steady_clock::now();
    const HttpAnswer name =
        other.request("POST", "/graphql", {{"Content-Type", "application/json"}}, R"({"query":"{ name }"})");
    // Only waits that ended while the heavy query was still running are kept; one that straddles
    // its end is dropped.
    if (!done) waits.push_back(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(name.status, 200);
  }
  client.join();
  EXPECT_EQ(answer.status, 200);
  const json::array& errors = answer.body.at("errors").as_array();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(std::string(errors[0].at("message").as_string()), over);
  // Nearly all within 100 ms: a machine shared with other work may pause any process now and then.
  ASSERT_FALSE(waits.empty());
  std::sort(waits.begin(), waits.end());
  // The 99th percentile must be under 100 ms, e.g. with 500 waits the index is 495; on failure the
  // count and the slowest wait are printed.
  EXPECT_LT(waits[waits.size() * 99 / 100], 100ms) << waits.size() << " answers, the slowest in "
                                                    << std::chrono::duration<double>(waits.back()).count() << " s";

  // Two operations of a batch that each fit the budget alone, but not together.
  std::string half = "{";
  // 120 × 100 × 10 = 120,000 fields: under 200000 alone, but two of them make 240,000, over the
  // budget the batch shares.
  for (int i = 0; i < 120; ++i) half += " a" + std::to_string(i) + ": indexScales { ...F }";
  half += " } fragment F on Scales {";
  for (int i = 0; i < 10; ++i) half += " b" + std::to_string(i) + ": name";
  half += " }";
  EXPECT_FALSE(backend.graphql(half).body.as_object().contains("errors"));
  const json::value one = json::object{{"query", half}};
  const GraphqlAnswer batch = backend.post(json::serialize(json::array{one, one}));
  ASSERT_TRUE(batch.body.is_array()) << batch.body;
  EXPECT_FALSE(batch.body.as_array()[0].as_object().contains("errors"));
  // The first operation of the batch completes and the second is stopped, so the shared budget is
  // spent in order.
  EXPECT_EQ(std::string(batch.body.as_array()[1].at("errors").as_array()[0].at("message").as_string()), over);
}

}  // namespace
}  // namespace tovrin::test
