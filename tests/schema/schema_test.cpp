/*
 * Tests the GraphQL API: first its helpers alone, the state timeout clamp and the kilogram value
 * cleaned through a decimal, then whole queries through ApiTest against real managers and a
 * simulated device. These cover per-field state time limits, errors that show only the outermost
 * message, mutation results, UUID checks before execution, stored baud rates shown bit for bit,
 * and introspection keeping declared orders.
 */
#include "schema_fixture.hpp"
#include "server/schema/decimal.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/scales_state.hpp"
#include "server/schema/uuid_scalar.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace tovrin::test {
namespace {

namespace json = boost::json;

// Fixed ids for a virtual and a G&G entry; kV also serves as an id with no entry when nothing is
// seeded.
const char* const kV = "33333333-3333-4333-8333-333333333333";
const char* const kG = "44444444-4444-4444-8444-444444444444";

TEST(StateTimeout, IsClampedToItsRange) {
  // The clamp keeps timeouts within 100 to 60000: 99 becomes 100, 60001 becomes 60000, and the
  // 32-bit extremes land on the nearer bound.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 100},         {-1, 100},        {99, 100},       {100, 100},        {101, 101},
      {60000, 60000},   {60001, 60000},   {2147483647, 60000}, {-2147483648LL, 100},
  };
  for (auto [given, expected] : cases) EXPECT_EQ(schema::clamp_state_timeout(given), expected) << given;
}

TEST(ScalesStateFromReading, CleansTheKilogramValueThroughADecimal) {
  struct Case {
    double weight;
    UnitOfMass unit;
    std::optional<double> kg;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A 0.1 lb reading multiplies to 0.045359237000000004 as a double, and the decimal trims it to
  // 0.045359237; likewise 0.30000000000000004 kg gives 0.3, and 1.2345678901234567 keeps 16
  // significant digits as 1.234567890123457. 1e-29 rounds to zero, while 1e29, NaN and infinity
  // give no value.
  const Case cases[] = {
      {0.1, UnitOfMass::Pound, 0.045359237},
      {1.0, UnitOfMass::TroyOunce, 0.031103715338797},
      {-2.5, UnitOfMass::Pound, -1.133980925},
      {123.45, UnitOfMass::Gram, 0.12345},
      {0.30000000000000004, UnitOfMass::Kilogram, 0.3},
      {1.2345678901234567, UnitOfMass::Kilogram, 1.234567890123457},
      {12.5, UnitOfMass::Kilogram, 12.5},
      {1e-29, UnitOfMass::Kilogram, 0.0},
      {1e29, UnitOfMass::Kilogram, std::nullopt},
      {nan, UnitOfMass::Pound, std::nullopt},
      {std::numeric_limits<double>::infinity(), UnitOfMass::Gram, std::nullopt},
  };
  for (const auto& c : cases) {
    auto state = schema::ScalesState::from_reading({c.weight, c.unit});
    EXPECT_EQ(state.unit, c.unit);
    EXPECT_EQ(state.weight, c.kg) << c.weight;
  }
  // Asked again, each value gets the same answer, whether or not the thread still
  // remembers it: a thousand values share far fewer remembered places.
  std::vector<std::optional<double>> first;
  // A thousand distinct values, recorded once, are asked again in two rounds below and must give
  // the same answers.
  for (int i = 1; i <= 1000; ++i) first.push_back(schema::through_decimal(i * 0.45359237));
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases)
      EXPECT_EQ(schema::ScalesState::from_reading({c.weight, c.unit}).weight, c.kg) << c.weight;
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(schema::through_decimal(i * 0.45359237), first[std::size_t(i - 1)]) << i;
  }
  // Asked twice, the too-large value gives no value both times.
  EXPECT_EQ(schema::through_decimal(1e29), std::nullopt);
  EXPECT_EQ(schema::through_decimal(1e29), std::nullopt);
  // Negative zero keeps its sign through the decimal.
  auto negative_zero = schema::through_decimal(-0.0);
  ASSERT_TRUE(negative_zero.has_value());
  EXPECT_TRUE(*negative_zero == 0.0 && std::signbit(*negative_zero));
}

