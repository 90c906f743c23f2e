/*
 * Runs the API server inside the test process on a runtime of its own and records every line it
 * prints. The constructor routes the server's printer into a shared LineLog. It starts
 * `run_server` on port 0 with a start-up that hands back the in-process service. It then blocks
 * until the server reports its bound port or fails. LineLog is guarded by a mutex, because
 * printing happens on runtime threads while the test thread reads.
 */
#include "support/test_server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <future>
#include <stdexcept>
#include <thread>

namespace tovrin::test {

void LineLog::add(std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

std::vector<std::string> LineLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Takes one locked copy of the lines, then counts outside the lock.
std::size_t LineLog::count_starting_with(std::string_view prefix) const {
  std::size_t n = 0;
  for (const auto& line : lines()) n += line.starts_with(prefix) ? 1 : 0;
  return n;
}

bool LineLog::wait_for(const std::function<bool(const std::vector<std::string>&)>& pred,
                       std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 10 ms; the check after the loop makes a zero limit still test once and catches a
  // predicate that became true at the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred(lines())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred(lines());
}

server::LinePrinter LineLog::printer() {
  // Captures the log by raw pointer; TestServer's destructor stops the runtime before its log
  // member is destroyed.
  return [this](std::string_view line) { add(line); };
}

server::StartUp serving(std::shared_ptr<server::GraphqlService> service) {
  // The path argument is ignored: start-up always succeeds with the given service.
  return [service](std::filesystem::path)
             -> boost::asio::awaitable<Result<std::shared_ptr<server::GraphqlService>, server::ServerReport>> {
    co_return service;
  };
}

TestServer::TestServer(server::ServeOptions options) {
  options.print = log_->printer();
  // Shared ownership, since the two callbacks that fulfil the promise can outlive this
  // constructor's frame when it throws on timeout.
  auto bound = std::make_shared<std::promise<std::uint16_t>>();
  auto listening = bound->get_future();
  server::RunOptions run;
  run.port = 0;
  run.serve = std::move(options);
  // With port 0 the system chooses the port, and this callback is how the actual number reaches
  // the test.
  run.on_listening = [bound](std::uint16_t port) { bound->set_value(port); };
  boost::asio::co_spawn(runtime_.executor(), server::run_server("unused", serving(service_), std::move(run)),
                        [bound](std::exception_ptr, const Result<Unit, server::ServerReport>& outcome) {
                          // A start-up failure reaches the waiting constructor as an exception
                          // from `get()`, carrying the report's chain as its message.
                          if (!outcome) bound->set_exception(std::make_exception_ptr(std::runtime_error(outcome.error().chain())));
                        });
  if (listening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    throw std::runtime_error("test server did not start");
  }
  port_ = listening.get();
}

TestServer::~TestServer() {
  // Stopping and joining here, before any member is destroyed, keeps runtime threads from touching
  // the service or log after they are gone.
  runtime_.stop();
  runtime_.join();
}

}  // namespace tovrin::test
