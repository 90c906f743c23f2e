// The application side of a field: what a resolver receives and what it returns.
#pragma once

#include "graphql/schema/resolved_value.hpp"
#include "report/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace tovrin::graphql {

struct InputValueDefinition;

// The message of a failed field; it becomes the GraphQL error of that field.
struct FieldError {
  std::string message;
};

using FieldResult = Result<ResolvedValue, FieldError>;

// The coerced arguments of one field, in the order the field declares them. An argument
// that was left out and has no default is absent; one given as null is present and null.
class Arguments {
 public:
  Arguments() = default;
  Arguments(const std::vector<InputValueDefinition>* definitions, std::vector<std::optional<boost::json::value>> values)
      : definitions_(definitions), values_(std::move(values)) {}

  // The argument's value, or null when it is absent or unknown.
  const boost::json::value* find(std::string_view name) const;
  const boost::json::value& get(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  std::size_t size() const { return values_.size(); }

 private:
  const std::vector<InputValueDefinition>* definitions_ = nullptr;
  std::vector<std::optional<boost::json::value>> values_;
};

// The application's per-request value (for example the server's GraphQLContext), handed
// to every resolver. Type-erased; `get<T>()` gives it back when it is a T.
class RequestContext {
 public:
  RequestContext() = default;
  template <class T>
  explicit RequestContext(std::shared_ptr<T> value) : value_(std::move(value)), type_(&typeid(T)) {}
  template <class T>
  static RequestContext make(T value) {
    return RequestContext(std::make_shared<T>(std::move(value)));
  }

  template <class T>
  T* get() const {
    return type_ != nullptr && *type_ == typeid(T) ? static_cast<T*>(value_.get()) : nullptr;
  }
  bool empty() const { return value_ == nullptr; }

 private:
  std::shared_ptr<void> value_;
  const std::type_info* type_ = nullptr;
};

class ObjectType;
class Schema;
struct FieldDefinition;

// What a resolver sees of one field being resolved.
struct FieldParams {
  const ResolvedValue& parent;  // the object value (Kind::Object), or null at a root without one
  const Arguments& args;
  const RequestContext& context;
  const FieldDefinition& field;
  const ObjectType& parent_type;
  const Schema& schema;
};

// A resolver's answer: ready now (a value or an error), or later (an awaitable). Ready
// answers cost no coroutine; the engine resolves the later ones of one object, and of one
// list, concurrently. The awaitable may refer to the parent object, the arguments and
// the context: all three outlive it.
//
// A later answer may be marked started: its work is under way already and goes on
// whether or not anybody awaits it, and the value it gives completes at once. The engine
// awaits such answers of one object or list one after another (which costs no time, as
// they all proceed anyway) instead of running each as a task of its own.
class FieldOutcome {
 public:
  using Later = boost::asio::awaitable<FieldResult>;
  struct StartedTag {};

  FieldOutcome(ResolvedValue v) : v_(std::in_place_index<0>, std::move(v)) {}  // NOLINT
  FieldOutcome(FieldError e) : v_(std::in_place_index<1>, std::move(e)) {}     // NOLINT
  FieldOutcome(FieldResult r)                                                   // NOLINT
      : v_(r.ok() ? Storage(std::in_place_index<0>, std::move(r).value())
                  : Storage(std::in_place_index<1>, std::move(r).error())) {}
  FieldOutcome(Later later) : v_(std::in_place_index<2>, std::move(later)) {}  // NOLINT
  FieldOutcome(Later later, StartedTag) : v_(std::in_place_index<2>, std::move(later)), started_(true) {}

  bool is_later() const { return v_.index() == 2; }
  bool is_started() const { return started_; }
  bool is_error() const { return v_.index() == 1; }
  ResolvedValue& value() { return std::get<0>(v_); }
  FieldError& error() { return std::get<1>(v_); }
  Later& later() { return std::get<2>(v_); }

 private:
  using Storage = std::variant<ResolvedValue, FieldError, Later>;
  Storage v_;
  bool started_ = false;
};

// What a resolver returns to mark its awaitable as started (see FieldOutcome).
template <class A>
struct Started {
  A op;
};
template <class A>
Started(A) -> Started<A>;

using Resolver = std::function<FieldOutcome(const FieldParams&)>;

// The source stream of one subscription. `next()` waits for the next item: a value
// (possibly null), an error item, or none when the stream has ended. Destroying the
// stream, or cancelling a pending `next()`, drops it at once.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual boost::asio::awaitable<std::optional<FieldResult>> next() = 0;
};
using EventStream = std::unique_ptr<EventSource>;

// The resolver of a subscription root field: builds the stream, or refuses with a message.
using StreamResolver =
    std::function<boost::asio::awaitable<Result<EventStream, FieldError>>(const FieldParams&)>;

}  // namespace tovrin::graphql
