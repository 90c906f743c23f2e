#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/run_sync.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace tovrin {
namespace {

using namespace std::chrono_literals;
using actor::AskError;

// A gate that handlers can wait on until the test opens it. A wait that is cancelled
// throws, like every cancelled wait of the runtime.
struct Gate {
  asio::awaitable<void> wait() {
    actor::OneshotReceiver<int> opening;
    {
      std::lock_guard lock(mutex);
      if (opened) co_return;
      auto [tx, rx] = actor::oneshot<int>();
      waiting.push_back(std::move(tx));
      opening = std::move(rx);
    }
    // Opened, or the gate went away: either way the wait is over.
    auto over = co_await opening.recv();
    static_cast<void>(over);
  }
  void open() {
    std::vector<actor::OneshotSender<int>> senders;
    {
      std::lock_guard lock(mutex);
      opened = true;
      senders = std::move(waiting);
    }
    for (auto& s : senders) s.send(0);
  }
  std::mutex mutex;
  bool opened = false;
  std::vector<actor::OneshotSender<int>> waiting;
};

struct Shared {
  std::mutex m;
  std::vector<int> handled;
  std::atomic<int> in_handler{0};
  std::atomic<int> max_in_handler{0};
  std::atomic<int> after_await{0};
  std::atomic<int> finished_run_to_end{0};
  std::atomic<bool> destroyed{false};
  void record(int v) {
    std::lock_guard l(m);
    handled.push_back(v);
  }
};

struct Echo {
  using Reply = int;
  int value;
};
struct Slow {  // waits at the gate, then answers
  using Reply = int;
  int value;
};
struct SlowToEnd {
  using Reply = int;
  static constexpr bool kRunToEnd = true;
  int value;
};
struct Note {
  int value;
};
struct Drop {  // the handler throws: its reply is dropped
  using Reply = int;
};

class Probe : public actor::Actor<Probe> {
 public:
  Probe(std::shared_ptr<Shared> s, std::shared_ptr<Gate> g) : shared_(std::move(s)), gate_(std::move(g)) {}
  Probe(Probe&&) = default;
  ~Probe() {
    if (shared_) shared_->destroyed = true;
  }

  int handle(Echo m) {
    shared_->record(m.value);
    return m.value;
  }
  asio::awaitable<int> handle(Slow m) {
    enter();
    co_await gate_->wait();
    shared_->after_await++;
    shared_->record(m.value);
    leave();
    co_return m.value;
  }
  asio::awaitable<int> handle(SlowToEnd m) {
    co_await sleep_for(50ms);
    shared_->finished_run_to_end++;
    co_return m.value;
  }
  void handle(Note m) { shared_->record(m.value); }
  int handle(Drop) { throw std::runtime_error("boom"); }

 private:
  void enter() {
    int now = ++shared_->in_handler;
    int prev = shared_->max_in_handler.load();
    while (now > prev && !shared_->max_in_handler.compare_exchange_weak(prev, now)) {
    }
  }
  void leave() { --shared_->in_handler; }

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Gate> gate_;
};

class ActorRuntime : public ::testing::Test {
 protected:
  Runtime rt{4};
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();

  actor::Address<Probe> start() { return actor::spawn(rt.executor(), Probe(shared, gate)); }