class ApiTest : public SchemaFixture {};

TEST_F(ApiTest, ALateStateFailsAloneWhileTheRestOfTheResponseStands) {
  auto& sim = simulator();
  // The device waits 600 ms, far beyond the 100 ms limit the query sets.
  sim.answer_with({GgSimulator::frame("1.000", "kg"), 600ms});
  start_api({virtual_scales(kV, "virtual", UnitOfMass::Gram, 500.0), gg_scales(kG, "slow", sim.path())});
  ASSERT_TRUE(wait_built(1));
  auto response = execute("{ indexScales { id name state(timeout: 100) { weight unit } } }");
  const auto& list = response.at("data").at("indexScales").as_array();
  ASSERT_EQ(list.size(), 2u);
  // The list order is not assumed: each entry is found by id, and the expected error path uses its
  // index i.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i].as_object();
    if (entry.at("id").as_string() == kV) {
      EXPECT_EQ(entry.at("state").as_object().at("weight").as_double(), 0.5);
      EXPECT_EQ(entry.at("state").as_object().at("unit").as_string(), "G");
    } else {
      EXPECT_EQ(entry.at("name").as_string(), "slow");
      // Only the slow entry's state is null; its name and the virtual entry's state still arrive.
      EXPECT_TRUE(entry.at("state").is_null());
      const auto& error = response.at("errors").as_array().at(0).as_object();
      EXPECT_EQ(error.at("message").as_string(), "Unable to get state in time");
      EXPECT_EQ(error.at("path"), json::parse("[\"indexScales\"," + std::to_string(i) + ",\"state\"]"));
    }
  }
}

// The device answers after 150 ms. The patient read must be under way from the start,
// not only once the quick one has given up at 100 ms (it would then end at 250 ms,
// after its own limit).
TEST_F(ApiTest, StatesAskedWithDifferentTimeLimitsKeepTheirOwn) {
  auto& sim = simulator();
  sim.answer_with({GgSimulator::frame("1.000", "kg"), 150ms});
  start_api({virtual_scales(kV, "virtual", UnitOfMass::Gram, 500.0), gg_scales(kG, "slow", sim.path())});
  ASSERT_TRUE(wait_built(1));
  // Aliases ask the same G&G entry for its state twice, with different limits, in one query.
  auto response = execute(std::string("{ v: findScalesById(id: \"") + kV + "\") { quick: state(timeout: 100) { weight } } " +
                          "g: findScalesById(id: \"" + kG + "\") { quick: state(timeout: 100) { weight } " +
                          "patient: state(timeout: 230) { weight } } }");
  // The quick G&G read gives up at 100 ms and becomes null, while the patient one gets 1.0 at 150
  // ms, within its 230 ms.
  EXPECT_EQ(response.at("data"),
            json::parse(R"({"v":{"quick":{"weight":0.5}},"g":{"quick":null,"patient":{"weight":1.0}}})"));
  const auto& errors = response.at("errors").as_array();
  // Only the late field produces an error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].at("message").as_string(), "Unable to get state in time");
  EXPECT_EQ(errors[0].at("path"), json::parse(R"(["g","quick"])"));
}

