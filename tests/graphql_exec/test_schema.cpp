/*
 * Builds the schema that kTestSdl spells out, with resolvers that read the World reached through
 * the request context. The delayed resolvers (slow, state, rename and the ticks stream) wait on an
 * asio timer through wait_recorded. That helper appends a tag to the World's finished or cancelled
 * list, so tests can see the order of completion and any cancellation. Uuid is a custom scalar
 * that checks its text layout and lowercases it on input. Ticks is the event source behind the
 * subscription, and its items cycle through a value, a null and an error.
 */
#include "graphql_exec/test_schema.hpp"

#include "runtime/timeout.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cctype>

namespace tovrin::graphql::test {

namespace asio = boost::asio;
namespace json = boost::json;

// Must describe the same types, fields, defaults, descriptions and deprecation as
// make_test_schema. The oracle test prints both through graphql-js and compares the texts.
const char* const kTestSdl = R"SDL(type Query {
  "Name of the current deployment"
  name: String!
  items: [Item!]!
  item(id: Uuid!): Item
  slow(tag: String!, ms: Int! = 10): String
  echoFloat(value: Float!): Float!
  echoUnit(unit: UnitOfMass = KG): UnitOfMass
  echoList(values: [Int!]): [Int!]
  fail: String
  failNonNull: String!
  old: String @deprecated(reason: "Use name")
}

type Item {
  "ID"
  id: Uuid!
  name: String!
  weight: Float
  unit: UnitOfMass
  driver: Driver!

  "Current state"
  state(
    "Maximum time to wait, in milliseconds"
    timeout: Int! = 10000
  ): State
  broken: String!
  reading: State
  checked: String!
}

"""Identifier"""
scalar Uuid

"""Unit of mass"""
enum UnitOfMass {
  """1 kilogram (kg)"""
  KG

  """1 gram (g) = 0.001 kg"""
  G
  CT
}

union Driver = Virtual | Serial

type Virtual {
  weight: Float
  unit: UnitOfMass
}

type Serial {
  port: String!
  baud: Int!
}

"""Current state of the scales"""
type State {
  weight: Float
  label: String!
}

type Mutation {
  rename(name: String!, upper: Boolean! = false, ms: Int! = 5): String!
}

type Subscription {
  ticks(from: Int! = 0): State
})SDL";

namespace {

struct State {
  std::optional<double> weight;
  std::string label;
};

// Accepts exactly 36 characters, with dashes at 8, 13, 18 and 23 and hex digits everywhere else;
// "0a1b2c3d-0000-4000-8000-000000000002" passes. Either letter case passes here. The cast to
// unsigned char keeps isxdigit defined for bytes above 127.
bool is_uuid_text(std::string_view s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : std::isxdigit(static_cast<unsigned char>(s[i])) == 0) return false;
  }
  return true;
}

// A non-string input, such as an int literal, fails with the input printed back. Lowercasing means
// an id given in upper case reaches the resolvers in the same form as a lower-case one.
Result<json::value, std::string> parse_uuid(const InputView& in) {
  if (in.kind() != InputView::Kind::String) return fail("Expected `String`, found: " + in.print());
  if (!is_uuid_text(in.text())) return fail("Failed to parse `Uuid`: invalid length or character");
  std::string lower(in.text());
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return json::value(lower);
}

// On output, the value is only checked to be text; its layout is not checked again.
Result<json::value, std::string> serialize_uuid(const ResolvedValue& v, const json::storage_ptr& sp) {
  if (v.kind() != ResolvedValue::Kind::String && v.kind() != ResolvedValue::Kind::StringView) {
    return fail(std::string("Uuid cannot represent a non-string value"));
  }
  return json::value(json::string(v.text(), sp));
}

// Waits `delay` on a timer; records the completion, or the cancellation, under `tag`.
asio::awaitable<void> wait_recorded(World& w, std::string tag, std::chrono::milliseconds delay) {
  asio::steady_timer timer(co_await asio::this_coro::executor, delay);
  auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
  if (ec) {
    w.record(w.cancelled, tag);
    throw boost::system::system_error(ec);
  }
  w.record(w.finished, tag);
}

// Posts once to its own executor before returning. The value is already known, but it arrives only
// after one trip through the executor.
template <class T>
asio::awaitable<T> yield_then(T value) {
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  co_return value;
}

