// G&G scales behind the API: the simulator on a pseudo-terminal stands in for the
// serial scale, and the back end process opens its path like a real port.
#include "support/backend.hpp"
#include "support/gg_simulator.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace tovrin::test {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

TEST(GgScalesTest, CreatedScalesReportTheSimulatorsWeight) {
  // Declared before the back end, so they outlive the process that opens them.
  GgSimulator grams;
  grams.answer_with({GgSimulator::frame("1234.5", "g")});
  GgSimulator pounds;
  pounds.answer_with({GgSimulator::frame("2.5", "lb", '-')});
  Backend backend;

  constexpr std::string_view kCreate = R"(
    mutation Create($name: String!, $port: String!, $abs: Boolean!) {
      createGgScales(name: $name, portPath: $port, baudRate: 9600, useAbsoluteValue: $abs) {
        id driver { __typename ... on GG { portPath baudRate } }
      }
    })";
  std::map<std::string, std::string> names;
  for (const auto& [name, sim, abs] : {std::tuple{"grams", &grams, false}, std::tuple{"pounds", &pounds, true}}) {
    const GraphqlAnswer created = backend.graphql(kCreate, {{"name", name}, {"port", sim->path()}, {"abs", abs}});
    ASSERT_EQ(created.status, 200) << created.body;
    const json::value& scales = created.body.at_pointer("/data/createGgScales");
    EXPECT_EQ(scales.at("driver"), (json::object{{"__typename", "GG"}, {"portPath", sim->path()}, {"baudRate", 9600}}));
    names[std::string(scales.at("id").as_string())] = name;
  }

  // A port serves one entry only.
  const GraphqlAnswer taken = backend.graphql(kCreate, {{"name", "again"}, {"port", grams.path()}, {"abs", false}});
  EXPECT_EQ(taken.body.at_pointer("/errors/0/message").as_string(), "Unable to create gg scales") << taken.body;

  // The driver actor of a new entry starts just after the reply; a state asked for
  // in between is refused, so ask again for a moment.
  std::map<std::string, json::value> states;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const GraphqlAnswer listed = backend.graphql("{ indexScales { id state(timeout: 5000) { weight unit } } }");
    ASSERT_EQ(listed.status, 200) << listed.body;
    states.clear();
    for (const auto& entry : listed.body.at_pointer("/data/indexScales").as_array()) {
      states[names.at(std::string(entry.at("id").as_string()))] = entry.at("state");
    }
    if (!listed.body.as_object().contains("errors")) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(states["grams"], json::parse(R"({"weight":1.2345,"unit":"G"})"));
  // The negative reading comes out as its absolute value.
  EXPECT_EQ(states["pounds"], json::parse(R"({"weight":1.133980925,"unit":"LB"})"));
  EXPECT_GE(grams.requests(), 1);
  EXPECT_GE(pounds.requests(), 1);

  backend.stop();
}

}  // namespace
}  // namespace tovrin::test