TEST_F(ApiTest, ManagerErrorsShowOnlyTheOutermostMessage) {
  start_api();
  auto created = execute(
      "mutation { createGgScales(name: \"g\", portPath: \"COM1\", baudRate: 9600) { id driver { ... on GG { "
      "portPath baudRate } } } }");
  // An empty text means the response had no errors.
  ASSERT_EQ(first_error(created), "");
  const std::string gg_id(created.at("data").at("createGgScales").at("id").as_string());
  auto made = execute("mutation { createVirtualScales(name: \"v\", currentWeight: 5) { id driver { ... on "
                      "VirtualScalesDriver { currentUom currentWeight } } } }");
  ASSERT_EQ(first_error(made), "");
  // currentUom was not given, so it reads back null.
  EXPECT_EQ(made.at("data").at("createVirtualScales").at("driver"),
            json::parse(R"({"currentUom":null,"currentWeight":5.0})"));
  const std::string v_id(made.at("data").at("createVirtualScales").at("id").as_string());

  // Each refusal shows only its outermost text: zero and negative baud rates fail validation, a
  // second entry on COM1 is refused, each update names an entry of the other driver kind, and the
  // state read of the G&G entry fails.
  const std::pair<std::string, std::string> cases[] = {
      {"mutation { createGgScales(name: \"x\", portPath: \"COM2\", baudRate: 0) { id } }",
       "Baud rate must be higher than zero"},
      {"mutation { createGgScales(name: \"x\", portPath: \"COM2\", baudRate: -1) { id } }",
       "Baud rate must be higher than zero"},
      {"mutation { updateGgScales(id: \"" + gg_id + "\", baudRate: 0) { id } }", "Baud rate must be higher than zero"},
      {"mutation { createGgScales(name: \"x\", portPath: \"COM1\", baudRate: 1) { id } }",
       "Unable to create gg scales"},
      {"mutation { updateGgScales(id: \"" + v_id + "\", name: \"x\") { id } }", "Unable to update gg scales"},
      {"mutation { updateVirtualScales(id: \"" + gg_id + "\", currentWeight: 1) { id } }",
       "Unable to update virtual scales"},
      {"{ findScalesById(id: \"" + gg_id + "\") { state { weight } } }", "Unable to get state"},
  };
  for (const auto& [query, message] : cases) {
    auto response = execute(query);
    EXPECT_EQ(first_error(response), message) << query;
  }
  // Nothing was created by the refused mutations.
  EXPECT_EQ(execute("{ indexScales { id } }").at("data").at("indexScales").as_array().size(), 2u);
}

TEST_F(ApiTest, MutationsAnswerAsTheirTypesSay) {
  start_api();
  // Removing an id with no entry still answers true.
  auto removed = execute("mutation { removeScales(id: \"" + std::string(kV) + "\") }");
  EXPECT_EQ(removed.at("data"), json::parse(R"({"removeScales":true})"));
  // The name is stored with its spaces and case unchanged.
  auto renamed = execute("mutation { updateName(name: \"  Mixed Case \") }");
  EXPECT_EQ(renamed.at("data"), json::parse(R"({"updateName":"  Mixed Case "})"));
  EXPECT_EQ(execute("{ name }").at("data"), json::parse(R"({"name":"  Mixed Case "})"));

  auto created = execute(
      "mutation($u: UnitOfMass) { createVirtualScales(name: \"v\", currentUom: $u, currentWeight: -2.5, "
      "useAbsoluteValue: true) { id useAbsoluteValue driver { __typename ... on VirtualScalesDriver { currentUom "
      "currentWeight } } state { weight unit } } }",
      json::object{{"u", "LB"}});
  ASSERT_EQ(first_error(created), "");
  const auto& scales = created.at("data").at("createVirtualScales").as_object();
  EXPECT_EQ(scales.at("driver"),
            json::parse(R"({"__typename":"VirtualScalesDriver","currentUom":"LB","currentWeight":-2.5})"));
  // The state weight is in kilograms with the stored unit: -2.5 lb, made absolute, times
  // 0.45359237 gives 1.133980925.
  EXPECT_EQ(scales.at("state"), json::parse(R"({"weight":1.133980925,"unit":"LB"})"));
  // 36 characters is the hyphenated text form of a UUID.
  EXPECT_EQ(scales.at("id").as_string().size(), 36u);

  // Null leaves a stored value as it is.
  auto kept = execute("mutation { updateVirtualScales(id: \"" + std::string(scales.at("id").as_string()) +
                      "\", currentUom: null, currentWeight: null) { driver { ... on VirtualScalesDriver { "
                      "currentUom currentWeight } } } }");
  EXPECT_EQ(kept.at("data").at("updateVirtualScales").at("driver"),
            json::parse(R"({"currentUom":"LB","currentWeight":-2.5})"));
  // "oz" is not an accepted UnitOfMass value, so the request is refused.
  auto wrong_unit = execute("mutation($u: UnitOfMass) { createVirtualScales(name: \"v\", currentUom: $u) { id } }",
                            json::object{{"u", "oz"}});
  EXPECT_TRUE(last_refused);
  EXPECT_NE(first_error(wrong_unit), "");
}

