// Our engine against the reference implementation (npm graphql): the introspection of the
// test schema rebuilds there into the same SDL, and the same queries give the same data.
#include "graphql_exec/support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovrin::graphql::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

const fs::path kOracle = TOVRIN_ORACLE_DIR;
const fs::path kPeers = TOVRIN_PEERS_DIR;

bool node_available() {
  return fs::exists("/usr/bin/node") && fs::exists(kPeers / "node_modules" / "graphql" / "package.json");
}

// Runs an oracle script with `input` on its standard input; its standard output.
std::string run_node(const std::string& script, const std::string& input, const std::string& arg = {}) {
  // The file name carries the process id, so test processes that run at the same time never share
  // an input file. The input goes through a file because popen here opens only the read side,
  // which carries the script's standard output.
  const fs::path in = fs::temp_directory_path() / ("tovrin_oracle_" + std::to_string(::getpid()) + ".json");
  std::ofstream(in) << input;
  // The peers directory reaches the script as TOVRIN_PEERS_DIR, and the paths are single-quoted
  // for the shell. `arg` is appended without quotes, so callers pass plain words such as "default"
  // or "full".
  const std::string command = "TOVRIN_PEERS_DIR='" + kPeers.string() + "' /usr/bin/node '" +
                              (kOracle / script).string() + "' " + arg + " < '" + in.string() + "'";
  std::string out;
  // If popen fails, nothing is read and an empty string comes back. The introspection test asserts
  // a non-empty result, and the other callers parse it as JSON.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for node to exit, so the input file is no longer read when it is removed below.
    // A nonzero status fails the test, but whatever output was read is still returned.
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command;
  }
  fs::remove(in);
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the engine's items from the same items.json that QueriesGiveTheSameData hands to the
// reference, so both sides resolve over equal data. A null weight or unit leaves the optional
// empty. A driver object with a "port" key becomes a Serial, and any other becomes a Virtual.
std::vector<Item> load_items() {
  std::vector<Item> items;
  const json::value all = json::parse(read_file(kOracle / "items.json"));
  for (const json::value& v : all.as_array()) {
    const json::object& o = v.as_object();
    Item i;
    i.id = std::string(o.at("id").as_string());
    i.name = std::string(o.at("name").as_string());
    // to_number<double> accepts an integer in the JSON (500) as well as a fraction (12.5).
    if (!o.at("weight").is_null()) i.weight = o.at("weight").to_number<double>();
    if (!o.at("unit").is_null()) i.unit = std::string(o.at("unit").as_string());
    const json::object& d = o.at("driver").as_object();
    if (d.contains("port")) {
      i.driver = Serial{std::string(d.at("port").as_string()), d.at("baud").as_int64()};
    } else {
      Virtual virt;
      if (!d.at("weight").is_null()) virt.weight = d.at("weight").to_number<double>();
      if (!d.at("unit").is_null()) virt.unit = std::string(d.at("unit").as_string());
      i.driver = virt;
    }
    i.delay = std::chrono::milliseconds(o.at("delay").as_int64());
    items.push_back(std::move(i));
  }
  return items;
}

class Oracle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!node_available()) GTEST_SKIP() << "node or the graphql package is missing (run tests/peers/install)";
  }
};

// For each variant, the script prints an introspection query and our engine answers it.
// print_schemas.mjs then rebuilds SDL from that answer as "ours" and prints kTestSdl as
// "reference", so any difference in types, defaults or descriptions shows up as a text mismatch.
TEST_F(Oracle, IntrospectionRebuildsTheSameSchema) {
  for (const char* variant : {"default", "full"}) {
    SCOPED_TRACE(variant);
    Fixture f;
    const std::string query = run_node("introspection_query.mjs", "", variant);
    ASSERT_FALSE(query.empty());
    Response r = f.run(query);
    ASSERT_TRUE(r.errors.empty()) << r.to_json_text();
    ASSERT_TRUE(r.data.has_value());
    json::object input{{"introspection", *r.data}, {"sdl", kTestSdl}};
    const json::value printed = json::parse(run_node("print_schemas.mjs", to_json_text(input)));
    EXPECT_EQ(printed.at("ours").as_string(), printed.at("reference").as_string());
  }
}

TEST_F(Oracle, QueriesGiveTheSameData) {
  struct Case {
    const char* query;
    const char* variables;
  };
  const Case cases[] = {
      {"{ name items { id name weight unit } }", "{}"},
      {"{ items { driver { __typename ... on Virtual { weight unit } ... on Serial { port baud } } } }", "{}"},
      {"{ items { name state { weight label } short: state(timeout: 5) { label } } }", "{}"},
      {"query ($id: Uuid!) { item(id: $id) { name driver { ... on Serial { port } } } }",
       R"({"id": "0a1b2c3d-0000-4000-8000-000000000002"})"},
      {R"({ item(id: "0a1b2c3d-0000-4000-8000-00000000ffff") { name } })", "{}"},
      {"{ items { name broken } }", "{}"},
      {R"({ fail item(id: "0a1b2c3d-0000-4000-8000-000000000001") { broken } })", "{}"},
      {"{ failNonNull name }", "{}"},
      {"{ echoUnit a: echoUnit(unit: CT) b: echoUnit(unit: null) echoList(values: [1, 2]) one: echoList(values: 3) "
       "echoFloat(value: 2) }",
       "{}"},
      {"query ($u: UnitOfMass, $l: [Int!]) { echoUnit(unit: $u) echoList(values: $l) }", R"({"u": "G", "l": [4, 5]})"},
      {"query ($u: UnitOfMass) { echoUnit(unit: $u) }", "{}"},
      {"fragment F on Item { name ...G } fragment G on Item { id } { items { ...F ... on Item { weight } } }", "{}"},
      {"query ($yes: Boolean!) { items { name @include(if: $yes) id @skip(if: $yes) unit @skip(if: false) } }",
       R"({"yes": true})"},
      {"{ __typename items { __typename driver { __typename } } }", "{}"},
      {"{ items { name n: name name } a: slow(tag: \"x\", ms: 3) b: slow(tag: \"y\", ms: 1) }", "{}"},
      {"{ items { ... on Item { state(timeout: -1) { label } } } }", "{}"},
      {"mutation { a: rename(name: \"one\") b: rename(name: \"two\", upper: true) }", "{}"},
  };
  // The items are put into the World before any query runs. Every case shares this one World.
  Fixture f;
  f.world().items = load_items();
  json::array queries;
  std::vector<json::value> ours;
  for (const Case& c : cases) {
    json::object vars = json::parse(c.variables).as_object();
    queries.push_back(json::object{{"query", c.query}, {"variables", vars}});
    // Only refusals stop the test. Field errors are compared through the data, where they appear
    // as nulls; errors themselves are not compared.
    Response r = f.run(c.query, vars);
    ASSERT_FALSE(r.refused) << c.query << " " << r.to_json_text();
    // A response without data becomes JSON null. Both sides are rendered with the same
    // to_json_text below, so key order takes part in the comparison.
    ours.push_back(json::parse(to_json_text(r.data.value_or(json::value()))));
  }
  json::object input{{"sdl", kTestSdl}, {"items", json::parse(read_file(kOracle / "items.json"))}, {"queries", queries}};
  const json::array reference = json::parse(run_node("execute_queries.mjs", to_json_text(input))).as_array();
  ASSERT_EQ(reference.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(to_json_text(ours[i]), to_json_text(reference[i].at("data"))) << cases[i].query;
  }
}

}  // namespace
}  // namespace tovrin::graphql::test
