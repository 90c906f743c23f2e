/*
 * Runs a GraphQL query or mutation over a plan of collected fields, writing the response straight
 * into a JSON tree built as it goes, and runs a subscription one event at a time. Each field
 * either finishes at once or returns a Completion whose awaitable later writes into the same slot;
 * Pending gathers these and later_all awaits them in turn or side by side on a strand. A Budget
 * shared by the fields stops resolution once spent, and Status::Propagate climbs to the nearest
 * position that may be null, which becomes null. Errors collect in the Exec and are returned with
 * the data.
 */
#include "graphql/execution/executor.hpp"

#include "graphql/execution/path.hpp"
#include "graphql/execution/plan.hpp"
#include "graphql/schema/builtin_scalars.hpp"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tovrin::graphql::execution {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

// Every exception from a resolver, thrown at once or while awaited, is reported with this fixed
// message; the exception's own text is not put into the answer.
constexpr std::string_view kInternalError = "Internal error";

// How completing one position of the response went. The value itself is written in
// place, into the position's own JSON value.
enum class Status : std::uint8_t {
  Done,       // the value (possibly null) is written
  // Propagate writes nothing: the nearest enclosing position that may be null sets its own value
  // to null, and a failing non-null root makes the whole data null.
  Propagate,  // the position is non-null and could not be completed: its parent becomes null
};

// A completion that is either finished now or continues later (and then writes its
// value into the same place).
// A later one is started when all it waits for is under way already (see FieldOutcome).
struct Completion {
  Status status = Status::Done;
  // Valid only for a completion that continues later; its status field is then ignored, since the
  // awaitable returns the real status.
  asio::awaitable<Status> later;
  // True when the awaited work is already running, so it can be awaited in turn by one shared
  // coroutine instead of being spawned as a task of its own.
  bool started = false;

  bool is_later() const { return later.valid(); }
  static Completion done() { return Completion{Status::Done, {}, false}; }
  static Completion propagate() { return Completion{Status::Propagate, {}, false}; }
  static Completion of(asio::awaitable<Status> op, bool started = false) {
    return Completion{Status::Done, std::move(op), started};
  }
};

