#include "graphql/execution/executor.hpp"

#include "graphql/execution/path.hpp"
#include "graphql/execution/plan.hpp"
#include "graphql/schema/builtin_scalars.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <exception>
#include <utility>

namespace tovrin::graphql::execution {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::string_view kInternalError = "Internal error";

// A completed value for one position of the response; none when the position is
// non-null and could not be completed, so that its parent becomes null instead.
using Slot = std::optional<json::value>;

struct Completion {
  Slot ready;
  asio::awaitable<Slot> later;

  bool is_later() const { return later.valid(); }
  static Completion of(json::value v) { return Completion{Slot(std::move(v)), {}}; }
  static Completion propagate() { return Completion{}; }
  static Completion of(asio::awaitable<Slot> op) { return Completion{std::nullopt, std::move(op)}; }
};

bool is_cancellation(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const boost::system::system_error& se) {
    return se.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

std::string field_label(const ObjectType& type, const CollectedField& cf) {
  return type.name() + "." + std::string(cf.node().name);
}

class Exec {
 public:
  Exec(Plan& plan, const RequestContext& context, json::storage_ptr storage, asio::any_io_executor base)
      : plan_(plan), context_(context), storage_(std::move(storage)), base_(std::move(base)) {}

  std::vector<GraphQLError> take_errors() { return std::move(errors_); }
  Slot null_slot(bool non_null) const { return non_null ? Slot() : Slot(json::value(storage_)); }
  const json::storage_ptr& storage() const { return storage_; }

  Completion execute_fields(const ObjectType& type, const ResolvedValue& object, CollectedFields& fields,
                            const PathNode* path, bool non_null) {
    json::object out(storage_);
    out.reserve(fields.size());
    std::vector<std::pair<std::size_t, asio::awaitable<Slot>>> pending;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      CollectedField& cf = fields[i];
      const PathNode node = PathNode::field(path, cf.response_name);
      Completion c = execute_field(type, object, cf, node);
      if (c.is_later()) {
        out.emplace(cf.response_name, nullptr);
        pending.emplace_back(i, std::move(c.later));
      } else if (!c.ready) {
        return null_for(non_null);  // fields not started yet are dropped
      } else {
        out.emplace(cf.response_name, std::move(*c.ready));
      }
    }
    if (pending.empty()) return Completion::of(json::value(std::move(out)));
    return Completion::of(later_container(json::value(std::move(out)), std::move(pending), non_null));
  }

  // Root fields of a mutation: each one complete before the next one starts.
  asio::awaitable<Slot> execute_serially(const ObjectType& type, CollectedFields& fields) {
    json::object out(storage_);
    out.reserve(fields.size());
    const ResolvedValue root;
    for (CollectedField& cf : fields) {
      const PathNode node = PathNode::field(nullptr, cf.response_name);
      Completion c = execute_field(type, root, cf, node);
      Slot slot = std::move(c.ready);
      if (c.is_later()) slot = co_await std::move(c.later);
      if (!slot) co_return std::nullopt;
      out.emplace(cf.response_name, std::move(*slot));
    }
    co_return json::value(std::move(out));
  }

  Completion execute_field(const ObjectType& type, const ResolvedValue& object, CollectedField& cf,
                           const PathNode& path) {
    const FieldDefinition* def = cf.definition;
    if (def == nullptr) {
      add_error("Field `" + std::string(cf.node().name) + "` not found on type `" + type.name() + "`", cf, &path);
      return Completion::of(json::value(storage_));
    }
    if (def->meta && def->name == "__typename") {
      return Completion::of(json::value(json::string(type.name(), storage_)));
    }
    const Arguments* args = plan_.arguments(cf);
    if (args == nullptr) {
      add_error(*cf.argument_error, cf, &path);
      return null_for(def->type.is_non_null());
    }
    if (!def->resolver) {
      add_error("Field `" + def->name + "` not found on type `" + type.name() + "`", cf, &path);
      return null_for(def->type.is_non_null());
    }
    const FieldParams params{object, *args, context_, *def, type, plan_.schema()};
    std::optional<FieldOutcome> outcome;
    try {
      outcome.emplace(def->resolver(params));
    } catch (const std::exception&) {
      add_error(std::string(kInternalError), cf, &path);
      return null_for(def->type.is_non_null());
    }
    if (outcome->is_later()) {
      return Completion::of(later_field(def->type, type, cf, std::move(outcome->later()), object, to_path(&path)));
    }
    if (outcome->is_error()) {
      add_error(std::move(outcome->error().message), cf, &path);
      return null_for(def->type.is_non_null());
    }
    return complete_value(def->type, type, cf, std::move(outcome->value()), path);
  }

  Completion complete_value(const TypeRef& type, const ObjectType& parent_type, CollectedField& cf,
                            ResolvedValue value, const PathNode& path) {
    const bool non_null = type.is_non_null();
    if (value.is_null()) {
      if (non_null) {
        add_error("Cannot return null for non-nullable field " + field_label(parent_type, cf) + ".", cf, &path);
        return Completion::propagate();
      }
      return Completion::of(json::value(storage_));
    }
    const TypeRef t = type.nullable();
    if (t.is_list()) {
      if (value.kind() != ResolvedValue::Kind::List) {
        add_error("Expected Iterable, but did not find one for field \"" + field_label(parent_type, cf) + "\".", cf,
                  &path);
        return null_for(non_null);
      }
      ResolvedValue::List& list = value.list();
      const TypeRef item_type = t.of_type();
      json::array out(storage_);
      out.resize(list.size());
      std::vector<std::pair<std::size_t, asio::awaitable<Slot>>> pending;
      for (std::size_t i = 0; i < list.size(); ++i) {
        const PathNode node = PathNode::entry(&path, i);
        Completion c = complete_value(item_type, parent_type, cf, std::move(list[i]), node);
        if (c.is_later()) {
          pending.emplace_back(i, std::move(c.later));
        } else if (!c.ready) {
          return null_for(non_null);
        } else {
          out[i] = std::move(*c.ready);
        }
      }
      if (pending.empty()) return Completion::of(json::value(std::move(out)));
      return Completion::of(later_container(json::value(std::move(out)), std::move(pending), non_null));
    }
    const NamedType& named = t.named_type();
    switch (named.kind()) {
      case TypeKind::Scalar: {
        const auto& scalar = static_cast<const ScalarType&>(named);
        auto serialized = scalar.is_builtin() ? serialize_builtin(scalar.builtin(), value, storage_)
                                              : scalar.serialize(value);
        if (!serialized) {
          add_error(std::move(serialized).error(), cf, &path);
          return null_for(non_null);
        }
        return Completion::of(std::move(serialized).value());
      }
      case TypeKind::Enum: {
        const auto& e = static_cast<const EnumType&>(named);
        const bool text = value.kind() == ResolvedValue::Kind::String || value.kind() == ResolvedValue::Kind::StringView;
        const EnumValueDefinition* v = text ? e.find_value(value.text()) : nullptr;
        if (v == nullptr) {
          add_error("Enum \"" + e.name() + "\" cannot represent value: " +
                        (text ? "\"" + std::string(value.text()) + "\"" : std::string("a non-string value")),
                    cf, &path);
          return null_for(non_null);
        }
        return Completion::of(json::value(json::string(v->name, storage_)));
      }
      case TypeKind::Object:
      case TypeKind::Union: {
        if (value.kind() != ResolvedValue::Kind::Object) {
          add_error("Expected value of type \"" + named.name() + "\" for field \"" + field_label(parent_type, cf) +
                        "\".",
                    cf, &path);
          return null_for(non_null);
        }
        const ObjectType* object_type = named.as_object();
        if (const UnionType* u = named.as_union()) {
          const ObjectRef& ref = value.object();
          const ObjectType* known = ref.type;
          if (known == nullptr) {
            ResolvedMember member = u->resolve_type(ref.pointer.get());
            if (member.type == nullptr) {
              add_error("Abstract type \"" + u->name() + "\" must resolve to an Object type at runtime for field \"" +
                            field_label(parent_type, cf) + "\".",
                        cf, &path);
              return null_for(non_null);
            }
            known = member.type;
            value = ResolvedValue(ObjectRef{std::shared_ptr<const void>(ref.pointer, member.object), member.type});
          }
          if (!u->has_member(*known)) {
            add_error("Runtime Object type \"" + known->name() + "\" is not a possible type for \"" + u->name() + "\".",
                      cf, &path);
            return null_for(non_null);
          }
          object_type = known;
        }
        CollectedFields& fields = plan_.sub_fields(cf, *object_type);
        return execute_fields(*object_type, value, fields, &path, non_null);
      }
      default:
        add_error("Type \"" + named.name() + "\" cannot be completed", cf, &path);
        return null_for(non_null);
    }
  }

  void add_error(std::string message, const CollectedField& cf, const PathNode* path) {
    errors_.push_back(GraphQLError{std::move(message), {cf.node().location}, to_path(path)});
  }

  // The executor that every concurrently running task of this execution uses.
  const asio::strand<asio::any_io_executor>& strand() {
    if (!strand_) strand_.emplace(asio::make_strand(base_));
    return *strand_;
  }

 private:
  Completion null_for(bool non_null) const {
    return non_null ? Completion::propagate() : Completion::of(json::value(storage_));
  }

  asio::awaitable<Slot> later_field(TypeRef type, const ObjectType& parent_type, CollectedField& cf,
                                    FieldOutcome::Later op, [[maybe_unused]] ResolvedValue parent,
                                    std::vector<PathSegment> path) {  // `parent` keeps the object alive
    std::optional<FieldResult> result;
    std::exception_ptr failure;
    try {
      result.emplace(co_await std::move(op));
    } catch (...) {
      failure = std::current_exception();
    }
    const PathNode node = PathNode::from(path);
    if (failure) {
      if (is_cancellation(failure)) std::rethrow_exception(failure);
      add_error(std::string(kInternalError), cf, &node);
      co_return null_slot(type.is_non_null());
    }
    if (!result->ok()) {
      add_error(std::move(result->error().message), cf, &node);
      co_return null_slot(type.is_non_null());
    }
    Completion c = complete_value(type, parent_type, cf, std::move(*result).value(), node);
    if (c.is_later()) co_return co_await std::move(c.later);
    co_return std::move(c.ready);
  }

  // An object or a list whose entries are partly still to come.
  asio::awaitable<Slot> later_container(json::value container,
                                        std::vector<std::pair<std::size_t, asio::awaitable<Slot>>> pending,
                                        bool non_null) {
    std::vector<asio::awaitable<Slot>> ops;
    ops.reserve(pending.size());
    for (auto& p : pending) ops.push_back(std::move(p.second));
    std::vector<Slot> slots = co_await join(std::move(ops));
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) co_return null_slot(non_null);
      const std::size_t at = pending[i].first;
      if (container.is_object()) {
        (container.get_object().begin() + static_cast<std::ptrdiff_t>(at))->value() = std::move(*slots[i]);
      } else {
        container.get_array()[at] = std::move(*slots[i]);
      }
    }
    co_return std::move(container);
  }

  asio::awaitable<std::vector<Slot>> join(std::vector<asio::awaitable<Slot>> ops) {
    std::vector<Slot> out;
    if (ops.size() == 1) {
      out.push_back(co_await std::move(ops.front()));
      co_return out;
    }
    using Op = decltype(asio::co_spawn(std::declval<const asio::strand<asio::any_io_executor>&>(),
                                       std::declval<asio::awaitable<Slot>>(), asio::deferred));
    std::vector<Op> spawned;
    spawned.reserve(ops.size());
    for (auto& op : ops) spawned.push_back(asio::co_spawn(strand(), std::move(op), asio::deferred));
    auto group = asio::experimental::make_parallel_group(std::move(spawned));
    auto [order, exceptions, slots] =
        co_await group.async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
    (void)order;
    for (const std::exception_ptr& e : exceptions) {
      if (e) std::rethrow_exception(e);
    }
    co_return std::move(slots);
  }


  Plan& plan_;
  const RequestContext& context_;
  json::storage_ptr storage_;
  asio::any_io_executor base_;
  std::optional<asio::strand<asio::any_io_executor>> strand_;
  std::vector<GraphQLError> errors_;
};

}  // namespace

