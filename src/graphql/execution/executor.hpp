// Execution of one operation against a schema: the resolvers run, their values are
// completed against the selection sets, errors are collected with their locations and
// paths, and nulls pass up to the nearest nullable parent.
//
// Resolvers that answer at once cost no coroutine. Those that answer later run
// concurrently with the other later fields of the same object and entries of the same
// list, on one strand per execution (so resolvers and the engine never race); results
// stay in document order. Root fields of a mutation run one after another. Cancelling
// the awaiting coroutine cancels every resolver still running.
#pragma once

#include "graphql/error.hpp"
#include "graphql/execution/budget.hpp"
#include "graphql/language/ast.hpp"
#include "graphql/schema/input_coercion.hpp"
#include "graphql/schema/schema.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace tovrin::graphql::execution {

struct ExecutionResult {
  // The data; null when a non-null root field failed. Absent when nothing was executed.
  std::optional<boost::json::value> data;
  std::vector<GraphQLError> errors;
};

// Executes a query or mutation `operation` of `document` (already validated, variables
// already coerced). Every argument must outlive the returned awaitable. The data is
// allocated from `storage` (default: the global heap). The operation spends `budget`
// (default: a budget of its own with the default limits).
boost::asio::awaitable<ExecutionResult> execute(const Schema& schema, const ast::Document& document,
                                                const ast::OperationDefinition& operation,
                                                const VariableValues& variables, const RequestContext& context,
                                                boost::json::storage_ptr storage = {}, Budget* budget = nullptr);

// The response stream of a subscription operation: one result per event of the root
// field's source stream, each within a budget of its own. Destroying it drops the source stream.
class SubscriptionStream {
 public:
  SubscriptionStream(SubscriptionStream&&) noexcept;
  SubscriptionStream& operator=(SubscriptionStream&&) noexcept;
  ~SubscriptionStream();

  // The next result, or none when the source stream has ended. One call at a time.
  boost::asio::awaitable<std::optional<ExecutionResult>> next();

  struct State;
  explicit SubscriptionStream(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

// Starts a subscription: coerces the root field's arguments and builds its source stream.
// A failure (an argument error, the resolver's refusal) comes back as a result with
// errors and no data. The references must outlive the stream.
boost::asio::awaitable<Result<SubscriptionStream, ExecutionResult>> subscribe(
    const Schema& schema, const ast::Document& document, const ast::OperationDefinition& operation,
    const VariableValues& variables, const RequestContext& context);

}  // namespace tovrin::graphql::execution