// Rethrows the stored exception to look at its type: only an operation_aborted system_error
// counts, and callers rethrow that one instead of reporting Internal error.
bool is_cancellation(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const boost::system::system_error& se) {
    return se.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

// Gives labels such as Query.user, using the field's own name from the document rather than its
// response name.
std::string field_label(const ObjectType& type, const CollectedField& cf) {
  return type.name() + "." + std::string(cf.node().name);
}

using Tasks = std::vector<asio::awaitable<Status>>;

// The entries of one object or list still to come: those that must run as tasks of
// their own, and the started ones, which can be awaited one after another.
struct Pending {
  Tasks tasks;
  Tasks in_turn;

  // A started completion goes to in_turn, any other to tasks; only the awaitable is kept.
  void add(Completion&& c) { (c.started ? in_turn : tasks).push_back(std::move(c.later)); }
  bool empty() const { return tasks.empty() && in_turn.empty(); }
};

// One execution's shared state: the plan, the budget, the collected errors and a strand made on
// first need. Its methods write values straight into JSON slots owned by the caller, so each slot
// must stay in place until the completion that writes it has finished.
class Exec {
 public:
  Exec(Plan& plan, const RequestContext& context, json::storage_ptr storage, asio::any_io_executor base,
       Budget& budget)
      : plan_(plan), context_(context), storage_(std::move(storage)), base_(std::move(base)), budget_(budget) {}

  std::vector<GraphQLError> take_errors() { return std::move(errors_); }
  const json::storage_ptr& storage() const { return storage_; }

  // Completes `fields` of `object` into `dest`, which becomes a JSON object.
  Completion execute_fields(const ObjectType& type, const ResolvedValue& object, CollectedFields& fields,
                            const PathNode* path, bool non_null, json::value& dest) {
    json::object& out = dest.emplace_object();
    // Reserving room for every field up front keeps the slot references taken below valid while
    // later fields are added, which pending completions rely on.
    out.reserve(fields.size());
    Pending pending;
    for (CollectedField& cf : fields) {
      // Each response name is inserted as null before its field runs, so the keys keep the
      // selection order even when their values arrive later.
      json::value& slot = out.emplace(cf.response_name, nullptr).first->value();
      const PathNode node = PathNode::field(path, cf.response_name);
      Completion c = execute_field(type, object, cf, node, slot);
      // Once the budget is spent the whole object is nulled, or propagates, instead of being left
      // half filled; completions gathered in pending are dropped with it.
      if (budget_.spent()) return null_for(non_null, dest);  // the rest lies past the budget
      if (c.is_later()) {
        pending.add(std::move(c));
      } else if (c.status == Status::Propagate) {
        return null_for(non_null, dest);  // fields not started yet are dropped
      }
    }
    if (pending.empty()) return Completion::done();
    return later_all(std::move(pending), non_null, dest);
  }

  // Root fields of a mutation: each one complete before the next one starts.
  asio::awaitable<Status> execute_serially(const ObjectType& type, CollectedFields& fields, json::value& dest) {
    json::object& out = dest.emplace_object();
    out.reserve(fields.size());
    // Mutation root fields resolve against an empty root value, as query roots do in execute.
    const ResolvedValue root;
    for (CollectedField& cf : fields) {
      json::value& slot = out.emplace(cf.response_name, nullptr).first->value();
      const PathNode node = PathNode::field(nullptr, cf.response_name);
      Completion c = execute_field(type, root, cf, node, slot);
      Status status = c.status;
      // Awaiting each field here, before the loop moves on, is what makes the root fields of a
      // mutation run one after another.
      if (c.is_later()) status = co_await std::move(c.later);
      if (status == Status::Propagate) {
        // A failed non-null root field nulls the mutation's data at once; the root fields after it
        // never run.
        dest = nullptr;
        co_return Status::Propagate;
      }
    }
    co_return Status::Done;
  }

  Completion execute_field(const ObjectType& type, const ResolvedValue& object, CollectedField& cf,
                           const PathNode& path, json::value& dest, bool charged = false) {
    const FieldDefinition* def = cf.definition;
    // after_yield passes charged as true, since the field was charged before it yielded.
    if (!charged) {
      switch (budget_.charge_field(cf.response_name)) {
        case Budget::Charge::Ok: break;
        // With the defaults this defers every 2,000th field. The path becomes a SavedPath because
        // the PathNode chain lives in the callers' stack frames, which are gone by the time the
        // awaitable runs.
        case Budget::Charge::Yield: return Completion::of(after_yield(type, object, cf, save_path(&path), dest));
        case Budget::Charge::Spent:
          // Only the first field past the budget carries the error; every later one is just
          // nulled.
          if (!budget_reported_) add_error(budget_.error(), cf, &path);
          budget_reported_ = true;
          // def may be null here, for a field the schema does not have; it then counts as
          // nullable.
          return null_for(def != nullptr && def->type.is_non_null(), dest);
      }
    }
    if (def == nullptr) {
      add_error("Field `" + std::string(cf.node().name) + "` not found on type `" + type.name() + "`", cf, &path);
      return Completion::done();
    }
    // __typename is answered from the parent's runtime type, with no resolver call.
    if (def->meta && def->name == "__typename") {
      dest.emplace_string().assign(type.name());
      return Completion::done();
    }
    // Arguments coerced ahead of time are reused; otherwise the plan supplies them, and a null
    // result is reported with the field's argument_error message.
    const Arguments* args = cf.arguments_ready && !cf.argument_error ? &cf.arguments : plan_.arguments(cf);
    if (args == nullptr) {
      add_error(*cf.argument_error, cf, &path);
      return null_for(def->type.is_non_null(), dest);
    }
    if (!def->resolver) {
      add_error("Field `" + def->name + "` not found on type `" + type.name() + "`", cf, &path);
      return null_for(def->type.is_non_null(), dest);
    }
    const FieldParams params{object, *args, context_, *def, type, plan_.schema()};
    std::optional<FieldOutcome> outcome;
    try {
      outcome.emplace(def->resolver(params));
    } catch (const std::exception&) {
      add_error(std::string(kInternalError), cf, &path);
      return null_for(def->type.is_non_null(), dest);
    }
    if (outcome->is_later()) {
      // is_started marks the completion, so that a parent can await it in turn rather than spawn
      // it as a task.
      return Completion::of(
          later_field(def->type, type, cf, std::move(outcome->later()), object, save_path(&path), dest),
          outcome->is_started());
    }
    if (outcome->is_error()) {
      add_error(std::move(outcome->error().message), cf, &path);
      return null_for(def->type.is_non_null(), dest);
    }
    return complete_value(def->type, type, cf, outcome->value(), path, dest);
  }

  // Completes `value` of `type` into `dest`. `value` may be consumed.
  Completion complete_value(const TypeRef& type, const ObjectType& parent_type, CollectedField& cf,
                            ResolvedValue& value, const PathNode& path, json::value& dest) {
    const bool non_null = type.is_non_null();
    if (value.is_null()) {
      if (non_null) {
        add_error("Cannot return null for non-nullable field " + field_label(parent_type, cf) + ".", cf, &path);
        return Completion::propagate();
      }
      dest = nullptr;
      return Completion::done();
    }
    // nullable() strips only the outer non-null: for [Int!]! the list is checked here, and each
    // entry is completed as Int! in complete_list.
    const TypeRef t = type.nullable();
    if (t.is_list()) return complete_list(t.of_type(), non_null, parent_type, cf, value, path, dest);
    const NamedType& named = t.named_type();
    switch (named.kind()) {
      case TypeKind::Scalar:
        return complete_scalar(static_cast<const ScalarType&>(named), non_null, cf, value, path, dest);
      case TypeKind::Enum:
        return complete_enum(static_cast<const EnumType&>(named), non_null, cf, value, path, dest);
      case TypeKind::Object:
      case TypeKind::Union: {
        if (value.kind() != ResolvedValue::Kind::Object) {
          add_error("Expected value of type \"" + named.name() + "\" for field \"" + field_label(parent_type, cf) +
                        "\".",
                    cf, &path);
          return null_for(non_null, dest);
        }
        const ObjectType* object_type = named.as_object();
        // For a union, resolve_abstract may replace value with the member's own object before the
        // sub-fields run.
        if (const UnionType* u = named.as_union()) object_type = resolve_abstract(*u, parent_type, cf, value, path);
        if (object_type == nullptr) return null_for(non_null, dest);
        // non_null is passed on, so a failure inside the object propagates past it when this
        // position may not be null.
        return execute_fields(*object_type, value, plan_.sub_fields(cf, *object_type), &path, non_null, dest);
      }
      default:
        add_error("Type \"" + named.name() + "\" cannot be completed", cf, &path);
        return null_for(non_null, dest);
    }
  }

  // Each entry in its own slot of the array that `dest` becomes, side by side where they wait.
  Completion complete_list(const TypeRef& item_type, bool non_null, const ObjectType& parent_type, CollectedField& cf,
                           ResolvedValue& value, const PathNode& path, json::value& dest) {
    if (value.kind() != ResolvedValue::Kind::List) {
      add_error("Expected Iterable, but did not find one for field \"" + field_label(parent_type, cf) + "\".", cf,
                &path);
      return null_for(non_null, dest);
    }
    ResolvedValue::List& list = value.list();
    json::array& out = dest.emplace_array();
    // The array is sized once, before any entry is completed, so the out[i] references handed to
    // pending entries stay valid.
    out.resize(list.size());
    Pending pending;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const PathNode node = PathNode::entry(&path, i);
      Completion c = complete_value(item_type, parent_type, cf, list[i], node, out[i]);
      // A spent budget nulls the whole list, as it does an object.
      if (budget_.spent()) return null_for(non_null, dest);
      if (c.is_later()) {
        pending.add(std::move(c));
      } else if (c.status == Status::Propagate) {
        return null_for(non_null, dest);
      }
    }
    if (pending.empty()) return Completion::done();
    return later_all(std::move(pending), non_null, dest);
  }

  Completion complete_scalar(const ScalarType& scalar, bool non_null, const CollectedField& cf,
                             const ResolvedValue& value, const PathNode& path, json::value& dest) {
    if (scalar.is_builtin()) {
      // Built-in scalars are written straight into dest; a returned message means the value could
      // not be represented.
      if (auto fault = serialize_builtin_into(scalar.builtin(), value, dest)) {
        add_error(std::move(*fault), cf, &path);
        return null_for(non_null, dest);
      }
    } else {
      // Custom scalars are given dest's storage to build their JSON value with.
      auto serialized = scalar.serialize(value, dest.storage());
      if (!serialized) {
        add_error(std::move(serialized).error(), cf, &path);
        return null_for(non_null, dest);
      }
      dest = std::move(serialized).value();
    }
    // Only a written value is charged; a value that fails to serialize costs nothing.
    charge_value(dest, cf, path);
    return Completion::done();
  }

  Completion complete_enum(const EnumType& e, bool non_null, const CollectedField& cf, const ResolvedValue& value,
                           const PathNode& path, json::value& dest) {
    // Only text can name an enum value: the integer 1, for example, fails with "a non-string
    // value".
    const bool text = value.kind() == ResolvedValue::Kind::String || value.kind() == ResolvedValue::Kind::StringView;
    const EnumValueDefinition* v = text ? e.find_value(value.text()) : nullptr;
    if (v == nullptr) {
      add_error("Enum \"" + e.name() + "\" cannot represent value: " +
                    (text ? "\"" + std::string(value.text()) + "\"" : std::string("a non-string value")),
                cf, &path);
      return null_for(non_null, dest);
    }
    dest.emplace_string().assign(v->name);
    charge_value(dest, cf, path);
    return Completion::done();
  }

  // The member of `u` that `value` is; `value` then points at that member's object.
  // Null, with the error added, when it is none.
  const ObjectType* resolve_abstract(const UnionType& u, const ObjectType& parent_type, const CollectedField& cf,
                                     ResolvedValue& value, const PathNode& path) {
    const ObjectRef& ref = value.object();
    const ObjectType* known = ref.type;
    if (known == nullptr) {
      // Without a type given by the resolver, the union picks the member from the raw pointer.
      ResolvedMember member = u.resolve_type(ref.pointer.get());
      if (member.type == nullptr) {
        add_error("Abstract type \"" + u.name() + "\" must resolve to an Object type at runtime for field \"" +
                      field_label(parent_type, cf) + "\".",
                  cf, &path);
        return nullptr;
      }
      known = member.type;
      // The aliasing constructor shares ownership of the original object while pointing at the
      // member's object, so the member stays alive as long as the original does.
      value = ResolvedValue(ObjectRef{std::shared_ptr<const void>(ref.pointer, member.object), member.type});
    }
    // Checked also for a type given by the resolver, not only for one the union resolved.
    if (!u.has_member(*known)) {
      add_error("Runtime Object type \"" + known->name() + "\" is not a possible type for \"" + u.name() + "\".", cf,
                &path);
      return nullptr;
    }
    return known;
  }

  // Counts a written value against the budget; the value that spends it carries the error.
  void charge_value(const json::value& value, const CollectedField& cf, const PathNode& path) {
    budget_.charge_value(value);
    // Shares budget_reported_ with execute_field, so one error is reported whichever of the two
    // spends the budget.
    if (!budget_.spent() || budget_reported_) return;
    add_error(budget_.error(), cf, &path);
    budget_reported_ = true;
  }

  void add_error(std::string message, const CollectedField& cf, const PathNode* path) {
    // The location is the field's place in the document; the path comes from the PathNode chain.
    errors_.push_back(GraphQLError{std::move(message), {cf.node().location}, to_path(path)});
  }

  // The executor that every concurrently running task of this execution uses.
  const asio::any_io_executor& strand() {
    if (!strand_) {
      // A connection's executor is a strand already: one more on top of it would only
      // add a queue and a lock to every step.
      const bool serial = base_.target<asio::strand<asio::any_io_executor>>() != nullptr ||
                          base_.target<asio::strand<asio::io_context::executor_type>>() != nullptr;
      // The strand is made on the first call and reused, so every task of this execution runs on
      // one serial executor.
      strand_.emplace(serial ? base_ : asio::any_io_executor(asio::make_strand(base_)));
    }
    return *strand_;
  }

  // Nulls dest only when the position may be null; otherwise writes nothing and hands Propagate to
  // the parent.
  static Completion null_for(bool non_null, json::value& dest) {
    if (non_null) return Completion::propagate();
    dest = nullptr;
    return Completion::done();
  }

 private:
  // Resolves the field after the other work queued on this thread has had its turn.
  asio::awaitable<Status> after_yield(const ObjectType& type, ResolvedValue object, CollectedField& cf,
                                      SavedPath path, json::value& dest) {
    // object and path are taken by value because the callers' frames are gone when this coroutine
    // resumes.
    co_await asio::post(strand(), asio::use_awaitable);
    const PathNode node = PathNode::from(path);
    Completion c = execute_field(type, object, cf, node, dest, /*charged=*/true);
    if (c.is_later()) co_return co_await std::move(c.later);
    co_return c.status;
  }

  asio::awaitable<Status> later_field(TypeRef type, const ObjectType& parent_type, CollectedField& cf,
                                      FieldOutcome::Later op, [[maybe_unused]] ResolvedValue parent,
                                      SavedPath path, json::value& dest) {  // `parent` keeps the object alive
    std::optional<FieldResult> result;
    std::exception_ptr failure;
    try {
      result.emplace(co_await std::move(op));
    } catch (...) {
      failure = std::current_exception();
    }
    const PathNode node = PathNode::from(path);
    if (failure) {
      // Cancellation is rethrown so it reaches the awaiting caller; any other failure becomes an
      // Internal error on this field.
      if (is_cancellation(failure)) std::rethrow_exception(failure);
      add_error(std::string(kInternalError), cf, &node);
      co_return null_for(type.is_non_null(), dest).status;
    }
    // A resolver error nulls the position, and its message is reported with this field's path.
    if (!result->ok()) {
      add_error(std::move(result->error().message), cf, &node);
      co_return null_for(type.is_non_null(), dest).status;
    }
    Completion c = complete_value(type, parent_type, cf, result->value(), node, dest);
    if (c.is_later()) co_return co_await std::move(c.later);
    co_return c.status;
  }

  // An object or a list whose entries are partly still to come; each entry writes
  // itself in place. Started entries are awaited in turn, by one coroutine; the rest
  // (and that coroutine, when there are both) run side by side.
  Completion later_all(Pending pending, bool non_null, json::value& dest) {
    // With only started entries, one coroutine awaits them in turn, and the completion itself is
    // marked started so that its parent can await it in turn too.
    if (pending.tasks.empty()) {
      return Completion::of(later_in_turn(std::move(pending.in_turn), non_null, &dest), true);
    }
    // With both kinds, the in-turn coroutine joins the tasks without a dest, so only the
    // container's own coroutine nulls dest, and only once.
    if (!pending.in_turn.empty()) pending.tasks.push_back(later_in_turn(std::move(pending.in_turn), false, nullptr));
    // A single task, such as one object field still waiting, is awaited directly instead of being
    // spawned.
    if (pending.tasks.size() == 1) return Completion::of(later_in_turn(std::move(pending.tasks), non_null, &dest));
    return Completion::of(later_container(std::move(pending.tasks), non_null, dest));
  }

  // Awaits `ops` one after another; also the common case of one entry still to come
  // (an object with one field that waits), which needs no task of its own. Without a
  // `dest`, a failed entry only makes the result Propagate, for the caller to settle.
  asio::awaitable<Status> later_in_turn(Tasks ops, bool non_null, json::value* dest) {
    bool propagate = false;
    for (auto& op : ops) {
      const Status status = co_await std::move(op);
      if (status == Status::Propagate) propagate = true;
    }
    // Every entry is awaited even after one has failed, so none is still running when dest is
    // nulled.
    if (!propagate) co_return Status::Done;
    if (dest == nullptr) co_return Status::Propagate;
    co_return null_for(non_null, *dest).status;
  }

  asio::awaitable<Status> later_container(Tasks pending, bool non_null, json::value& dest) {
    const std::vector<Status> statuses = co_await join(std::move(pending));
    for (Status s : statuses) {
      // Any failed entry nulls the container, once all entries have finished.
      if (s == Status::Propagate) co_return null_for(non_null, dest).status;
    }
    co_return Status::Done;
  }

  // Runs `ops` side by side on the execution's strand and waits for every one. Only a
  // caller that can be cancelled needs a cancellation signal per operation, which a
  // parallel group gives; for any other a shared count of the unfinished ones does.
  asio::awaitable<std::vector<Status>> join(Tasks ops) {
    // The slot is connected only when the awaiting caller can be cancelled, for example when it
    // was started with a cancellation signal.
    asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    if (cancellation.slot().is_connected()) co_return co_await join_cancellable(std::move(ops));
    // The shared Joined is held by every completion handler as well as by this frame.
    auto joined = std::make_shared<Joined>(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
      asio::co_spawn(strand(), std::move(ops[i]),
                     [joined, i](std::exception_ptr e, Status s) { joined->finish(i, std::move(e), s); });
    }
    co_await joined->wait();
    // The first exception is rethrown only after all operations have finished.
    if (joined->failure) std::rethrow_exception(joined->failure);
    co_return std::move(joined->statuses);
  }

  asio::awaitable<std::vector<Status>> join_cancellable(Tasks ops) {
    using Op = decltype(asio::co_spawn(std::declval<const asio::any_io_executor&>(),
                                       std::declval<asio::awaitable<Status>>(), asio::deferred));
    std::vector<Op> spawned;
    spawned.reserve(ops.size());
    // deferred makes each co_spawn an operation not yet started, which the parallel group launches
    // and can cancel.
    for (auto& op : ops) spawned.push_back(asio::co_spawn(strand(), std::move(op), asio::deferred));
    auto group = asio::experimental::make_parallel_group(std::move(spawned));
    auto [order, exceptions, statuses] =
        co_await group.async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
    (void)order;
    // Statuses and exceptions are indexed by the operations' own order; the first stored exception
    // is rethrown.
    for (const std::exception_ptr& e : exceptions) {
      if (e) std::rethrow_exception(e);
    }
    co_return std::move(statuses);
  }

  // The operations of one `join` that are still running, and the join waiting for them.
  struct Joined {
    // left counts the unfinished operations; it starts at n, for example 3 for a join of three.
    explicit Joined(std::size_t n) : statuses(n), left(n) {}

    void finish(std::size_t i, std::exception_ptr e, Status s) {
      std::unique_lock lock(mutex);
      statuses[i] = s;
      if (e && !failure) failure = std::move(e);
      // The waiter resumes only when the last operation finishes and wait() has already stored a
      // handler.
      if (--left != 0 || !waiter) return;
      auto h = std::move(*waiter);
      waiter.reset();
      lock.unlock();
      // The handler is dispatched after the lock is released, so it can resume the join without
      // blocking on mutex.
      asio::dispatch(std::move(h));
    }

    asio::awaitable<void> wait() {
      co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
          [this](auto handler) {
            std::unique_lock lock(mutex);
            // If every operation finished before wait() ran, no handler is stored and this one is
            // posted at once.
            if (left != 0) {
              waiter.emplace(std::move(handler));
              return;
            }
            lock.unlock();
            asio::post(std::move(handler));
          },
          asio::use_awaitable);
    }

    std::mutex mutex;
    std::vector<Status> statuses;
    std::size_t left;
    std::exception_ptr failure;
    // Set by wait() while operations remain; finish() takes it out under the mutex.
    std::optional<asio::any_completion_handler<void()>> waiter;
  };

  Plan& plan_;
  const RequestContext& context_;
  json::storage_ptr storage_;
  asio::any_io_executor base_;
  std::optional<asio::any_io_executor> strand_;
  std::vector<GraphQLError> errors_;
  Budget& budget_;
  // Set once any budget error is added; shared by field and value charges.
  bool budget_reported_ = false;
};

}  // namespace