asio::awaitable<ExecutionResult> execute(const Schema& schema, const ast::Document& document,
                                         const ast::OperationDefinition& operation, const VariableValues& variables,
                                         const RequestContext& context, json::storage_ptr storage) {
  Plan plan(schema, document, operation, variables);
  Exec exec(plan, context, std::move(storage), co_await asio::this_coro::executor);
  ExecutionResult result;
  const ObjectType* root = operation.operation == ast::OperationType::Mutation ? schema.mutation_type()
                                                                                : &schema.query_type();
  if (root == nullptr || operation.operation == ast::OperationType::Subscription) {
    result.errors.push_back(GraphQLError{"Schema is not configured to execute " +
                                             std::string(ast::to_string(operation.operation)) + " operation.",
                                         {operation.location}, {}});
    co_return result;
  }
  CollectedFields& fields = plan.root_fields(*root);
  Slot slot;
  if (operation.operation == ast::OperationType::Mutation) {
    slot = co_await exec.execute_serially(*root, fields);
  } else {
    Completion c = exec.execute_fields(*root, ResolvedValue(), fields, nullptr, true);
    slot = std::move(c.ready);
    if (c.is_later()) slot = co_await std::move(c.later);
  }
  result.data = slot ? std::move(*slot) : json::value(exec.storage());
  result.errors = exec.take_errors();
  co_return result;
}

}  // namespace tovrin::graphql::execution