TEST_F(ApiTest, UuidsAreCheckedBeforeExecution) {
  start_api();
  // A malformed id is refused before execution, so the response has no data member.
  auto bad = execute("{ findScalesById(id: \"abc\") { id } }");
  EXPECT_TRUE(last_refused);
  EXPECT_FALSE(bad.contains("data"));
  // A well-formed id with no entry gives null and no error.
  auto none = execute("{ findScalesById(id: \"" + std::string(kV) + "\") { id } }");
  EXPECT_EQ(none.at("data"), json::parse(R"({"findScalesById":null})"));
  EXPECT_FALSE(none.contains("errors"));
  // The braced form is accepted.
  execute("{ findScalesById(id: \"{33333333-3333-4333-8333-333333333333}\") { id } }");
  EXPECT_FALSE(last_refused);
  EXPECT_EQ(schema::describe_uuid_fault("33333333-3333-4333-8333-33333333333x").substr(0, 18), "invalid character:");
}

TEST_F(ApiTest, StoredBaudRatesShowBitForBit) {
  // 4294967295 is 2^32 - 1; read as a 32-bit signed value its bits give -1, which is what the API
  // shows.
  start_api({gg_scales(kG, "g", "/dev/none", 4294967295u), virtual_scales(kV, "v")});
  auto response = execute("{ findScalesById(id: \"" + std::string(kG) + "\") { driver { __typename ... on GG { "
                          "portPath baudRate } } } }");
  EXPECT_EQ(response.at("data").at("findScalesById").at("driver"),
            json::parse(R"({"__typename":"GG","portPath":"/dev/none","baudRate":-1})"));
  EXPECT_EQ(execute("{ __typename }").at("data"), json::parse(R"({"__typename":"Query"})"));
}

TEST_F(ApiTest, IntrospectionKeepsTheDeclaredOrders) {
  start_api();
  auto response = execute(R"({
    unit: __type(name: "UnitOfMass") { enumValues { name description } }
    driver: __type(name: "ScalesDriver") { possibleTypes { name } }
    scales: __type(name: "Scales") { fields { name } }
    virtual: __type(name: "VirtualScalesDriver") { fields { name } }
    mutation: __type(name: "Mutation") { fields { name args { name defaultValue description } } }
  })");
  const auto& data = response.at("data").as_object();
  std::vector<std::string> units;
  for (const auto& v : data.at("unit").at("enumValues").as_array()) units.emplace_back(v.at("name").as_string());
  // Units come in declared order; the third, CT, has no description.
  EXPECT_EQ(units, (std::vector<std::string>{"KG", "G", "CT", "LB", "MG", "OZ", "OZT", "DWT", "GN"}));
  EXPECT_TRUE(data.at("unit").at("enumValues").as_array()[2].at("description").is_null());
  // Union members are listed with the virtual driver first, then GG.
  EXPECT_EQ(data.at("driver"), json::parse(R"({"possibleTypes":[{"name":"VirtualScalesDriver"},{"name":"GG"}]})"));
  EXPECT_EQ(data.at("scales"),
            json::parse(R"({"fields":[{"name":"id"},{"name":"name"},{"name":"useAbsoluteValue"},{"name":"state"},{"name":"driver"}]})"));
  EXPECT_EQ(data.at("virtual"), json::parse(R"({"fields":[{"name":"currentUom"},{"name":"currentWeight"}]})"));
  // createVirtualScales is the first mutation field, and its fourth argument shows the default
  // "false".
  const auto& create = data.at("mutation").at("fields").as_array()[0].as_object();
  EXPECT_EQ(create.at("name").as_string(), "createVirtualScales");
  EXPECT_EQ(create.at("args").as_array()[3],
            json::parse(R"({"name":"useAbsoluteValue","defaultValue":"false","description":"If TRUE, weight will always be returned as an absolue value"})"));
}

}  // namespace
}  // namespace tovrin::test
