// The supervisor's restart loop, and a server run's own failures.
#include "app/supervisor.hpp"
#include "runtime/timeout.hpp"
#include "support/http_client.hpp"
#include "support/run_sync.hpp"
#include "support/sanitizers.hpp"
#include "support/subprocess.hpp"
#include "support/test_server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace tovrin::test {
namespace {

using namespace std::chrono_literals;
using server::ServerError;
using server::ServerReport;

// A one-value error type for Report<Inner>; its message is the text the cause exposes, checked as
// "Unable to load config" below.
enum class Inner { Broken };
constexpr std::string_view message(Inner) { return "Unable to load config"; }
constexpr std::string_view debug_name(Inner) { return "Broken"; }

// The run fails twice and then succeeds; each failure logs the outer message and a restart line,
// and the next start comes no sooner than `delay`, although the logged text reads 15 secs whatever
// delay is passed.
TEST(SupervisorTest, RestartsFailedRunsAfterTheDelayAndStopsAfterSuccess) {
  Runtime runtime(2);
  LineLog log;
  std::vector<Clock::time_point> starts;
  std::vector<std::filesystem::path> paths;
  const auto delay = 30ms;
  // Captured by reference; the number of recorded starts decides which outcome this run returns.
  app::ServerRun run = [&](std::filesystem::path path) -> boost::asio::awaitable<Result<Unit, ServerReport>> {
    starts.push_back(Clock::now());
    paths.push_back(path);
    if (starts.size() == 1) {
      // Only the outer kind's message is logged, not the inner cause's text.
      co_return fail(ServerReport(ServerError::UnableToCreateConfigManager, Report<Inner>(Inner::Broken)));
    }
    if (starts.size() == 2) co_return fail(ServerReport(ServerError::Bind, "error binding to 0.0.0.0:1: taken"));
    // A successful run ends supervise_server, so run_sync returns and exactly three starts are
    // recorded.
    co_return Unit{};
  };
  run_sync(runtime, app::supervise_server("/cfg/tovrin/config.json", run, delay, log.printer()));

  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Error in server thread: Unable to create config manager",
                             "Restarting in 15 secs",
                             "Error in server thread: error binding to 0.0.0.0:1: taken",
                             "Restarting in 15 secs",
                         }));
  // Each gap between starts is at least the delay given to the supervisor.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], delay);
  for (const auto& p : paths) EXPECT_EQ(p, "/cfg/tovrin/config.json");
}

TEST(SupervisorTest, RunsAgainOnceATakenPortIsFree) {
  Runtime runtime(2);
  LineLog log;
  const std::uint16_t port = free_port();
  auto holder = std::make_unique<boost::asio::ip::tcp::acceptor>(
      runtime.context(), boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::any(), port));
  auto service = std::make_shared<FakeService>();
  app::ServerRun run = [&](std::filesystem::path path) {
    server::RunOptions options;
    options.port = port;
    return server::run_server(std::move(path), serving(service), std::move(options));
  };
  // Detached because a successful run keeps serving; runtime.stop() at the end ends it.
  boost::asio::co_spawn(runtime.executor(), app::supervise_server("unused", run, 20ms, log.printer()),
                        boost::asio::detached);

  const std::string expected = "Error in server thread: error binding to 0.0.0.0:" + std::to_string(port) +
                               ": Address already in use";
  // Four lines mean two failures logged in full, so the supervisor has retried at least once while
  // the port was taken.
  ASSERT_TRUE(log.wait_for([&](const auto& lines) { return lines.size() >= 4; }));
  const auto lines = log.lines();
  EXPECT_EQ(lines[0], expected);
  EXPECT_EQ(lines[1], "Restarting in 15 secs");
  EXPECT_EQ(lines[2], expected);

  // Freeing the port lets the next retry bind.
  holder.reset();
  bool serving_again = false;
  // Up to 200 tries, with a 10 ms sleep only after a connection error, so roughly two seconds of
  // refused connects before giving up.
  for (int i = 0; i < 200 && !serving_again; ++i) {
    try {
      serving_again = http_request(port, "GET", "/playground").status == 200;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(10ms);
    }
  }
  EXPECT_TRUE(serving_again);
  runtime.stop();
}

