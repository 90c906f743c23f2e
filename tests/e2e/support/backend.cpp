/*
 * Runs the server executable as a child process for end-to-end tests and talks to it over HTTP.
 * Backend owns a temporary folder, passed as XDG_CONFIG_HOME, for its whole life, so restart
 * replaces only the child and the configuration carries over. Each start picks a new free port
 * and, by default, polls /playground until the server answers. graphql and post send JSON to
 * /graphql and parse the reply, keeping a body that is not JSON as a JSON string. Free helpers
 * probe a port, run Node scripts with the peer modules on NODE_PATH, and turn JSON integers into
 * doubles for comparison.
 */
#include "support/backend.hpp"

#include "support/http_client.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace tovrin::test {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

namespace {

// Upper bound on how long one start may take to begin serving.
constexpr auto kStartLimit = 20s;

}  // namespace

// config_ is created before start runs, so config_file() and config_home() already point into it.
Backend::Backend(BackendOptions options) : config_(std::make_unique<TempDir>()) { start(std::move(options)); }


Backend::~Backend() = default;

void Backend::start(BackendOptions options) {
  // The file is written beforehand only when text is given; otherwise the server starts on a
  // folder without one.
  if (options.config_text) {
    fs::create_directories(config_file().parent_path());
    std::ofstream(config_file(), std::ios::binary) << *options.config_text;
  }
  // A fresh port on each start, which the server learns through TOVRIN_TEST_API_PORT.
  port_ = free_port();
  child_ = std::make_unique<Child>(
      std::vector<std::string>{TOVRIN_SERVER_EXECUTABLE},
      std::map<std::string, std::string>{{"XDG_CONFIG_HOME", config_home().string()},
                                         {"TOVRIN_TEST_API_PORT", std::to_string(port_)},
                                         {"TOVRIN_TEST_RESTART_DELAY_MS", std::to_string(options.restart_delay.count())}});
  // Failing to come up is recorded as a test failure along with the child's output, but the
  // constructor still returns.
  if (options.wait_until_serving) {
    const bool up = wait_until_serving(kStartLimit);
    EXPECT_TRUE(up) << "the back end did not start serving\nstdout: " << child_->out() << "\nstderr: " << child_->err();
  }
}

bool Backend::wait_until_serving(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // A child that has already ended can never serve, so the poll stops early instead of waiting
    // out the limit.
    if (child_->wait(0ms).has_value()) return false;
    try {
      // Connection errors thrown while the server is still starting are swallowed, and the poll
      // tries again after 10 ms.
      if (http_request(port_, "GET", "/playground").status == 200) return true;
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void Backend::stop() {
  if (child_) child_->kill();
}

void Backend::restart(BackendOptions options) {
  // The old child is dropped before start runs with the given options on the same folder.
  child_.reset();
  start(std::move(options));
}

std::string Backend::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

GraphqlAnswer Backend::graphql(std::string_view query, json::object variables) {
  json::object body{{"query", query}};
  // variables is left out of the body when it is empty rather than sent as {}.
  if (!variables.empty()) body["variables"] = std::move(variables);
  return post(json::serialize(body));
}

GraphqlAnswer Backend::post(std::string body) {
  const HttpAnswer answer =
      http_request(port_, "POST", "/graphql", {{"Content-Type", "application/json"}}, std::move(body));
  GraphqlAnswer out;
  out.status = answer.status;
  boost::system::error_code ec;
  out.body = json::parse(answer.body, ec);
  // A body that is not JSON, such as a plain-text error, is kept as a JSON string so callers can
  // still print it.
  if (ec) out.body = json::string(answer.body);
  return out;
}

bool accepts_connections(std::uint16_t port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect({boost::asio::ip::address_v4::loopback(), port}, ec);
  return !ec;
}

Finished run_node(std::string_view script_name, const std::vector<std::string>& args, std::chrono::seconds limit) {
  std::vector<std::string> argv = {"node", (fs::path(TOVRIN_SOURCE_DIR) / "tests" / "e2e" / "scripts" / script_name).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_command(argv, {{"NODE_PATH", peers_modules().string()}}, limit);
}

bool peers_installed() {
  return fs::exists(peers_modules() / "subscriptions-transport-ws") && fs::exists(peers_modules() / "graphql");
}

// Integers at any depth of arrays and objects become doubles, so 1500 and 1500.0 compare equal;
// other values are returned unchanged.
json::value numbers_as_double(json::value value) {
  if (value.is_int64()) return static_cast<double>(value.as_int64());
  if (value.is_uint64()) return static_cast<double>(value.as_uint64());
  if (auto* array = value.if_array()) {
    for (auto& item : *array) item = numbers_as_double(std::move(item));
  } else if (auto* object = value.if_object()) {
    for (auto& entry : *object) entry.value() = numbers_as_double(std::move(entry.value()));
  }
  return value;
}

}  // namespace tovrin::test