namespace tovrin::graphql::execution {

struct SubscriptionStream::State {
  State(const Schema& s, const ast::Document& d, const ast::OperationDefinition& o, const VariableValues& v,
        const RequestContext& c)
      : schema(s), context(c), plan(s, d, o, v) {}

  const Schema& schema;
  const RequestContext& context;
  Plan plan;
  const ObjectType* root = nullptr;
  CollectedField* field = nullptr;
  EventStream source;
};

SubscriptionStream::SubscriptionStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
SubscriptionStream::SubscriptionStream(SubscriptionStream&&) noexcept = default;
SubscriptionStream& SubscriptionStream::operator=(SubscriptionStream&&) noexcept = default;
SubscriptionStream::~SubscriptionStream() = default;

asio::awaitable<std::optional<ExecutionResult>> SubscriptionStream::next() {
  if (!state_ || !state_->source) co_return std::nullopt;
  State& st = *state_;
  std::optional<FieldResult> item = co_await st.source->next();
  if (!item) {
    st.source.reset();
    co_return std::nullopt;
  }
  Exec exec(st.plan, st.context, {}, co_await asio::this_coro::executor);
  CollectedField& cf = *st.field;
  const PathNode node = PathNode::field(nullptr, cf.response_name);
  const TypeRef& type = cf.definition->type;
  Slot slot;
  if (!item->ok()) {
    exec.add_error(std::move(item->error().message), cf, &node);
    slot = exec.null_slot(type.is_non_null());
  } else {
    Completion c = exec.complete_value(type, *st.root, cf, std::move(*item).value(), node);
    slot = std::move(c.ready);
    if (c.is_later()) slot = co_await std::move(c.later);
  }
  ExecutionResult result;
  if (slot) {
    json::object data;
    data.emplace(cf.response_name, std::move(*slot));
    result.data = json::value(std::move(data));
  } else {
    result.data = json::value();
  }
  result.errors = exec.take_errors();
  co_return result;
}

asio::awaitable<Result<SubscriptionStream, ExecutionResult>> subscribe(const Schema& schema,
                                                                       const ast::Document& document,
                                                                       const ast::OperationDefinition& operation,
                                                                       const VariableValues& variables,
                                                                       const RequestContext& context) {
  auto refuse = [](std::string message, SourceLocation location, std::vector<PathSegment> path) {
    ExecutionResult r;
    r.errors.push_back(GraphQLError{std::move(message), {location}, std::move(path)});
    return r;
  };
  auto state = std::make_unique<SubscriptionStream::State>(schema, document, operation, variables, context);
  const ObjectType* root = schema.subscription_type();
  if (root == nullptr || operation.operation != ast::OperationType::Subscription) {
    co_return fail(refuse("Schema is not configured to execute subscription operation.", operation.location, {}));
  }
  CollectedFields& fields = state->plan.root_fields(*root);
  if (fields.size() != 1) {
    co_return fail(refuse("Subscription must select only one top level field.", operation.location, {}));
  }
  CollectedField& cf = fields.front();
  std::vector<PathSegment> path{std::string(cf.response_name)};
  const FieldDefinition* def = cf.definition;
  if (def == nullptr || !def->stream_resolver) {
    co_return fail(refuse("Field `" + std::string(cf.node().name) + "` not found on type `" + root->name() + "`",
                          cf.node().location, std::move(path)));
  }
  const Arguments* args = state->plan.arguments(cf);
  if (args == nullptr) co_return fail(refuse(*cf.argument_error, cf.node().location, std::move(path)));
  const ResolvedValue root_value;
  const FieldParams params{root_value, *args, context, *def, *root, schema};
  std::optional<Result<EventStream, FieldError>> made;
  std::exception_ptr failure;
  try {
    made.emplace(co_await def->stream_resolver(params));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (is_cancellation(failure)) std::rethrow_exception(failure);
    co_return fail(refuse(std::string(kInternalError), cf.node().location, std::move(path)));
  }
  if (!made->ok()) co_return fail(refuse(std::move(made->error().message), cf.node().location, std::move(path)));
  if (!made->value()) co_return fail(refuse(std::string(kInternalError), cf.node().location, std::move(path)));
  state->root = root;
  state->field = &cf;
  state->source = std::move(*made).value();
  co_return SubscriptionStream(std::move(state));
}

}  // namespace tovrin::graphql::execution
