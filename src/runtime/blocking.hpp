// Work that blocks its thread (file I/O) runs on a small pool of its own, never on a
// runtime worker thread: `co_await run_blocking(fn)` runs `fn` there and resumes the
// caller on its own executor. A job once started runs to its end.
//
// A job hands its result back by posting into the caller's context, and that post
// still touches the context after the caller may have resumed. So every job counts
// from its submission to the end of its hand-off, and a runtime waits for the count
// to reach zero before its contexts are destroyed.
#pragma once

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tovrin {

namespace asio = boost::asio;

// The pool's threads live until the process ends.
asio::thread_pool& blocking_pool();

// Blocks until every job submitted so far has finished handing its result back.
void wait_for_blocking_hand_offs();

namespace detail {

// Counts one job from its submission until it is destroyed.
class BlockingJob {
 public:
  BlockingJob();
  BlockingJob(BlockingJob&& other) noexcept : counted_(std::exchange(other.counted_, false)) {}
  BlockingJob& operator=(BlockingJob&&) = delete;
  ~BlockingJob();

 private:
  bool counted_ = true;
};

}  // namespace detail

template <class F>
asio::awaitable<std::invoke_result_t<F&>> run_blocking(F fn) {
  using R = std::invoke_result_t<F&>;
  std::optional<R> out;
  std::exception_ptr failure;
  // The coroutine frame, and with it `out` and `fn`, stays alive until the
  // completion below resumes it; the wait is not cancellable.
  co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
      [&](auto handler) {
        auto home = asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked);
        asio::post(blocking_pool(), [&, job = detail::BlockingJob(), handler = std::move(handler),
                                     home = std::move(home)]() mutable {
          try {
            out.emplace(fn());
          } catch (...) {
            failure = std::current_exception();
          }
          // The caller's executor is let go here, before the job stops counting.
          auto to = std::move(home);
          asio::post(to, std::move(handler));
        });
      },
      asio::use_awaitable);
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*out);
}

}  // namespace tovrin
