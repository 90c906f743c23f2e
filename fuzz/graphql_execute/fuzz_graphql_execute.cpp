// Feeds arbitrary text to the whole engine: parse, validate, coerce variables, execute
// (or subscribe and drain), and write the response as JSON text. The input is the query,
// optionally followed by a line "#variables" and a JSON object of variables.
#include "graphql/graphql.hpp"
#include "graphql/schema/builder.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace json = boost::json;
using namespace tovrin;
using namespace tovrin::graphql;

struct Virtual {
  std::optional<double> weight;
};
struct Serial {
  std::string port;
  std::int64_t baud;
};
using Driver = std::variant<Virtual, Serial>;
// The driver variant is exposed as the Driver union below, with Virtual and Serial in the
// variant's order.
struct Item {
  std::string id;
  std::string name;
  std::optional<std::string> unit;
  Driver driver;
};
struct Tick {
  double weight;
};

// Yields `count` events and then ends the stream. After the decrement, left_ % 3 picks the
// outcome: 1 gives a field error, 2 a null, and 0 a Tick weighing left_/3. With the default n=2,
// the stream gives an error, then a Tick of weight 0, then ends. A count of 0 or less ends at
// once.
class Ticks final : public EventSource {
 public:
  explicit Ticks(std::int64_t count) : left_(count) {}
  asio::awaitable<std::optional<FieldResult>> next() override {
    if (left_ <= 0) co_return std::nullopt;
    --left_;
    // Yielding through the executor makes each event resume asynchronously.
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    if (left_ % 3 == 1) co_return FieldResult(fail(FieldError{"tick failed"}));
    if (left_ % 3 == 2) co_return FieldResult(ResolvedValue());
    co_return FieldResult(make_value(Tick{static_cast<double>(left_) / 3}));
  }

 private:
  std::int64_t left_;
};

// Accepts only strings of exactly 36 characters made of hex digits and hyphens. Hyphen positions
// are not checked, so 36 hyphens pass. Anything else fails with a message that names the reason.
Result<json::value, std::string> parse_uuid(const InputView& in) {
  if (in.kind() != InputView::Kind::String) return fail("Expected `String`, found: " + in.print());
  const std::string_view s = in.text();
  if (s.size() != 36) return fail(std::string("Failed to parse `Uuid`: invalid length"));
  for (char c : s) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != '-') {
      return fail(std::string("Failed to parse `Uuid`: invalid character"));
    }
  }
  return json::value(json::string(s));
}