asio::awaitable<ExecutionResult> execute(const Schema& schema, const ast::Document& document,
                                         const ast::OperationDefinition& operation, const VariableValues& variables,
                                         const RequestContext& context, json::storage_ptr storage, Budget* budget) {
  Plan plan(schema, document, operation, variables);
  // Used only when the caller passes no budget, so a batch can share one budget by passing it to
  // each execute.
  Budget own;
  Exec exec(plan, context, std::move(storage), co_await asio::this_coro::executor, budget != nullptr ? *budget : own);
  ExecutionResult result;
  const ObjectType* root = operation.operation == ast::OperationType::Mutation ? schema.mutation_type()
                                                                                : &schema.query_type();
  // Subscriptions are refused here and go through subscribe; a mutation needs a mutation type in
  // the schema.
  if (root == nullptr || operation.operation == ast::OperationType::Subscription) {
    result.errors.push_back(GraphQLError{"Schema is not configured to execute " +
                                             std::string(ast::to_string(operation.operation)) + " operation.",
                                         {operation.location}, {}});
    co_return result;
  }
  CollectedFields& fields = plan.root_fields(*root);
  // data is built on the execution's storage, so the slots written below use it too.
  json::value data(exec.storage());
  Status status = Status::Done;
  if (operation.operation == ast::OperationType::Mutation) {
    status = co_await exec.execute_serially(*root, fields, data);
  } else {
    // The root is passed as non-null, so a failing non-null root field propagates here and the
    // data becomes null.
    Completion c = exec.execute_fields(*root, ResolvedValue(), fields, nullptr, true, data);
    status = c.status;
    if (c.is_later()) status = co_await std::move(c.later);
  }
  if (status == Status::Propagate) data = nullptr;
  result.data = std::move(data);
  result.errors = exec.take_errors();
  co_return result;
}

}  // namespace tovrin::graphql::execution

