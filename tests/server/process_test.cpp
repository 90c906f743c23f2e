// The headless executable: start-up failures and serving, as a separate process.
#include "support/http_client.hpp"
#include "support/subprocess.hpp"

#include <gtest/gtest.h>

#include <thread>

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
  EXPECT_EQ(done.err,
            "Port 54133 seems to be in use. Probably another instance of Tovrin One is already running.: Address "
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
  EXPECT_NE(second.err.find("Port 54133 seems to be in use."), std::string::npos) << second.err;
  EXPECT_TRUE(answers(port));
  EXPECT_FALSE(first.wait(0ms).has_value());
}

}  // namespace
}  // namespace tovrin::test
