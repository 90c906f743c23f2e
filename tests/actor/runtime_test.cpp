#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/run_sync.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace tovrin {
namespace {

std::thread::id thread_of(asio::any_io_executor ex) {
  return test::run_sync(ex, []() -> asio::awaitable<std::thread::id> { co_return std::this_thread::get_id(); }());
}

// Where a coroutine resumes after a timer of `timers` (whose reactor completes it).
asio::awaitable<std::thread::id> resume_after_timer_of(asio::any_io_executor timers) {
  asio::steady_timer timer(timers, std::chrono::milliseconds(5));
  co_await timer.async_wait(asio::use_awaitable);
  co_return std::this_thread::get_id();
}

TEST(Runtime, HandsOutEveryWorkerInTurnAndKeepsWorkOnItsWorker) {
  Runtime rt(3);
  std::set<std::thread::id> threads;
  for (int i = 0; i < 3; ++i) threads.insert(thread_of(rt.executor()));
  EXPECT_EQ(threads.size(), 3u);

  // A coroutine resumes on the worker it was started on, whoever completes its wait.
  auto ex = rt.executor();
  const auto home = thread_of(ex);
  auto other = rt.executor_apart_from(ex);
  auto resumed_on = test::run_sync(ex, resume_after_timer_of(other));
  EXPECT_EQ(resumed_on, home);
}

TEST(Runtime, WorkApartFromABusyWorkerGoesToTheOthersOrToTheOnlyOne) {
  {
    Runtime rt(3);
    auto busy = rt.executor();
    const auto busy_thread = thread_of(busy);
    for (int i = 0; i < 6; ++i) EXPECT_NE(thread_of(rt.executor_apart_from(busy)), busy_thread);
  }
  Runtime single(1);
  auto only = single.executor();
  EXPECT_EQ(thread_of(single.executor_apart_from(only)), thread_of(only));
}

// Waits for ever on a timer of `timers`, the executor of another worker.
asio::awaitable<void> wait_on_timer_of(asio::any_io_executor timers, std::promise<void>* waiting) {
  asio::steady_timer timer(timers, std::chrono::hours(1));
  if (waiting != nullptr) waiting->set_value();
  co_await timer.async_wait(asio::use_awaitable);
}

// Work left on one worker at the end may hold a timer of another; tearing the runtime
// down must not touch a worker that is already gone.
TEST(Runtime, EndsWithWorkLeftThatHoldsAnotherWorkersTimer) {
  for (int round = 0; round < 20; ++round) {
    Runtime rt(2);
    auto first = rt.executor();
    auto second = rt.executor_apart_from(first);
    std::promise<void> waiting;
    asio::co_spawn(first, wait_on_timer_of(second, &waiting), asio::detached);
    asio::co_spawn(second, wait_on_timer_of(first, nullptr), asio::detached);
    waiting.get_future().wait();
  }
}

}  // namespace
}  // namespace tovrin