std::shared_ptr<const Schema> make_schema() {
  SchemaBuilder b;
  // Three entries cover the branches. The first has a unit and a weight. The second is serial with
  // no unit. The third has an empty name, which makes its name resolver fail, and no weight, which
  // resolves to null.
  auto items = std::make_shared<const std::vector<Item>>(std::vector<Item>{
      {"00000000-0000-4000-8000-000000000001", "one", "KG", Virtual{1.5}},
      {"00000000-0000-4000-8000-000000000002", "two", std::nullopt, Serial{"/dev/ttyS0", 600}},
      {"00000000-0000-4000-8000-000000000003", "", "G", Virtual{std::nullopt}},
  });
  auto& query = b.object<void>("Query");
  query.field("name", "String!", [] { return std::string("fuzz"); });
  query.field("items", "[Item!]!", [items] { return items; });
  // Scans linearly for the id argument and returns null when nothing matches.
  query.field("item", "Item", [items](const Arguments& args) -> std::optional<Item> {
    for (const Item& i : *items) {
      if (args.get("id").is_string() && i.id == args.get("id").get_string()) return i;
    }
    return std::nullopt;
  }).argument("id", "Uuid!");
  // Yields once, rejects negative n, and otherwise returns n % 16 copies of n. Examples: the
  // default 3 gives [3,3,3], and 20 gives four 20s.
  query.field("later", "[Int]", [](const Arguments& args) -> asio::awaitable<Result<std::vector<std::int64_t>, FieldError>> {
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    const std::int64_t n = args.get("n").as_int64();
    if (n < 0) co_return fail(FieldError{"negative"});
    co_return std::vector<std::int64_t>(static_cast<std::size_t>(n % 16), n);
  }).argument_with_default("n", "Int!", 3);
  query.field("echo", "[[Float!]]", [](const Arguments& args) -> std::optional<std::vector<std::vector<double>>> {
    const json::value& v = args.get("values");
    // A missing or null list gives null. A row that is not an array becomes an empty inner list.
    if (!v.is_array()) return std::nullopt;
    std::vector<std::vector<double>> out;
    for (const json::value& row : v.get_array()) {
      std::vector<double> r;
      if (row.is_array()) {
        for (const json::value& x : row.get_array()) r.push_back(x.to_number<double>());
      }
      out.push_back(std::move(r));
    }
    return out;
  }).argument("values", "[[Float!]]");
  // Echoes the enum argument's text, which defaults to G, or null when it is not a string.
  query.field("unit", "UnitOfMass", [](const Arguments& args) -> std::optional<std::string> {
    if (!args.get("u").is_string()) return std::nullopt;
    return std::string(args.get("u").get_string());
  }).argument_with_default("u", "UnitOfMass", "G");
  query.field("flag", "Boolean!", [](const Arguments& args) { return args.get("b").as_bool(); })
      .argument("b", "Boolean!");
  // The second argument, id, is declared but never read, so only argument handling is exercised.
  query.field("text", "String", [](const Arguments& args) -> std::optional<std::string> {
    if (!args.get("s").is_string()) return std::nullopt;
    return std::string(args.get("s").get_string());
  }).argument("s", "String").argument("id", "ID");

  auto& item = b.object<Item>("Item");
  item.field("id", "Uuid!", [](const Item& i) -> const std::string& { return i.id; });
  item.field("name", "String!", [](const Item& i) -> Result<std::string, FieldError> {
    // An empty name becomes a field error on a non-null field.
    if (i.name.empty()) return fail(FieldError{"no name"});
    return i.name;
  });
  item.field("unit", "UnitOfMass", [](const Item& i) -> const std::optional<std::string>& { return i.unit; });
  item.field("driver", "Driver!", [](const Item& i) -> const Driver& { return i.driver; });
  item.field("slow", "Float", [](const Item&) -> asio::awaitable<double> {
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    co_return 0.5;
  });
  b.union_type<Driver>("Driver", {"Virtual", "Serial"});
  b.object<Virtual>("Virtual").field("weight", "Float", [](const Virtual& v) { return v.weight; });
  auto& serial = b.object<Serial>("Serial");
  serial.field("port", "String!", [](const Serial& s) -> const std::string& { return s.port; });
  serial.field("baud", "Int!", [](const Serial& s) { return s.baud; });
  // Input goes through parse_uuid. Output writes the resolved text into the storage supplied by
  // the caller.
  b.scalar("Uuid", "", parse_uuid,
           [](const ResolvedValue& v, const json::storage_ptr& sp) -> Result<json::value, std::string> {
             return json::value(json::string(v.text(), sp));
           });
  // Declares three values, one in each form the builder accepts: a name with a description, a bare
  // name, and a name followed by two more texts.
  b.enumeration("UnitOfMass", "Unit of mass", {{"KG", "kilogram"}, "G", {"CT", "", "Use G"}});
  b.object<Tick>("Tick").field("weight", "Float!", [](const Tick& t) { return t.weight; });
  b.object<void>("Mutation").field("set", "String!", [](const Arguments& args) {
    return std::string(args.get("v").as_string());
  }).argument("v", "String!");
  b.object<void>("Subscription")
      .stream_field("ticks", "Tick", [](const Arguments& args) -> asio::awaitable<Result<EventStream, FieldError>> {
        // More than 8 events is an error. Otherwise the stream yields n ticks as Ticks describes.
        const std::int64_t n = args.get("n").as_int64();
        if (n > 8) co_return fail(FieldError{"too many"});
        co_return EventStream(std::make_unique<Ticks>(n));
      })
      .argument_with_default("n", "Int!", 2);
  b.query("Query").mutation("Mutation").subscription("Subscription");
  return std::move(b).build().value();
}

// Built once and reused for every input, so its 64-entry document cache carries over from one
// input to the next.
const Engine& engine() {
  static const Engine e(make_schema(), 64);
  return e;
}

asio::awaitable<void> run(std::string query, std::optional<json::object> variables, std::string& sink) {
  Request request{std::move(query), std::nullopt, std::move(variables)};
  // The copy is needed because execute consumes the request, and the same request is then
  // subscribed. Every input goes through both paths.
  Request copy = request;
  Response response = co_await engine().execute(std::move(request), RequestContext());
  sink += response.to_json_text();
  // A failed start is written out as JSON like any other result.
  auto started = co_await engine().subscribe(std::move(copy), RequestContext());
  if (!started) {
    sink += started.error().to_json_text();
    co_return;
  }
  // Takes at most 10 events and stops early when the stream ends.
  for (int i = 0; i < 10; ++i) {
    auto next = co_await started->next();
    if (!next) break;
    sink += next->to_json_text();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::optional<json::object> variables;
  // The query ends at the marker, which is 12 characters long. Whatever follows is parsed as JSON
  // and used only if it is an object. The marker and the rest are cut from the query either way.
  if (const auto at = input.find("\n#variables\n"); at != std::string::npos) {
    boost::system::error_code ec;
    json::value v = json::parse(std::string_view(input).substr(at + 12), ec);
    if (!ec && v.is_object()) variables = std::move(v.get_object());
    input.resize(at);
  }
  std::string sink;
  asio::io_context io;
  // The coroutine writes to `sink` by reference. This is valid because io.run() returns only after
  // it has finished, before `sink` goes out of scope.
  asio::co_spawn(io, run(std::move(input), std::move(variables), sink), asio::detached);
  io.run();
  return 0;
}
