// Starting the back end: the first start on an empty configuration folder, and a
// configuration file that cannot be read.
#include "support/backend.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace tovrin::test {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// Reads the whole file as raw bytes, with no newline translation.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(StartTest, FirstStartCreatesTheFileAndServesAnEmptyList) {
  Backend backend;
  ASSERT_TRUE(std::filesystem::is_regular_file(backend.config_file()));
  const json::object config = json::parse(read_file(backend.config_file())).as_object();
  // 36 characters is the length of a UUID in its hyphenated text form.
  EXPECT_EQ(config.at("id").as_string().size(), 36u);
  EXPECT_EQ(config.at("name").as_string(), "Tovrin");
  EXPECT_EQ(config.at("scales"), json::parse(R"({"scales":{}})"));

  const GraphqlAnswer answer = backend.graphql("{ name indexScales { id } }");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, json::parse(R"({"data":{"name":"Tovrin","indexScales":[]}})")) << answer.body;
}

TEST(StartTest, BrokenFileFailsEveryRunBeforeBindingAndStaysAsItIs) {
  const std::string broken = R"({"id": "not a uuid", "name": )";
  // The restart delay is cut to 50 ms so several failed runs fit within the 20 s deadline; there
  // is no wait for serving, because the process never binds.
  Backend backend({.config_text = broken, .restart_delay = 50ms, .wait_until_serving = false});

  // Three runs, each ending with the same two lines.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  std::vector<std::string> lines;
  while (std::chrono::steady_clock::now() < deadline) {
    lines = lines_of(backend.process().out());
    // Six lines are three runs of two lines each.
    if (lines.size() >= 6) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(lines.size(), 6u) << backend.process().out() << backend.process().err();
  // Every pair must match, not only the first, so each run fails the same way.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    EXPECT_EQ(lines[i], "Error in server thread: Unable to create config manager");
    EXPECT_EQ(lines[i + 1], "Restarting in 15 secs");
  }
  // No run gets as far as binding the port, and the process keeps running between restarts rather
  // than exiting.
  EXPECT_FALSE(accepts_connections(backend.port()));
  EXPECT_FALSE(backend.process().wait(0ms).has_value()) << "the process ended";
  // The broken file is left byte for byte and not replaced by a fresh configuration.
  EXPECT_EQ(read_file(backend.config_file()), broken);
}

}  // namespace
}  // namespace tovrin::test
