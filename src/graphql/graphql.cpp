/*
 * Turns a Request into responses. get_ready runs the steps that can refuse a request: it takes the
 * parsed and validated document from the cache, chooses the operation and coerces the variables,
 * and any failure becomes a Response marked refused. Engine::execute runs a query or mutation
 * once, into a JSON arena that the Response keeps alive. Engine::subscribe packs the ready request
 * into a ResponseStream::State, and next() then drives it event by event for a subscription, or
 * once for any other operation. A response serializes as an object with errors before data, and a
 * batch as a JSON array of those objects.
 */
#include "graphql/graphql.hpp"

#include "graphql/execution/json_writer.hpp"
#include "graphql/execution/variables.hpp"

#include <boost/json/monotonic_resource.hpp>

namespace tovrin::graphql {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

// The first block of a response's arena; most responses fit in it.
constexpr std::size_t kFirstArenaBlock = 16 * 1024;
// Sent when execute() meets a subscription; subscribe() is the entry point that serves them.
constexpr std::string_view kSubscriptionRefused = "Subscription operations are only served over WebSocket";

// A refused response never has data, so its JSON holds only errors; the flag lets the HTTP
// transport answer 400.
Response refused(std::vector<GraphQLError> errors) {
  Response r;
  r.errors = std::move(errors);
  r.refused = true;
  return r;
}

// An executed result keeps refused false even when it carries errors, so field errors never turn
// into a 400.
Response from_result(execution::ExecutionResult result) {
  Response r;
  r.data = std::move(result.data);
  r.errors = std::move(result.errors);
  return r;
}

// Everything that can refuse a request before execution.
struct Ready {
  // Holds the cached document alive; `operation` points into that document, so the pointer is
  // valid only while `prepared` is held.
  std::shared_ptr<const PreparedDocument> prepared;
  const ast::OperationDefinition* operation = nullptr;
  VariableValues variables;
};

// The steps run in dependency order: choosing an operation needs the document's definitions, and
// coercion needs that operation's variable definitions. The first failure returns at once and
// skips the later steps.
Result<Ready, Response> get_ready(const Schema& schema, DocumentCache& cache, const Request& request) {
  Ready ready;
  ready.prepared = cache.get(request.query, schema);
  if (!ready.prepared->ok()) return fail(refused(ready.prepared->errors));
  std::optional<std::string_view> name;
  if (request.operation_name) name = *request.operation_name;
  auto op = execution::get_operation(*ready.prepared->document, name);
  if (!op) return fail(refused({std::move(op).error()}));
  ready.operation = op.value();
  // Absent variables are passed as a null pointer, which coerce_variables accepts.
  const json::object* variables = request.variables ? &*request.variables : nullptr;
  auto coerced = execution::coerce_variables(schema, *ready.operation, variables);
  if (!coerced) return fail(refused(std::move(coerced).error()));
  ready.variables = std::move(coerced).value();
  return ready;
}

}  // namespace

json::value Response::to_json() const {
  json::object out;
  if (!errors.empty()) out.emplace("errors", graphql::to_json(errors));
  if (data) out.emplace("data", *data);
  return out;
}

std::string Response::to_json_text() const {
  std::string out;
  out.reserve(4096);
  out += '{';
  // Tracks whether a comma is needed: errors and data give {"errors":[...],"data":...}, data alone
  // gives {"data":...}, and neither gives {}.
  bool first = true;
  if (!errors.empty()) {
    out += "\"errors\":";
    write_json(graphql::to_json(errors), out);
    first = false;
  }
  if (data) {
    if (!first) out += ',';
    out += "\"data\":";
    write_json(*data, out);
  }
  out += '}';
  return out;
}

// Two responses give [{...},{...}]; an empty batch gives [].
std::string batch_to_json_text(const std::vector<Response>& responses) {
  std::string out = "[";
  for (std::size_t i = 0; i < responses.size(); ++i) {
    if (i > 0) out += ',';
    out += responses[i].to_json_text();
  }
  out += ']';
  return out;
}