// A failing start-up ends run_server with its kind and inner cause, and on_listening is never
// called, so nothing was bound.
TEST(RunServerTest, FailedStartUpEndsTheRunBeforeBindingWithItsCause) {
  Runtime runtime(2);
  bool listened = false;
  server::StartUp start_up = [](std::filesystem::path)
      -> boost::asio::awaitable<Result<std::shared_ptr<server::GraphqlService>, ServerReport>> {
    co_return fail(ServerReport(ServerError::UnableToCreateConfigManager, Report<Inner>(Inner::Broken)));
  };
  server::RunOptions options;
  options.port = 0;
  options.on_listening = [&](std::uint16_t) { listened = true; };
  auto outcome = run_sync(runtime, server::run_server("unused", start_up, std::move(options)));
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind(), ServerError::UnableToCreateConfigManager);
  EXPECT_EQ(outcome.error().to_string(), "Unable to create config manager");
  ASSERT_NE(outcome.error().cause(), nullptr);
  EXPECT_EQ(outcome.error().cause()->message, "Unable to load config");
  EXPECT_FALSE(listened);
}

// Swaps the default logger for one that keeps the last lines; the swap is not
// thread-safe, so it must outlive every server that logs.
class CapturedLog {
 public:
  // The previous logger is held so the destructor can put it back.
  CapturedLog() : previous_(spdlog::default_logger()) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("ring", ring_));
  }
  ~CapturedLog() { spdlog::set_default_logger(previous_); }
  std::vector<std::string> lines() const { return ring_->last_formatted(); }

 private:
  // Keeps only the last 16 formatted lines; older ones are dropped.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> ring_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  std::shared_ptr<spdlog::logger> previous_;
};


// Descriptor exhaustion makes accept fail with "Too many open files"; the server logs it, waits
// accept_error_pause, and still serves the connection once descriptors are free.
TEST(RunServerTest, LogsAcceptFailuresAndKeepsAccepting) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need descriptors of their own, and this test takes them all";
  CapturedLog log;
  server::ServeOptions options;
  options.accept_error_pause = 200ms;
  // Created before the limit is lowered, so its listening socket already exists.
  auto server = std::make_unique<TestServer>(options);
  // The client connects while this process has no descriptor left, so the accept
  // fails; once descriptors are free again the waiting connection is served.
  Child client({"sh", "-c", "sleep 0.3; curl -s -o /dev/null -w '%{response_code}' --max-time 10 http://127.0.0.1:" +
                                std::to_string(server->port()) + "/playground"});
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  struct rlimit low = old_limit;
  // The soft limit of 512 caps how many descriptors the dup loop below has to take.
  low.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> hogs;
  // dup(2) until it fails fills every free descriptor number under the limit.
  for (int fd; (fd = ::dup(2)) >= 0;) hogs.push_back(fd);
  // curl connects after 0.3 s, so the accept fails during the remaining ~600 ms; at 200 ms a pause
  // that is about 3 failures, within the bound of 6.
  std::this_thread::sleep_for(900ms);
  for (int fd : hogs) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &old_limit);

  const auto code = client.wait(10s);
  // The server goes before its log is read, so no line is written while reading and CapturedLog
  // outlives it.
  server.reset();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(client.out(), "200");
  std::size_t accept_errors = 0;
  for (const auto& line : log.lines()) {
    if (line.find("accept error: ") == std::string::npos) continue;
    ++accept_errors;
    // Every accept-error line must carry the descriptor-exhaustion text.
    EXPECT_NE(line.find("accept error: Too many open files"), std::string::npos) << line;
  }
  // At least one failure, and one line per pause rather than a busy loop.
  EXPECT_GE(accept_errors, 1u);
  EXPECT_LE(accept_errors, 6u);
}

}  // namespace
}  // namespace tovrin::test
