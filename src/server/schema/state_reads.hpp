// StateReads: the `state` fields of one operation, read together. The fields resolved
// before any of them waits, with the same time limit, go to the scales manager as one
// GetStates message instead of one exchange each, and one timer ends, at their common
// deadline, the wait of those still waiting. Each field still gets exactly its own
// answer.
//
// Used from the operation's resolvers and their awaitables only, which the engine runs
// one at a time (on the operation's strand).
#pragma once

#include "actor/address.hpp"
#include "report/report.hpp"
#include "runtime/timeout.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/scales_state.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tovrin::server::schema {

using StateResult = Result<std::optional<ScalesState>, Report<ScalesStateError>>;

class StateReads {
 public:
  StateReads() = default;
  // A copy (the context cloned for another operation) starts with nothing lined up.
  StateReads(const StateReads&) : StateReads() {}
  StateReads& operator=(const StateReads&) { return *this; }
  ~StateReads();

  // Lines up the state of `id` at once; the awaitable sends everything lined up (when
  // no field has yet), so that every read is under way as soon as the first field
  // waits, and waits for this one until `timeout_ms` after the first read with that
  // limit was lined up. `this` must outlive the awaitable.
  boost::asio::awaitable<StateResult> read(const actor::Address<scales::ScalesManager>& manager, const config::Uuid& id,
                                           std::int64_t timeout_ms);

  struct Batch;

  // Sends every batch lined up and not sent yet.
  void send_open(const boost::asio::any_io_executor& executor);

 private:
  // The batches not sent yet, one per time limit.
  std::vector<std::shared_ptr<Batch>> open_;
};

}  // namespace tovrin::server::schema