struct ResponseStream::State {
  std::shared_ptr<const Schema> schema;
  Ready ready;
  RequestContext context;
  bool done = false;
  // Refers to everything above, so it is declared (and destroyed) last.
  std::optional<execution::SubscriptionStream> subscription;
};

ResponseStream::ResponseStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
ResponseStream::ResponseStream(ResponseStream&&) noexcept = default;
ResponseStream& ResponseStream::operator=(ResponseStream&&) noexcept = default;
ResponseStream::~ResponseStream() = default;

// Ends the stream for a moved-from stream or after the end was reached. One call at a time,
// because calls share `st`.
asio::awaitable<std::optional<Response>> ResponseStream::next() {
  if (!state_ || state_->done) co_return std::nullopt;
  State& st = *state_;
  if (st.subscription) {
    auto result = co_await st.subscription->next();
    if (!result) {
      st.done = true;
      // Destroying the subscription ends it as soon as its events run out, not when the stream is
      // destroyed.
      st.subscription.reset();
      co_return std::nullopt;
    }
    co_return from_result(std::move(*result));
  }
  // Set before awaiting, so a query or mutation yields exactly one response and any later call
  // ends the stream.
  st.done = true;
  auto result = co_await execution::execute(*st.schema, *st.ready.prepared->document, *st.ready.operation,
                                            st.ready.variables, st.context);
  co_return from_result(std::move(result));
}

// The cache parses with the token limit from `limits`, so oversized documents are refused while
// parsing.
Engine::Engine(std::shared_ptr<const Schema> schema, std::size_t cache_capacity, OperationLimits limits)
    : schema_(std::move(schema)), limits_(limits), cache_(cache_capacity, ParseOptions{.max_tokens = limits.max_tokens}) {}

asio::awaitable<Response> Engine::execute(Request request, RequestContext context, Budget* budget) const {
  auto ready = get_ready(*schema_, cache_, request);
  if (!ready) co_return std::move(ready).error();
  // Refused with the location of the operation keyword, before any resolver runs.
  if (ready->operation->operation == ast::OperationType::Subscription) {
    co_return refused({GraphQLError{std::string(kSubscriptionRefused), {ready->operation->location}, {}}});
  }
  // The response's values live in one arena, held by the response.
  auto arena = std::make_shared<json::monotonic_resource>(kFirstArenaBlock);
  // A storage_ptr built from a raw memory_resource pointer does not own it; `response.arena` keeps
  // the arena alive below.
  json::storage_ptr storage(arena.get());
  // Used only when the caller passes no budget; it lives in the coroutine frame, so it outlasts
  // the awaited execution.
  Budget own(limits_);
  auto result = co_await execution::execute(*schema_, *ready->prepared->document, *ready->operation,
                                            ready->variables, context, std::move(storage),
                                            budget != nullptr ? budget : &own);
  Response response = from_result(std::move(result));
  response.arena = std::move(arena);
  co_return response;
}

asio::awaitable<Result<ResponseStream, Response>> Engine::subscribe(Request request, RequestContext context) const {
  auto ready = get_ready(*schema_, cache_, request);
  if (!ready) co_return fail(std::move(ready).error());
  auto state = std::make_unique<ResponseStream::State>();
  state->schema = schema_;
  state->ready = std::move(ready).value();
  state->context = std::move(context);
  // Only a subscription is started here. Other operations leave `subscription` empty, and next()
  // executes them on its first call.
  if (state->ready.operation->operation == ast::OperationType::Subscription) {
    auto started = co_await execution::subscribe(*schema_, *state->ready.prepared->document, *state->ready.operation,
                                                 state->ready.variables, state->context);
    // A subscription that fails to start becomes a response that is not refused: it has errors and
    // no data.
    if (!started) co_return fail(from_result(std::move(started).error()));
    state->subscription.emplace(std::move(started).value());
  }
  co_return ResponseStream(std::move(state));
}

}  // namespace tovrin::graphql