namespace tovrin::graphql::execution {

// Kept behind a unique_ptr so its address, and the CollectedField pointer into its plan, stay
// fixed when the stream moves. schema and context are held by reference and must outlive the
// stream.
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
  // After the source has ended, or in a moved-from stream, every call returns nullopt.
  if (!state_ || !state_->source) co_return std::nullopt;
  State& st = *state_;
  std::optional<FieldResult> item = co_await st.source->next();
  if (!item) {
    // Dropping the source makes later calls return nullopt without awaiting it again.
    st.source.reset();
    co_return std::nullopt;
  }
  // Each event gets a fresh budget and default JSON storage, so events do not share limits.
  Budget budget;
  Exec exec(st.plan, st.context, {}, co_await asio::this_coro::executor, budget);
  CollectedField& cf = *st.field;
  const PathNode node = PathNode::field(nullptr, cf.response_name);
  const TypeRef& type = cf.definition->type;
  ExecutionResult result;
  json::value data(json::object{});
  // The event is completed into a one-key object named after the subscribed field, as a query's
  // root would be.
  json::value& slot = data.get_object().emplace(cf.response_name, nullptr).first->value();
  Status status = Status::Done;
  if (!item->ok()) {
    exec.add_error(std::move(item->error().message), cf, &node);
    status = Exec::null_for(type.is_non_null(), slot).status;
  } else {
    Completion c = exec.complete_value(type, *st.root, cf, item->value(), node, slot);
    status = c.status;
    if (c.is_later()) status = co_await std::move(c.later);
  }
  if (status == Status::Propagate) data = nullptr;
  result.data = std::move(data);
  result.errors = exec.take_errors();
  co_return result;
}

