/*
 * Builds the schema shared by the validation tests with SchemaBuilder. It has a Uuid scalar
 * checked by a regular expression, a UnitOfMass enum, and Query, Mutation and Subscription roots.
 * Scales objects have a driver field whose type is a union. Resolvers return empty or default
 * values, and the subscription resolver always fails. Type strings may name types declared further
 * down, as Scales is, and the roots are set only after every type is added.
 */
#include "graphql_language/test_schema.hpp"

#include "graphql/schema/builder.hpp"

#include <regex>
#include <stdexcept>

namespace tovrin::graphql::test {

namespace {

// Empty C++ types bound to the GraphQL objects and union below; they carry no data, and the
// resolvers only construct them.
struct Scales {};
struct ScalesState {};
struct VirtualScalesDriver {};
struct GG {};
using ScalesDriver = std::variant<VirtualScalesDriver, GG>;

// Input coercion for Uuid. Non-strings are refused with their printed form. A string must be hex
// digit groups of 8-4-4-4-12 in either letter case, and accepted text becomes a JSON string value
// unchanged.
Result<boost::json::value, std::string> parse_uuid(const InputView& input) {
  if (input.kind() != InputView::Kind::String) return fail("Expected `String`, found: " + input.print());
  // Static, so the pattern is compiled once and reused across calls.
  static const std::regex text("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
  const std::string value(input.text());
  if (!std::regex_match(value, text)) return fail(std::string("Failed to parse `Uuid`: invalid UUID text"));
  return boost::json::value(value);
}

}  // namespace

std::shared_ptr<const Schema> validation_test_schema() {
  SchemaBuilder b;
  // The serializer ignores the resolved value and always returns the same constant text.
  b.scalar("Uuid", "", parse_uuid,
           [](const ResolvedValue&, const boost::json::storage_ptr&) -> Result<boost::json::value, std::string> {
    return boost::json::value("00000000-0000-0000-0000-000000000000");
  });
  b.enumeration("UnitOfMass", "", {"KG", "G", "CT", "LB", "MG", "OZ", "OZT", "DWT", "GN"});

  auto& query = b.object<void>("Query");
  query.field("name", "String!", [] { return std::string(); });
  query.field("indexScales", "[Scales!]!", [] { return std::vector<Scales>{}; });
  // .argument chains onto the field just added; here it makes id a required Uuid.
  query.field("findScalesById", "Scales", [] { return std::optional<Scales>{}; }).argument("id", "Uuid!");
  query.field("scalesByIds", "[Scales!]!", [] { return std::vector<Scales>{}; }).argument("ids", "[Uuid!]!");
  query.field("echo", "String!", [] { return std::string(); })
      .argument("text", "String")
      .argument("count", "Int")
      .argument("ratio", "Float")
      .argument("flag", "Boolean")
      .argument("key", "ID")
      .argument("unit", "UnitOfMass")
      .argument("units", "[UnitOfMass!]");

  auto& mutation = b.object<void>("Mutation");
  mutation.field("setName", "String!", [] { return std::string(); }).argument("name", "String!");
  // argument_with_default gives the non-null useAbsoluteValue a default, so a call may omit it
  // while name stays required.
  mutation.field("createVirtualScales", "Scales!", [] { return Scales{}; })
      .argument("name", "String!")
      .argument_with_default("useAbsoluteValue", "Boolean!", false)
      .argument("currentUom", "UnitOfMass")
      .argument("currentWeight", "Float");
  mutation.field("removeScales", "Boolean!", [] { return true; }).argument("id", "Uuid!");

  auto& subscription = b.object<void>("Subscription");
  subscription
      .raw_stream_field("scalesState", "ScalesState",
                        [](const FieldParams&) -> boost::asio::awaitable<Result<EventStream, FieldError>> {
                          co_return fail(FieldError{"not in these tests"});
                        })
      .argument("id", "Uuid!")
      .argument_with_default("pollInterval", "Int!", 1000);

  auto& scales = b.object<Scales>("Scales");
  scales.field("id", "Uuid!", [](const Scales&) { return std::string(); });
  scales.field("name", "String!", [](const Scales&) { return std::string(); });
  scales.field("useAbsoluteValue", "Boolean!", [](const Scales&) { return false; });
  scales.field("driver", "ScalesDriver!", [](const Scales&) { return ScalesDriver{}; });
  scales.field("state", "ScalesState", [](const Scales&) { return std::optional<ScalesState>{}; })
      .argument_with_default("timeout", "Int!", 10000);

  auto& state = b.object<ScalesState>("ScalesState");
  state.field("weight", "Float", [](const ScalesState&) { return std::optional<double>{}; });
  state.field("unit", "UnitOfMass!", [](const ScalesState&) { return std::string("KG"); });

  b.union_type<ScalesDriver>("ScalesDriver", {"VirtualScalesDriver", "GG"});
  auto& virtual_driver = b.object<VirtualScalesDriver>("VirtualScalesDriver");
  virtual_driver.field("currentUom", "UnitOfMass", [](const VirtualScalesDriver&) { return std::optional<std::string>{}; });
  virtual_driver.field("currentWeight", "Float", [](const VirtualScalesDriver&) { return std::optional<double>{}; });
  auto& gg = b.object<GG>("GG");
  gg.field("portPath", "String!", [](const GG&) { return std::string(); });
  gg.field("baudRate", "Int!", [](const GG&) { return 0; });

  b.query("Query");
  b.mutation("Mutation");
  b.subscription("Subscription");
  // build consumes the builder. A failure cannot travel through the returned shared_ptr, so it
  // becomes an exception that fails the calling test.
  auto built = std::move(b).build();
  if (!built.ok()) throw std::runtime_error("test schema: " + built.error());
  return std::move(built).value();
}

}  // namespace tovrin::graphql::test
