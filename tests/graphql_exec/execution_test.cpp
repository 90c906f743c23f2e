// Execution: concurrency and order, null propagation, error paths, the argument messages,
// refusals before execution, mutations in order, and cancellation.
#include "graphql/execution/executor.hpp"
#include "graphql/execution/variables.hpp"
#include "graphql/language/parser.hpp"
#include "graphql_exec/support.hpp"
#include "runtime/timeout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tovrin::graphql::test {
namespace {

namespace json = boost::json;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Ids of the first two entries; queries that write them in upper case get them back in lower case.
constexpr const char* kId1 = "0a1b2c3d-0000-4000-8000-000000000001";
constexpr const char* kId2 = "0a1b2c3d-0000-4000-8000-000000000002";

// Three entries whose `state` waits the given times.
std::vector<Item> three_items(std::chrono::milliseconds first = 1ms, std::chrono::milliseconds second = 1ms,
                              std::chrono::milliseconds third = 1ms) {
  // The first entry has weight 1.5 KG and a virtual driver of 500 G; the second has no weight or
  // unit and a serial driver; the third has a negative weight and a default virtual driver, which
  // the output test shows with null weight and unit. The last argument of each is how long its
  // state waits.
  return {Item{kId1, "ok", 1.5, "KG", Virtual{500.0, "G"}, first},
          Item{kId2, "second", std::nullopt, std::nullopt, Serial{"/dev/ttyUSB0", 600}, second},
          Item{"0a1b2c3d-0000-4000-8000-000000000003", "third", -2.5, "CT", Virtual{}, third}};
}

// Waits far enough apart that their order of completion shows that they ran side by side.
std::vector<Item> staggered_items() { return three_items(300ms, 150ms, 1ms); }

// Only the errors are serialized, so a response without errors reads "[]", the form the cases
// compare with.
std::string errors_text(const Response& r) { return to_json_text(to_json(r.errors)); }

// With waits of 300, 150 and 1 ms, the entries finish third, second, ok, the reverse of list
// order, which only happens if all three waited at once; run one by one they would finish ok,
// second, third.
TEST(Concurrency, ListEntriesResolveTogetherAndKeepTheirOrder) {
  Fixture f;
  f.world().items = staggered_items();
  Response r = f.run("{ items { name state { label } } }");
  // finished records the order in which resolvers completed, not the order of the answer.
  EXPECT_THAT(f.world().finished, ElementsAre("third", "second", "ok"));
  EXPECT_EQ(to_json_text(*r.data),
            R"({"items":[{"name":"ok","state":{"label":"ok 10000"}},{"name":"second","state":{"label":"second 10000"}},)"
            R"({"name":"third","state":{"label":"third 10000"}}]})");
}

// reading and state are resolved for each entry; the finishing order still shows the states
// overlapping across entries, and each reading stays with its own entry.
TEST(Concurrency, StartedFieldsBesideTasksKeepTheirValuesAndOrder) {
  Fixture f;
  f.world().items = staggered_items();
  Response r = f.run("{ items { reading { label } state { label } } }");
  EXPECT_THAT(f.world().finished, ElementsAre("third", "second", "ok"));
  EXPECT_EQ(to_json_text(*r.data),
            R"({"items":[{"reading":{"label":"read ok"},"state":{"label":"ok 10000"}},)"
            R"({"reading":{"label":"read second"},"state":{"label":"second 10000"}},)"
            R"({"reading":{"label":"read third"},"state":{"label":"third 10000"}}]})");
}

TEST(Concurrency, SiblingFieldsResolveTogetherAndKeepTheirOrder) {
  Fixture f;
  // a, b and c wait 300, 150 and 1 ms and finish c, b, a, so the siblings overlapped; d resolves
  // at once, yet each key keeps its place in document order.
  Response r = f.run(R"({ a: slow(tag: "a", ms: 300) b: slow(tag: "b", ms: 150) c: slow(tag: "c", ms: 1) d: name })");
  EXPECT_THAT(f.world().finished, ElementsAre("c", "b", "a"));
  EXPECT_EQ(to_json_text(*r.data), R"({"a":"a","b":"b","c":"c","d":"Tovrin"})");
}

TEST(Concurrency, MutationRootFieldsRunOneAfterAnother) {
  Fixture f;
  // a waits 40 ms and b 1 ms, yet a finishes first, so mutation root fields ran one after another;
  // run side by side, y would finish before x. upper: true turns y into Y.
  Response r = f.run(R"(mutation { a: rename(name: "x", ms: 40) b: rename(name: "y", ms: 1, upper: true) })");
  EXPECT_THAT(f.world().finished, ElementsAre("rename x", "rename y"));
  EXPECT_EQ(to_json_text(*r.data), R"({"a":"x","b":"Y"})");
}

TEST(NullPropagation, ErrorsNullTheNearestNullableParent) {
  struct Case {
    const char* query;
    const char* data;
    const char* errors;
  };
  // Each location points at the failing field in the query text: in `{ name failNonNull }` the f
  // of failNonNull is column 8, and in `{ items { broken } }` broken starts at column 11. A
  // negative state timeout gives a null state without any error.
  const Case cases[] = {
      {"{ fail name }", R"({"fail":null,"name":"Tovrin"})",
       R"([{"message":"Unable to fail","locations":[{"line":1,"column":3}],"path":["fail"]}])"},
      // A non-null root field nulls the whole data.
      {"{ name failNonNull }", "null",
       R"([{"message":"Unable to fail later","locations":[{"line":1,"column":8}],"path":["failNonNull"]}])"},
      // [Item!]! with a non-null field failing in entry 1: the entry, the list and the data;
      // the entries after it are not completed.
      {"{ items { broken } }", "null",
       R"([{"message":"Broken second","locations":[{"line":1,"column":11}],"path":["items",1,"broken"]}])"},
      // The nullable `item` stops it.
      {R"({ item(id: "0a1b2c3d-0000-4000-8000-000000000002") { name broken } name })", R"({"item":null,"name":"Tovrin"})",
       R"([{"message":"Broken second","locations":[{"line":1,"column":59}],"path":["item","broken"]}])"},
      // A later (asynchronous) field's null stops at the same place.
      {R"({ item(id: "0a1b2c3d-0000-4000-8000-000000000001") { state { label } broken } })",
       R"({"item":{"state":{"label":"ok 10000"},"broken":"fine"}})", "[]"},
      {"{ items { state(timeout: -1) { label } } }", R"({"items":[{"state":null},{"state":null},{"state":null}]})",
       "[]"},
      // Started fields, awaited in turn: alone, and beside a field that runs as a task.
      {"{ items { reading { label } } }",
       R"({"items":[{"reading":{"label":"read ok"}},{"reading":{"label":"read second"}},{"reading":{"label":"read third"}}]})",
       "[]"},
      {"{ items { checked } }", "null",
       R"([{"message":"Unchecked second","locations":[{"line":1,"column":11}],"path":["items",1,"checked"]},)"
       R"({"message":"Unchecked third","locations":[{"line":1,"column":11}],"path":["items",2,"checked"]}])"},
      {R"({ item(id: "0a1b2c3d-0000-4000-8000-000000000002") { checked state { label } } name })",
       R"({"item":null,"name":"Tovrin"})",
       R"([{"message":"Unchecked second","locations":[{"line":1,"column":54}],"path":["item","checked"]}])"},
      {R"({ item(id: "0a1b2c3d-0000-4000-8000-000000000001") { checked reading { label } } })",
       R"({"item":{"checked":"checked","reading":{"label":"read ok"}}})", "[]"},
  };
  // A fresh Fixture per case keeps the finished and cancelled logs of one case out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Fixture f;
    f.world().items = three_items();
    Response r = f.run(c.query);
    // Errors during execution never refuse the request: data is always present, even when it is a
    // null that spread up to the root.
    EXPECT_FALSE(r.refused);
    ASSERT_TRUE(r.data.has_value());
    EXPECT_EQ(to_json_text(*r.data), c.data);
    EXPECT_EQ(errors_text(r), c.errors);
  }
}

