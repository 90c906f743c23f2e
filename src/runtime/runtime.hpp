// The asynchronous runtime: one worker thread per logical processor, each running an
// Asio io_context of its own. Every actor, connection and task of the back end runs
// on one of them.
//
// Why not one io_context shared by every worker: its single queue is guarded by one
// mutex, and at tens of thousands of small handlers a second the workers spend more
// time waiting for that mutex (and waking each other) than running handlers. With a
// context per worker, a handler stays on the thread where it was queued, work posted
// from another thread costs one uncontended lock, and each piece of work goes to a
// worker when it is created: `executor()` hands the workers out in turn.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tovrin {

namespace asio = boost::asio;

class Runtime {
 public:
  // `threads` 0 means one worker per logical processor.
  explicit Runtime(unsigned threads = 0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The executor of the next worker in turn: what is started on it stays there.
  asio::any_io_executor executor();
  // As `executor`, passing over the worker that runs `busy` while there are others:
  // for work that should not share a thread with a busy actor.
  asio::any_io_executor executor_apart_from(const asio::any_io_executor& busy);
  // Every worker's executor, once each: for work that each worker must do itself.
  std::vector<asio::any_io_executor> worker_executors() const;
  // The first worker's context.
  asio::io_context& context() { return workers_.front()->context; }
  unsigned thread_count() const { return static_cast<unsigned>(workers_.size()); }

  // Stops the workers at once and joins them.
  void stop();
  // Blocks until every worker has returned.
  void join();

 private:
  // A worker's io_context, whose shutdown the runtime calls itself: every context is
  // shut down before any is destroyed, since work left on one (a coroutine frame,
  // say) may hold a timer or a strand of another.
  struct Context : asio::io_context {
    Context() : asio::io_context(1) {}
    using asio::io_context::shutdown;
  };

  struct Worker {
    Context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard{context.get_executor()};
    std::thread thread;
  };

  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<unsigned> next_{0};
};

}  // namespace tovrin