// Each next() takes the next number, starting at `from`, and ends once the number reaches
// subscription_events. Tick 1 gives a null item and tick 2 an error. Any other tick gives a State
// with weight n * 1.5; for example, tick 3 gives 4.5 and the label "tick 3".
class Ticks final : public EventSource {
 public:
  Ticks(World& w, int from) : world_(w), next_(from) {}
  asio::awaitable<std::optional<FieldResult>> next() override {
    // The counter advances even when the stream ends, so every later call also ends.
    const int n = next_++;
    if (n >= world_.subscription_events) co_return std::nullopt;
    // The stream waits here, so dropping it here records "tick n" in cancelled.
    co_await wait_recorded(world_, "tick " + std::to_string(n), world_.tick_delay);
    if (n == 1) co_return FieldResult(ResolvedValue());                        // a null item
    if (n == 2) co_return FieldResult(fail(FieldError{"Unable to tick"}));     // an error item
    co_return FieldResult(make_value(State{n * 1.5, "tick " + std::to_string(n)}));
  }

 private:
  World& world_;
  int next_;
};

}  // namespace

// Dereferences without a check, so the context must carry a World, as Fixture::context provides.
World& world_of(const RequestContext& context) { return *context.get<World>(); }

std::shared_ptr<const Schema> make_test_schema() {
  SchemaBuilder b;
  auto& query = b.object<void>("Query");
  query.field("name", "String!", [] { return std::string("Tovrin"); }).description("Name of the current deployment");
  // Returns a reference into the World, so the items must stay unchanged while a query runs.
  query.field("items", "[Item!]!", [](const Arguments&, const RequestContext& ctx) -> const std::vector<Item>& {
    return world_of(ctx).items;
  });
  // Scans linearly and compares the id argument, already lowercased by parse_uuid, with each
  // stored id. An id that matches nothing resolves to null.
  query.field("item", "Item", [](const Arguments& args, const RequestContext& ctx) -> std::optional<Item> {
    for (const Item& i : world_of(ctx).items) {
      if (i.id == args.get("id").as_string()) return i;
    }
    return std::nullopt;
  }).argument("id", "Uuid!");
  query.field("slow", "String",
              [](const Arguments& args, const RequestContext& ctx) -> asio::awaitable<std::string> {
                std::string tag(args.get("tag").as_string());
                co_await wait_recorded(world_of(ctx), tag, std::chrono::milliseconds(args.get("ms").as_int64()));
                co_return tag;
              })
      .argument("tag", "String!")
      .argument_with_default("ms", "Int!", 10);
  query.field("echoFloat", "Float!", [](const Arguments& args) { return args.get("value").as_double(); })
      .argument("value", "Float!");
  // An explicit null reaches the resolver as a non-string and resolves to null. An omitted unit
  // takes the default KG.
  query.field("echoUnit", "UnitOfMass", [](const Arguments& args) -> std::optional<std::string> {
    const json::value& u = args.get("unit");
    if (!u.is_string()) return std::nullopt;
    return std::string(u.get_string());
  }).argument_with_default("unit", "UnitOfMass", "KG");
  // Any argument value that is not an array resolves to null.
  query.field("echoList", "[Int!]", [](const Arguments& args) -> std::optional<std::vector<std::int64_t>> {
    const json::value& v = args.get("values");
    if (!v.is_array()) return std::nullopt;
    std::vector<std::int64_t> out;
    for (const json::value& e : v.get_array()) out.push_back(e.as_int64());
    return out;
  }).argument("values", "[Int!]");
  // A failing nullable field becomes null and adds one error with its path.
  query.field("fail", "String", [] { return Result<std::string, FieldError>(fail(FieldError{"Unable to fail"})); });
  // A non-null field cannot be null itself, so when it fails after its await, the null moves to
  // its parent. The oracle case that selects name beside it checks that both engines agree.
  query.field("failNonNull", "String!",
              []() -> asio::awaitable<Result<std::string, FieldError>> { co_return fail(FieldError{"Unable to fail later"}); });
  query.field("old", "String", [] { return std::string("old"); }).deprecated("Use name");

  auto& item = b.object<Item>("Item");
  item.field("id", "Uuid!", [](const Item& i) -> const std::string& { return i.id; }).description("ID");
  item.field("name", "String!", [](const Item& i) -> const std::string& { return i.name; });
  item.field("weight", "Float", [](const Item& i) { return i.weight; });
  item.field("unit", "UnitOfMass", [](const Item& i) -> const std::optional<std::string>& { return i.unit; });
  item.field("driver", "Driver!", [](const Item& i) -> const Driver& { return i.driver; });
  // The wait on the item's delay comes before the timeout check, so a negative timeout still waits
  // and then gives null. Otherwise the label is the name and the timeout; for example, timeout 5
  // on an item named "ok" gives "ok 5".
  item.field("state", "State",
             [](const Item& i, const Arguments& args, const RequestContext& ctx) -> asio::awaitable<std::optional<State>> {
               const auto timeout = args.get("timeout").as_int64();
               co_await wait_recorded(world_of(ctx), i.name, i.delay);
               if (timeout < 0) co_return std::nullopt;
               co_return State{i.weight, i.name + " " + std::to_string(timeout)};
             })
      .description("Current state")
      .argument_with_default("timeout", "Int!", 10000, "Maximum time to wait, in milliseconds");
  // Only an item named "ok" succeeds. Any other item yields a field error on a non-null field.
  item.field("broken", "String!", [](const Item& i) -> Result<std::string, FieldError> {
    if (i.name == "ok") return std::string("fine");
    return fail(FieldError{"Broken " + i.name});
  });
  // Started answers: their value is known when they are resolved, and awaiting them
  // only lets the thread go once.
  item.field("reading", "State", [](const Item& i) {
    return Started{yield_then(Result<State, FieldError>(State{i.weight, "read " + i.name}))};
  });
  item.field("checked", "String!", [](const Item& i) {
    if (i.name == "ok") return Started{yield_then(Result<std::string, FieldError>(std::string("checked")))};
    return Started{yield_then(Result<std::string, FieldError>(fail(FieldError{"Unchecked " + i.name})))};
  });

  b.scalar("Uuid", "Identifier", parse_uuid, serialize_uuid);
  // Each name and description must match kTestSdl; CT has no description.
  b.enumeration("UnitOfMass", "Unit of mass", {{"KG", "1 kilogram (kg)"}, {"G", "1 gram (g) = 0.001 kg"}, "CT"});
  b.union_type<Driver>("Driver", {"Virtual", "Serial"});
  auto& virt = b.object<Virtual>("Virtual");
  virt.field("weight", "Float", [](const Virtual& v) { return v.weight; });
  virt.field("unit", "UnitOfMass", [](const Virtual& v) { return v.unit; });
  auto& serial = b.object<Serial>("Serial");
  serial.field("port", "String!", [](const Serial& s) -> const std::string& { return s.port; });
  serial.field("baud", "Int!", [](const Serial& s) { return s.baud; });
  auto& state = b.object<State>("State", "Current state of the scales");
  state.field("weight", "Float", [](const State& s) { return s.weight; });
  state.field("label", "String!", [](const State& s) -> const std::string& { return s.label; });

  auto& mutation = b.object<void>("Mutation");
  mutation.field("rename", "String!",
                 [](const Arguments& args, const RequestContext& ctx) -> asio::awaitable<std::string> {
                   std::string name(args.get("name").as_string());
                   // The tag "rename <name>" makes the completion order of mutation fields visible
                   // in finished.
                   co_await wait_recorded(world_of(ctx), "rename " + name, std::chrono::milliseconds(args.get("ms").as_int64()));
                   // The upper-casing happens after the wait, so rename(name: "two", upper: true)
                   // gives "TWO".
                   if (args.get("upper").as_bool()) {
                     for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                   }
                   co_return name;
                 })
      .argument("name", "String!")
      .argument_with_default("upper", "Boolean!", false)
      .argument_with_default("ms", "Int!", 5);

  auto& subscription = b.object<void>("Subscription");
  subscription
      .stream_field("ticks", "State",
                    [](const Arguments& args, const RequestContext& ctx) -> asio::awaitable<Result<EventStream, FieldError>> {
                      World& w = world_of(ctx);
                      // The refusal comes before any stream is made. Otherwise `from` sets the
                      // first tick number.
                      if (w.subscription_refuses) co_return fail(FieldError{"No ticks today"});
                      co_return EventStream(std::make_unique<Ticks>(w, static_cast<int>(args.get("from").as_int64())));
                    })
      .argument_with_default("from", "Int!", 0);

  b.query("Query").mutation("Mutation").subscription("Subscription");
  // build consumes the builder. A failure is thrown, so a schema that does not build fails any
  // test as soon as it constructs its fixture.
  auto built = std::move(b).build();
  if (!built) throw std::runtime_error(built.error());
  return std::move(built).value();
}

}  // namespace tovrin::graphql::test