  template <class T>
  T run(asio::awaitable<T> op) {
    return test::run_sync(rt, std::move(op));
  }
};

// Starts `op` at once; its result arrives on the returned channel.
template <class T>
actor::OneshotReceiver<T> start_now(asio::any_io_executor ex, asio::awaitable<T> op) {
  auto [tx, rx] = actor::oneshot<T>();
  asio::co_spawn(ex, std::move(op),
                 [tx = std::move(tx)](std::exception_ptr, T value) mutable { tx.send(std::move(value)); });
  return std::move(rx);
}

template <class M>
using Answer = actor::OneshotReceiver<Result<typename M::Reply, actor::AskReport>>;

// Asks `msg` without waiting for the reply: returns once the request is in the mailbox
// (or in the line for room), with the channel its ask's outcome arrives on. The ask runs
// on a strand of its own, so a post behind its start comes after its first step.
template <class M>
asio::awaitable<Answer<M>> deliver(actor::Address<Probe> addr, M msg) {
  auto strand = asio::make_strand(co_await asio::this_coro::executor);
  auto answer = start_now(strand, addr.ask(std::move(msg)));
  co_await asio::post(strand, asio::use_awaitable);
  co_return answer;
}

// The reply an answer channel brought, or the error of the exchange.
template <class T>
asio::awaitable<Result<T, actor::AskReport>> reply_of(actor::OneshotReceiver<Result<T, actor::AskReport>>& answer) {
  auto got = co_await answer.recv();
  if (!got) co_return fail(actor::AskReport(actor::AskError::ReplyDropped));
  co_return std::move(got).value();
}

TEST_F(ActorRuntime, OneSendersRequestsAreHandledInOrder) {
  auto addr = start();
  auto sum = run([&]() -> asio::awaitable<int> {
    int total = 0;
    for (int i = 0; i < 100; ++i) {
      auto r = co_await addr.ask(Echo{i});
      total += r.value();
    }
    co_return total;
  }());
  EXPECT_EQ(sum, 4950);
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = i;
  EXPECT_EQ(shared->handled, expected);
}

TEST_F(ActorRuntime, AHandlerThatWaitsKeepsTheNextMessageOut) {
  auto addr = start();
  auto results = run([&]() -> asio::awaitable<std::vector<int>> {
    std::vector<Answer<Slow>> pending;
    for (int i = 0; i < 5; ++i) pending.push_back(co_await deliver(addr, Slow{i}));
    auto note_sent = addr.tell(Note{99});
    EXPECT_TRUE(note_sent);
    co_await sleep_for(30ms);
    EXPECT_TRUE(shared->handled.empty());
    gate->open();
    std::vector<int> out;
    for (auto& p : pending) out.push_back((co_await reply_of(p)).value());
    // Requests and one-way messages are taken in order of arrival.
    EXPECT_TRUE((co_await addr.ask(Echo{100})).ok());
    co_return out;
  }());
  EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(shared->max_in_handler.load(), 1);
  EXPECT_EQ(shared->handled, (std::vector<int>{0, 1, 2, 3, 4, 99, 100}));
}

// Gets the actor stuck at the gate on Slow{`slow`} and fills its mailbox with the
// sixteen requests Echo{`first`}, Echo{`first` + 1}, ...; their receivers, Slow's first.
asio::awaitable<std::vector<Answer<Echo>>> fill_mailbox(actor::Address<Probe> addr, int slow, int first) {
  std::vector<Answer<Echo>> pending;
  pending.push_back(co_await deliver(addr, Slow{slow}));
  co_await sleep_for(20ms);
  for (int i = first; i < first + 16; ++i) pending.push_back(co_await deliver(addr, Echo{i}));
  co_return pending;
}

TEST_F(ActorRuntime, RequestsBeyondTheMailboxWaitForRoomOneWayMessagesDoNot) {
  auto addr = start();
  run([&]() -> asio::awaitable<void> {
    // The first request is taken by the handler, which waits at the gate.
    auto pending = co_await fill_mailbox(addr, 0, 1);
    // The mailbox is full: a further request waits until a place frees.
    auto extra = co_await within(addr.ask(Echo{17}), 50ms);
    EXPECT_FALSE(extra.has_value());
    auto waiting = co_await deliver(addr, Echo{19});
    // One-way messages are never bounded.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(addr.tell(Note{1000 + i}));
    gate->open();
    auto late = co_await within(addr.ask(Echo{18}), 5s);
    EXPECT_TRUE(late.has_value() && late->ok());
    for (auto& p : pending) EXPECT_TRUE((co_await reply_of(p)).ok());
    EXPECT_EQ((co_await reply_of(waiting)).value(), 19);
  }());
  std::lock_guard l(shared->m);
  const auto& handled = shared->handled;
  // The request whose asker gave up waiting for room was never handled.
  EXPECT_EQ(std::count(handled.begin(), handled.end(), 17), 0);
  // A request that waited for room took its turn when it moved in, behind the one-way
  // messages told meanwhile.
  const auto last_note = std::find(handled.begin(), handled.end(), 1999);
  ASSERT_NE(last_note, handled.end());
  EXPECT_NE(std::find(last_note, handled.end(), 19), handled.end());
}

TEST_F(ActorRuntime, AskUntilGivesUpAtTheDeadlineWhereverItWaits) {
  auto addr = start();
  run([&]() -> asio::awaitable<void> {
    // In time: the answer.
    auto answered = co_await addr.ask_until(Echo{5}, Clock::now() + 5s);
    EXPECT_TRUE(answered && answered->ok() && answered->value() == 5);

    // Waiting for the reply: the handler, stuck at the gate, is abandoned there.
    auto stuck = co_await addr.ask_until(Slow{1}, Clock::now() + 30ms);
    EXPECT_FALSE(stuck.has_value());

    // Waiting for room: the message is dropped unhandled.
    auto pending = co_await fill_mailbox(addr, 2, 10);
    const auto started = Clock::now();
    auto no_room = co_await addr.ask_until(Echo{99}, started + 50ms);
    EXPECT_FALSE(no_room.has_value());
    EXPECT_LT(Clock::now() - started, 2s);
    gate->open();
    for (auto& p : pending) EXPECT_TRUE((co_await reply_of(p)).ok());
  }());
  EXPECT_EQ(run(addr.ask(Echo{3})).value(), 3);
  std::lock_guard l(shared->m);
  EXPECT_EQ(shared->after_await.load(), 1);  // only Slow{2} went past the gate
  EXPECT_EQ(std::count(shared->handled.begin(), shared->handled.end(), 99), 0);
}

TEST_F(ActorRuntime, DroppingTheLastAddressEndsTheActorAfterItsQueueDrains) {
  auto addr = start();
  for (int i = 0; i < 10; ++i) addr.tell(Note{i});
  actor::Address<Probe> copy = addr;
  addr = {};
  EXPECT_FALSE(copy.is_closed());
  copy = {};
  for (int i = 0; i < 200 && !shared->destroyed; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(shared->destroyed);
  EXPECT_EQ(shared->handled.size(), 10u);
}

TEST_F(ActorRuntime, AskAfterStopFailsAsClosedAndADroppedReplyIsToldApart) {
  auto addr = start();
  auto dropped = run(addr.ask(Drop{}));
  ASSERT_FALSE(dropped.ok());
  EXPECT_EQ(dropped.error().kind(), AskError::ReplyDropped);
  addr.stop();
  auto closed = run(addr.ask(Echo{1}));
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error().kind(), AskError::MailboxClosed);
  EXPECT_TRUE(addr.is_closed());
  EXPECT_FALSE(addr.tell(Note{1}));
}

struct RoomWaits {
  Result<int, actor::AskReport> ask;
  std::optional<Result<int, actor::AskReport>> ask_until;
};

// With the actor stuck at the gate and its mailbox full, an ask and an ask_until that
// wait for room; then the actor is stopped (or not) and the gate opens.
asio::awaitable<RoomWaits> wait_for_room(actor::Address<Probe> addr, std::shared_ptr<Gate> gate, bool stop) {
  auto pending = co_await fill_mailbox(addr, 0, 1);
  auto ex = co_await asio::this_coro::executor;
  auto waiting = start_now(ex, addr.ask(Echo{40}));
  auto waiting_until = start_now(ex, addr.ask_until(Echo{41}, Clock::now() + 5s));
  co_await sleep_for(20ms);
  if (stop) addr.stop();
  gate->open();
  // Named results: g++ 12 destroys temporaries inside a co_await expression twice.
  auto asked = co_await waiting.recv();
  auto asked_until = co_await waiting_until.recv();
  RoomWaits out{std::move(asked.value()), std::move(asked_until.value())};
  if (!stop) {
    for (auto& p : pending) EXPECT_TRUE((co_await reply_of(p)).ok());
  }
  co_return out;
}

// Three asks wait for room; the middle one gives up, and the other two stay in the
// line, in their order.
TEST_F(ActorRuntime, AnAskerThatStopsWaitingForRoomBetweenOthersLeavesThemWaiting) {
  auto addr = start();
  run([&]() -> asio::awaitable<void> {
    auto pending = co_await fill_mailbox(addr, 0, 1);
    auto ex = co_await asio::this_coro::executor;
    auto before = co_await deliver(addr, Echo{40});
    auto middle = start_now(ex, within(addr.ask(Echo{41}), 50ms));
    co_await sleep_for(10ms);
    auto after = co_await deliver(addr, Echo{42});
    auto gave_up = co_await middle.recv();
    EXPECT_TRUE(gave_up.ok() && !gave_up.value().has_value());
    gate->open();
    EXPECT_EQ((co_await reply_of(before)).value(), 40);
    EXPECT_EQ((co_await reply_of(after)).value(), 42);
    for (auto& p : pending) EXPECT_TRUE((co_await reply_of(p)).ok());
  }());
  std::lock_guard l(shared->m);
  EXPECT_EQ(std::count(shared->handled.begin(), shared->handled.end(), 41), 0);
  ASSERT_GE(shared->handled.size(), 2u);
  EXPECT_EQ(shared->handled.back(), 42);
  EXPECT_EQ(shared->handled[shared->handled.size() - 2], 40);
}

TEST_F(ActorRuntime, AsksWaitingForRoomAreAnsweredInTurn) {
  auto got = run(wait_for_room(start(), gate, false));
  EXPECT_TRUE(got.ask.ok() && got.ask.value() == 40);
  EXPECT_TRUE(got.ask_until && got.ask_until->ok() && got.ask_until->value() == 41);
}

TEST_F(ActorRuntime, AsksWaitingForRoomAreToldTheMailboxClosed) {
  auto got = run(wait_for_room(start(), gate, true));
  ASSERT_FALSE(got.ask.ok());
  EXPECT_EQ(got.ask.error().kind(), AskError::MailboxClosed);
  ASSERT_TRUE(got.ask_until.has_value());
  ASSERT_FALSE(got.ask_until->ok());
  EXPECT_EQ(got.ask_until->error().kind(), AskError::MailboxClosed);
}

TEST_F(ActorRuntime, AnAskerThatTimesOutAbandonsItsHandler) {
  auto addr = start();
  auto outcome = run(within(addr.ask(Slow{1}), 30ms));
  EXPECT_FALSE(outcome.has_value());
  // The abandonment reaches the actor's strand asynchronously; opening the gate at the
  // same moment would race it and let the handler's wait complete normally.
  std::this_thread::sleep_for(50ms);
  gate->open();
  // The actor goes on with the next message; the abandoned code never ran.
  EXPECT_EQ(run(addr.ask(Echo{2})).value(), 2);
  EXPECT_EQ(shared->after_await.load(), 0);
  EXPECT_EQ(shared->handled, (std::vector<int>{2}));
}

TEST_F(ActorRuntime, ARunToEndHandlerFinishesAfterItsAskerLeft) {
  auto addr = start();
  auto outcome = run(within(addr.ask(SlowToEnd{1}), 10ms));
  EXPECT_FALSE(outcome.has_value());
  EXPECT_EQ(run(addr.ask(Echo{2})).value(), 2);
  EXPECT_EQ(shared->finished_run_to_end.load(), 1);
}

TEST_F(ActorRuntime, ARequestWhoseAskerLeftBeforeItStartedIsSkipped) {
  auto addr = start();
  run([&]() -> asio::awaitable<void> {
    auto first = co_await deliver(addr, Slow{1});
    // The asker of Echo{7} is gone before its handler could start.
    EXPECT_FALSE((co_await within(addr.ask(Echo{7}), 20ms)).has_value());
    gate->open();
    EXPECT_EQ((co_await reply_of(first)).value(), 1);
    EXPECT_EQ((co_await addr.ask(Echo{8})).value(), 8);
  }());
  EXPECT_EQ(shared->handled, (std::vector<int>{1, 8}));
}

struct WithHook : actor::Actor<WithHook> {
  std::shared_ptr<std::vector<int>> log;
  asio::awaitable<void> started() {
    log->push_back(0);
    co_return;
  }
  int handle(Echo m) {
    log->push_back(m.value);
    return static_cast<int>(log->size());
  }
};

TEST(ActorStart, TheStartHookRunsBeforeTheFirstMessage) {
  Runtime rt(2);
  auto log = std::make_shared<std::vector<int>>();
  WithHook a;
  a.log = log;
  auto addr = actor::spawn(rt.executor(), std::move(a));
  EXPECT_EQ(test::run_sync(rt, addr.ask(Echo{5})).value(), 2);
  EXPECT_EQ(*log, (std::vector<int>{0, 5}));
}

// A front actor that asks a back actor for every message it handles, like a manager
// that consults its configuration.
struct Back {
  int handle(Echo m) { return m.value; }
};
struct Front : actor::Actor<Front> {
  actor::Address<Back> back;
  asio::awaitable<int> handle(Echo m) {
    auto r = co_await back.ask(m);
    co_return r.ok() ? r.value() : -1;
  }
};

// Askers that ask again as soon as they are answered keep both actors busy without a
// pause. On a single thread, a timer set meanwhile must still fire long before they
// are done: the actors give the thread back now and then.
TEST(ActorFairness, BusyActorsLetOtherWorkOnTheirThreadRun) {
  Runtime rt(1);
  auto back = actor::spawn(rt.executor(), Back{});
  Front front;
  front.back = back;
  auto addr = actor::spawn(rt.executor(), std::move(front));
  constexpr int kAskers = 4;
  constexpr int kAsksEach = 20'000;
  std::atomic<int> answered{0};
  std::atomic<int> answered_when_timer_fired{-1};

  auto timer = std::make_shared<asio::steady_timer>(rt.executor(), 1ms);
  timer->async_wait([&](boost::system::error_code) { answered_when_timer_fired = answered.load(); });
  std::vector<std::future<void>> askers;
  for (int i = 0; i < kAskers; ++i) {
    askers.push_back(asio::co_spawn(
        asio::make_strand(rt.executor()),
        [&]() -> asio::awaitable<void> {
          for (int k = 0; k < kAsksEach; ++k) {
            auto r = co_await addr.ask(Echo{k});
            if (r.ok()) ++answered;
          }
        },
        asio::use_future));
  }
  for (auto& f : askers) ASSERT_EQ(f.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(answered.load(), kAskers * kAsksEach);
  EXPECT_GE(answered_when_timer_fired.load(), 0);
  EXPECT_LT(answered_when_timer_fired.load(), kAskers * kAsksEach / 2);
}

TEST(ActorAddress, ADefaultAddressIsClosed) {
  Runtime rt(1);
  actor::Address<Probe> none;
  EXPECT_TRUE(none.is_closed());
  auto r = test::run_sync(rt, none.ask(Echo{1}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), AskError::MailboxClosed);
}

}  // namespace
}  // namespace tovrin
