// What one operation may cost: the tokens of its document, the fields it resolves and
// the bytes of its answer; a batch shares one budget, and yielding changes no result.
#include "graphql/graphql.hpp"
#include "graphql_exec/test_schema.hpp"
#include "runtime/runtime.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tovrin::graphql::test {
namespace {

constexpr const char* kThreeNames = "{ a: name b: name c: name }";  // 11 tokens

struct Runner {
  Runtime runtime{2};
  std::shared_ptr<World> world = std::make_shared<World>();

  std::string text(const Engine& engine, std::string query, Budget* budget = nullptr) {
    Request r{std::move(query), std::nullopt, std::nullopt};
    return tovrin::test::run_sync(runtime, engine.execute(std::move(r), RequestContext(world), budget)).to_json_text();
  }
};

TEST(Budget, LimitsTokensFieldsAndAnswerBytes) {
  const struct Case {
    const char* name;
    OperationLimits limits;
    std::string answer;
  } cases[] = {
      {"within every limit, yielding at every field", {.max_tokens = 11, .max_fields = 3, .yield_every = 1},
       R"({"data":{"a":"Tovrin","b":"Tovrin","c":"Tovrin"}})"},
      {"too many tokens", {.max_tokens = 10},
       R"({"errors":[{"message":"Syntax Error: Document contains more than 10 tokens.","locations":[{"line":1,"column":27}]}]})"},
      {"too many fields", {.max_fields = 2},
       R"({"errors":[{"message":"Operation exceeds its budget of 2 resolved fields","locations":[{"line":1,"column":19}],"path":["c"]}],"data":null})"},
      // a: 5 bytes of name and 8 of value; b passes 20 with its value.
      {"too many answer bytes", {.max_answer_bytes = 20},
       R"({"errors":[{"message":"Operation exceeds its budget of 20 answer bytes","locations":[{"line":1,"column":11}],"path":["b"]}],"data":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner run;
    const Engine engine(make_test_schema(), DocumentCache::kDefaultCapacity, c.limits);
    EXPECT_EQ(run.text(engine, kThreeNames), c.answer);
  }
}

TEST(Budget, TheOperationsOfABatchShareOne) {
  Runner run;
  const OperationLimits limits{.max_fields = 4};
  const Engine engine(make_test_schema(), DocumentCache::kDefaultCapacity, limits);
  Budget budget(limits);
  EXPECT_EQ(run.text(engine, kThreeNames, &budget), R"({"data":{"a":"Tovrin","b":"Tovrin","c":"Tovrin"}})");
  EXPECT_EQ(run.text(engine, kThreeNames, &budget),
            R"({"errors":[{"message":"Operation exceeds its budget of 4 resolved fields","locations":[{"line":1,"column":11}],"path":["b"]}],"data":null})");
  // Each operation outside a batch has a budget of its own.
  EXPECT_EQ(run.text(engine, kThreeNames), R"({"data":{"a":"Tovrin","b":"Tovrin","c":"Tovrin"}})");
}

}  // namespace
}  // namespace tovrin::graphql::test