// Runs a document without validation, as execution sees what validation lets through.
Response execute_unvalidated(Fixture& f, std::string_view query, json::object variables = {}) {
  // Validation is skipped, so argument faults that validation would refuse reach coercion during
  // execution, and its messages can be checked.
  auto doc = parse(query);
  EXPECT_TRUE(doc.ok());
  // The first definition is taken as the operation; every document used here holds a single
  // operation.
  const auto& op = std::get<ast::OperationDefinition>(doc->definitions.front());
  auto vars = execution::coerce_variables(f.engine().schema(), op, &variables);
  EXPECT_TRUE(vars.ok());
  RequestContext ctx = f.context();
  auto result = tovrin::test::run_sync(f.runtime(), execution::execute(f.engine().schema(), *doc, op, *vars, ctx));
  // refused keeps its default value, since nothing here stops a request before execution.
  Response r;
  r.data = std::move(result.data);
  r.errors = std::move(result.errors);
  return r;
}

// Each document fails when its arguments are converted. 3000000000 is refused because it is above
// 2147483647, the largest 32-bit Int. Enum values are refused whether written as a name, a number
// or a string, and a null inside the list is refused as well.
TEST(ArgumentMessages, ExecutionReportsTheConversionMessages) {
  struct Case {
    const char* query;
    const char* message;
  };
  const Case cases[] = {
      {"{ item { id } }", "Missing argument `id`: Expected `String`, found: null"},
      {"{ item(id: 5) { id } }", "Expected `String`, found: 5"},
      {"{ item(id: KG) { id } }", "Expected `String`, found: KG"},
      {"{ item(id: null) { id } }", "Expected `String`, found: null"},
      {R"({ item(id: "abc") { id } })", "Failed to parse `Uuid`: invalid length or character"},
      {"{ slow }", "Missing argument `tag`: Expected `String`, found: null"},
      {"{ slow(tag: [1, 2]) }", "Expected `String`, found: [1, 2]"},
      {R"({ slow(tag: {a: "b", c: [true]}) })", R"(Expected `String`, found: {a: "b", c: [true]})"},
      {R"({ slow(tag: "t", ms: "5") })", R"(Expected `Int`, found: "5")"},
      {R"({ slow(tag: "t", ms: 1.5) })", "Expected `Int`, found: 1.5"},
      {R"({ slow(tag: "t", ms: 3000000000) })", "Expected `Int`, found: 3000000000"},
      {R"({ echoFloat(value: "1") })", R"(Expected `Float`, found: "1")"},
      {"{ echoFloat(value: true) }", "Expected `Float`, found: true"},
      {R"(mutation { rename(name: "n", upper: 1) })", "Expected `Boolean`, found: 1"},
      {R"(mutation { rename(name: "n", upper: "true") })", R"(Expected `Boolean`, found: "true")"},
      {"{ echoUnit(unit: kg) }", "Unknown enum value: kg"},
      {"{ echoUnit(unit: 1) }", "Unknown enum value: 1"},
      {R"({ echoUnit(unit: "oz") })", R"(Unknown enum value: "oz")"},
      {R"({ echoList(values: [1, "a"]) })", R"(Expected `Int`, found: "a")"},
      {"{ echoList(values: [1, null]) }", "Expected `Int`, found: null"},
      {"{ nothing }", "Field `nothing` not found on type `Query`"},
      {"{ items { nope } }", "Field `nope` not found on type `Item`"},
      {"{ items { driver { ... on Serial { speed } } } }", "Field `speed` not found on type `Serial`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Fixture f;
    f.world().items = three_items();
    Response r = execute_unvalidated(f, c.query);
    // Only the first error's message is compared.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.front().message, c.message);
    // An empty finished log shows that argument conversion ran, and failed, before the resolver
    // started.
    EXPECT_TRUE(f.world().finished.empty()) << "a resolver ran despite its failed argument";
  }
}

TEST(ArgumentMessages, AcceptedConversions) {
  struct Case {
    const char* query;
    const char* data;
  };
  // An Int literal is accepted as a Float and written back as 3; -2.5e-3 is written as -0.0025; a
  // string names an enum value; an absent argument takes its default KG; a single 7 becomes the
  // list [7]; an upper-case Uuid comes back in lower case.
  const Case cases[] = {
      {"{ echoFloat(value: 3) }", R"({"echoFloat":3})"},
      {"{ echoFloat(value: 0.1) }", R"({"echoFloat":0.1})"},
      {"{ echoFloat(value: -2.5e-3) }", R"({"echoFloat":-0.0025})"},
      {R"({ echoUnit(unit: "G") })", R"({"echoUnit":"G"})"},  // the string form JSON variables deliver
      {"{ echoUnit }", R"({"echoUnit":"KG"})"},                 // the default
      {"{ echoUnit(unit: null) }", R"({"echoUnit":null})"},
      {"{ echoList(values: 7) }", R"({"echoList":[7]})"},       // a single value for a list
      {R"({ item(id: "0A1B2C3D-0000-4000-8000-000000000001") { id } })",
       R"({"item":{"id":"0a1b2c3d-0000-4000-8000-000000000001"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Fixture f;
    f.world().items = three_items();
    Response r = execute_unvalidated(f, c.query);
    EXPECT_EQ(errors_text(r), "[]");
    EXPECT_EQ(to_json_text(*r.data), c.data);
  }
}

TEST(Refusals, RequestsRefusedBeforeExecution) {
  struct Case {
    const char* query;
    const char* variables;
    std::optional<std::string> operation;
    const char* message;
  };
  // Each case stops before execution: a syntax error, an unclear or unknown operation, a
  // subscription sent outside WebSocket, or a variable that is missing, null or not convertible.
  // Invalid variable values are echoed in GraphQL form, as in [1, {a: 2}].
  const Case cases[] = {
      {"{ name", "{}", {}, "Syntax Error: Expected Name, found <EOF>."},
      {"query A { name } query B { name }", "{}", {}, "Must provide operation name if query contains multiple operations."},
      {"query A { name }", "{}", std::string("B"), "Unknown operation named \"B\"."},
      {"subscription { ticks { label } }", "{}", {}, "Subscription operations are only served over WebSocket"},
      {"query ($id: Uuid!) { item(id: $id) { name } }", "{}", {},
       "Variable \"$id\" of required type \"Uuid!\" was not provided."},
      {"query ($id: Uuid!) { item(id: $id) { name } }", R"({"id": null})", {},
       "Variable \"$id\" of non-null type \"Uuid!\" must not be null."},
      {"query ($id: Uuid!) { item(id: $id) { name } }", R"({"id": "abc"})", {},
       "Variable \"$id\" got invalid value \"abc\"; Failed to parse `Uuid`: invalid length or character"},
      {"query ($u: UnitOfMass) { echoUnit(unit: $u) }", R"({"u": "oz"})", {},
       "Variable \"$u\" got invalid value \"oz\"; Unknown enum value: \"oz\""},
      {"query ($l: [Int!]) { echoList(values: $l) }", R"({"l": [1, {"a": 2}]})", {},
       "Variable \"$l\" got invalid value [1, {a: 2}]; Expected `Int`, found: {a: 2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Fixture f;
    // The variables text is parsed into an object, and the operation name is passed only where the
    // case gives one.
    Response r = f.run(c.query, json::parse(c.variables).as_object(), c.operation);
    EXPECT_TRUE(r.refused);
    // A refused request has no data at all, not even null.
    EXPECT_FALSE(r.data.has_value());
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.front().message, c.message);
  }
}

// The same literal "abc" that execute_unvalidated turns into a conversion error is here refused by
// validation: no resolver runs and the JSON has no data key.
TEST(Refusals, ValidationErrorsRefuseTheRequest) {
  Fixture f;
  Response r = f.run(R"({ item(id: "abc") { name } })");
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.errors.empty());
  EXPECT_TRUE(f.world().finished.empty());
  EXPECT_EQ(r.to_json_text().find("\"data\""), std::string::npos);
}

TEST(Variables, CoercedValuesReachTheResolvers) {
  Fixture f;
  f.world().items = three_items();
  // $t is not sent, so its default 7 reaches state as "second 7" rather than the 10000 of other
  // tests. The upper-case id is accepted, and @include with $yes true keeps the driver.
  Response r = f.run("query ($id: Uuid!, $t: Int = 7, $yes: Boolean!) { item(id: $id) { name state(timeout: $t) { label } "
                     "driver @include(if: $yes) { ... on Serial { baud } } } }",
                     json::object{{"id", "0A1B2C3D-0000-4000-8000-000000000002"}, {"yes", true}});
  EXPECT_EQ(errors_text(r), "[]");
  EXPECT_EQ(to_json_text(*r.data), R"({"item":{"name":"second","state":{"label":"second 7"},"driver":{"baud":600}}})");
}

TEST(Cancellation, DroppingAnExecutionCancelsItsResolvers) {
  Fixture f;
  auto items = three_items();
  // Every state waits 10 s and slow waits 10000 ms, far beyond the 50 ms limit, so nothing can
  // finish before the cut.
  for (Item& i : items) i.delay = 10s;
  f.world().items = items;
  Request request{R"({ a: slow(tag: "a", ms: 10000) items { state { label } } })", {}, {}};
  auto outcome = tovrin::test::run_sync(f.runtime(), within(f.engine().execute(std::move(request), f.context()), 50ms));
  // An empty outcome means within gave up after 50 ms and dropped the execution.
  EXPECT_FALSE(outcome.has_value());
  auto cancelled = f.world().cancelled;
  // The order of cancellation is not fixed, so the names are sorted before comparing: a is the
  // slow field's tag, and the others come from the three entries' state resolvers.
  std::sort(cancelled.begin(), cancelled.end());
  EXPECT_THAT(cancelled, ElementsAre("a", "ok", "second", "third"));
  EXPECT_TRUE(f.world().finished.empty());
}

TEST(Output, LeavesUnionsAndTypenames) {
  Fixture f;
  f.world().items = three_items();
  // __typename is asked on the root, on each entry and on the union, and each union branch selects
  // only its own fields.
  Response r = f.run(
      "{ __typename items { __typename id weight unit driver { __typename ... on Virtual { weight unit } "
      "... on Serial { port baud } } } }");
  EXPECT_EQ(errors_text(r), "[]");
  // The driver of 500.0 is written as 500; the default Virtual{} gives null weight and unit.
  EXPECT_EQ(to_json_text(*r.data),
            R"({"__typename":"Query","items":[)"
            R"({"__typename":"Item","id":"0a1b2c3d-0000-4000-8000-000000000001","weight":1.5,"unit":"KG",)"
            R"("driver":{"__typename":"Virtual","weight":500,"unit":"G"}},)"
            R"({"__typename":"Item","id":"0a1b2c3d-0000-4000-8000-000000000002","weight":null,"unit":null,)"
            R"("driver":{"__typename":"Serial","port":"/dev/ttyUSB0","baud":600}},)"
            R"({"__typename":"Item","id":"0a1b2c3d-0000-4000-8000-000000000003","weight":-2.5,"unit":"CT",)"
            R"("driver":{"__typename":"Virtual","weight":null,"unit":null}}]})");
}

// The data lives in the response's arena: a copy keeps it, whichever goes first.
TEST(Output, ACopyOfAResponseOutlivesTheOriginal) {
  Fixture f;
  f.world().items = three_items();
  const std::string query = "{ items { id name weight driver { __typename } } }";
  const std::string expected = f.text(query);
  std::optional<Response> original(f.run(query));
  // The copy is taken from the intact original, before the move.
  Response copy = *original;
  Response moved = std::move(*original);
  // The moved-from original is destroyed first, and then the moved response is replaced, so both
  // other holders are gone before the copy is read again.
  original.reset();
  EXPECT_EQ(copy.to_json_text(), expected);
  moved = Response{};
  EXPECT_EQ(copy.to_json_text(), expected);
  // A temporary copy of the copy gives the same data; the temporary lives until the end of the
  // whole expression.
  EXPECT_EQ(to_json_text(*copy.data), to_json_text(*Response(copy).data));
}

}  // namespace
}  // namespace tovrin::graphql::test
