// The asynchronous runtime: a multi-threaded Asio io_context run by a pool of worker
// threads. Every actor, connection and task of the back end runs on it.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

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

  asio::any_io_executor executor() { return context_.get_executor(); }
  asio::io_context& context() { return context_; }
  unsigned thread_count() const { return static_cast<unsigned>(threads_.size()); }

  // Lets the workers return once no work is left (instead of waiting for more).
  void release();
  // Stops the workers at once and joins them.
  void stop();
  // Blocks until every worker has returned.
  void join();

 private:
  asio::io_context context_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
  std::vector<std::thread> threads_;
};

}  // namespace tovrin