asio::awaitable<Result<SubscriptionStream, ExecutionResult>> subscribe(const Schema& schema,
                                                                       const ast::Document& document,
                                                                       const ast::OperationDefinition& operation,
                                                                       const VariableValues& variables,
                                                                       const RequestContext& context) {
  // Builds a result carrying one error for each refusal below.
  auto refuse = [](std::string message, SourceLocation location, std::vector<PathSegment> path) {
    ExecutionResult r;
    r.errors.push_back(GraphQLError{std::move(message), {location}, std::move(path)});
    return r;
  };
  // The state and its plan are built first because the root fields are collected from that plan.
  auto state = std::make_unique<SubscriptionStream::State>(schema, document, operation, variables, context);
  const ObjectType* root = schema.subscription_type();
  if (root == nullptr || operation.operation != ast::OperationType::Subscription) {
    co_return fail(refuse("Schema is not configured to execute subscription operation.", operation.location, {}));
  }
  CollectedFields& fields = state->plan.root_fields(*root);
  // Exactly one root field is allowed; a selection of two fields, for example, is refused.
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
  // A null argument set comes with argument_error, which is returned as the refusal.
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
    // Only cancellation leaves as an exception; any other failure becomes an Internal error
    // result.
    if (is_cancellation(failure)) std::rethrow_exception(failure);
    co_return fail(refuse(std::string(kInternalError), cf.node().location, std::move(path)));
  }
  if (!made->ok()) co_return fail(refuse(std::move(made->error().message), cf.node().location, std::move(path)));
  // A resolver that succeeded but returned an empty stream is reported as an Internal error.
  if (!made->value()) co_return fail(refuse(std::string(kInternalError), cf.node().location, std::move(path)));
  state->root = root;
  // The field pointer points into the plan held by state, which the stream now owns.
  state->field = &cf;
  state->source = std::move(*made).value();
  co_return SubscriptionStream(std::move(state));
}

}  // namespace tovrin::graphql::execution
