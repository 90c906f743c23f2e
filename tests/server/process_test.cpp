// The headless executable: start-up failures and serving, as a separate process.
#include "support/http_client.hpp"
#include "support/sanitizers.hpp"
#include "support/subprocess.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <thread>
#include <vector>

namespace tovrin::test {
namespace {

using namespace std::chrono_literals;

const char* const kProgram = TOVRIN_SERVER_EXECUTABLE;

bool answers(std::uint16_t port) {
  try {
    return http_request(port, "GET", "/playground").status == 200;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(ProcessTest, TakenPortStopsTheSecondInstance) {
  boost::asio::io_context io;
  const std::uint16_t port = free_port();
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::address_v4::any(), port});
  TempDir config;
  const Finished done = run_command({kProgram, "--ignored", "arguments"},
                                    {{"XDG_CONFIG_HOME", config.path().string()}, {"TOVRIN_TEST_API_PORT", std::to_string(port)}},
                                    20s);
  EXPECT_NE(done.exit_code, 0);
  EXPECT_NE(done.exit_code, -1) << "still running";
  EXPECT_EQ(done.err, "Port " + std::to_string(port) +
                          " seems to be in use. Probably another instance of Tovrin One is already running.: Address "
                          "already in use\n");
  EXPECT_EQ(done.out, "");
}

TEST(ProcessTest, NoConfigFolderStopsTheProcess) {
  const Finished done = run_command({kProgram}, {{"PATH", "/usr/bin:/bin"}}, 20s, /*clean_env=*/true);
  EXPECT_NE(done.exit_code, 0);
  EXPECT_NE(done.exit_code, -1) << "still running";
  EXPECT_EQ(done.err, "Unable to detect config directory\n");
}

TEST(ProcessTest, ServesUntilStoppedAndAnInstanceHoldsThePort) {
  TempDir config;
  const std::uint16_t port = free_port();
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", config.path().string()},
                                                  {"TOVRIN_TEST_API_PORT", std::to_string(port)},
                                                  {"SPDLOG_LEVEL", "info"}};
  Child first({kProgram}, env);
  bool up = false;
  for (int i = 0; i < 500 && !up; ++i) {
    up = answers(port);
    if (!up) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(up) << first.err();
  EXPECT_NE(first.err().find("listening on http://0.0.0.0:" + std::to_string(port)), std::string::npos) << first.err();

  const Finished second = run_command({kProgram}, env, 20s);
  EXPECT_NE(second.exit_code, 0);
  EXPECT_NE(second.err.find("Port " + std::to_string(port) + " seems to be in use."), std::string::npos) << second.err;
  EXPECT_TRUE(answers(port));
  EXPECT_FALSE(first.wait(0ms).has_value());
}

// The program quit while a client holds a connection (as the window's front end always
// does) leaves that connection behind on the port; a new start serves at once.
TEST(ProcessTest, RestartsAtOnceWhileAClientHoldsAConnection) {
  TempDir config;
  const std::uint16_t port = free_port();
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", config.path().string()},
                                                  {"TOVRIN_TEST_API_PORT", std::to_string(port)}};
  auto wait_until_up = [&](Child& child) {
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
      up = answers(port);
      if (!up) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(up) << child.err();
  };
  auto first = std::make_unique<Child>(std::vector<std::string>{kProgram}, env);
  wait_until_up(*first);
  HttpClient held(port);
  ASSERT_EQ(held.request("GET", "/playground").status, 200);
  first->kill();
  first.reset();
  ASSERT_TRUE(held.closed_by_server());

  Child second({kProgram}, env);
  wait_until_up(second);
  EXPECT_FALSE(second.wait(0ms).has_value()) << second.err();
}

// 1100 connections that send nothing, under the desktop's default limit of 1024 open
// descriptors: with the soft limit raised to a higher hard limit they are all held and
// a fresh request is answered at once; under a hard limit of 1024 they fill it, and
// the fresh request is answered once the head time-out has closed them.
TEST(ProcessTest, IdleConnectionsDoNotLockOutAFreshRequest) {
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  ASSERT_GE(own.rlim_max, 4096u) << "the test needs room for its own connections";
  own.rlim_cur = own.rlim_max;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);

  const struct Case {
    const char* limits;
    bool fills_up;
  } cases[] = {{"--nofile=1024:4096", false}, {"--nofile=1024:1024", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits);
    // The sanitizers' runtime needs descriptors of its own in a process that has none left.
    if (c.fills_up && kSanitized) continue;
    TempDir config;
    const std::uint16_t port = free_port();
    Child server({"/usr/bin/prlimit", c.limits, kProgram},
                 {{"XDG_CONFIG_HOME", config.path().string()},
                  {"TOVRIN_TEST_API_PORT", std::to_string(port)},
                  {"TOVRIN_TEST_REQUEST_TIMEOUT_MS", "3000"}});
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
      up = answers(port);
      if (!up) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(up) << server.err();

    boost::asio::io_context io;
    std::vector<boost::asio::ip::tcp::socket> idle;
    for (int i = 0; i < 1100; ++i) {
      idle.emplace_back(io).connect({boost::asio::ip::address_v4::loopback(), port});
    }
    std::this_thread::sleep_for(300ms);  // the server takes in what it can
    const auto started = std::chrono::steady_clock::now();
    const std::string answer =
        raw_exchange(port, "GET /playground HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 20s);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 200);
    if (c.fills_up) {
      EXPECT_NE(server.err().find("accept error: Too many open files"), std::string::npos) << server.err();
      EXPECT_GE(waited, 2s);
    } else {
      EXPECT_EQ(server.err().find("accept error"), std::string::npos) << server.err();
      EXPECT_LT(waited, 2s);
    }
  }
}

}  // namespace
}  // namespace tovrin::test
