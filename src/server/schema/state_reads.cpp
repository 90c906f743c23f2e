#include "server/schema/state_reads.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>
#include <utility>

namespace tovrin::server::schema {

struct StateReads::Batch {
  Batch(actor::Address<scales::ScalesManager> m, std::int64_t timeout)
      : manager(std::move(m)), timeout_ms(timeout), deadline(Clock::now() + std::chrono::milliseconds(timeout)) {}

  // Sends the lined-up reads and sets the one timer of their deadline. The timer is
  // this batch's: it goes (and its wait is cancelled) with the last field's awaitable.
  void send(const asio::any_io_executor& executor) {
    sent = true;
    auto [to, from] = actor::answers<scales::ScalesStateResult>(ids.size());
    answers = std::move(from);
    scales::GetStates message{std::move(ids), std::move(to)};
    manager.tell(std::move(message));
    timer.emplace(executor, deadline);
    timer->async_wait([expire = answers.expiry()](boost::system::error_code ec) {
      if (!ec) expire();
    });
  }

  actor::Address<scales::ScalesManager> manager;
  std::int64_t timeout_ms;
  Clock::time_point deadline;
  std::vector<config::Uuid> ids;
  bool sent = false;
  scales::ScalesStatesReceiver answers;
  std::optional<asio::steady_timer> timer;
};

namespace {

asio::awaitable<StateResult> wait_for_state(StateReads& reads, std::shared_ptr<StateReads::Batch> batch,
                                            std::size_t index) {
  using E = ScalesStateError;
  if (!batch->sent) reads.send_open(co_await asio::this_coro::executor);
  // A virtual entry's state is there as soon as the manager has read the batch; a G&G
  // entry's comes from its device.
  auto received = co_await batch->answers.recv_unless_expired(index);
  if (!received) co_return fail(Report<E>(E::Timeout));
  if (!received->ok()) co_return fail(Report<E>(E::UnableToGetState, received->error()));
  auto& state = received->value();
  if (!state) co_return fail(Report<E>(E::UnableToGetState, state.error()));
  if (!state.value()) co_return std::optional<ScalesState>();
  co_return std::optional<ScalesState>(ScalesState::from_reading(*state.value()));
}

}  // namespace

StateReads::~StateReads() = default;

void StateReads::send_open(const asio::any_io_executor& executor) {
  for (auto& batch : open_) {
    if (!batch->sent) batch->send(executor);
  }
  open_.clear();
}

asio::awaitable<StateResult> StateReads::read(const actor::Address<scales::ScalesManager>& manager,
                                              const config::Uuid& id, std::int64_t timeout_ms) {
  std::shared_ptr<Batch>* open = nullptr;
  for (auto& b : open_) {
    if (b->timeout_ms == timeout_ms) open = &b;
  }
  if (open == nullptr || !(*open)->manager.same_actor(manager)) {
    open = &open_.emplace_back(std::make_shared<Batch>(manager, timeout_ms));
  }
  Batch& batch = **open;
  const std::size_t index = batch.ids.size();
  batch.ids.push_back(id);
  return wait_for_state(*this, *open, index);
}

}  // namespace tovrin::server::schema
