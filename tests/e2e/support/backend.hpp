// The headless back end started as a separate process on a temporary configuration
// folder and a free port, and the clients the end-to-end tests talk to it with.
#pragma once

#include "support/subprocess.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::test {

struct BackendOptions {
  // Written to tovrin/config.json before the start; none: the folder stays empty.
  std::optional<std::string> config_text;
  std::chrono::milliseconds restart_delay{50};
  // Whether the constructor waits until the API answers (and fails the test otherwise).
  bool wait_until_serving = true;
};

// The answer to one GraphQL request over HTTP.
struct GraphqlAnswer {
  int status = 0;
  boost::json::value body;
};

class Backend {
 public:
  explicit Backend(BackendOptions options = {});
  ~Backend();

  std::uint16_t port() const { return port_; }
  const std::filesystem::path& config_home() const { return config_->path(); }
  std::filesystem::path config_file() const { return config_home() / "tovrin" / "config.json"; }
  Child& process() { return *child_; }

  // Whether the API answered within `limit`.
  bool wait_until_serving(std::chrono::milliseconds limit);
  // Stops the process (SIGKILL: the back end writes nothing at exit).
  void stop();
  // Stops the process and starts a new one on the same configuration folder.
  void restart(BackendOptions options = {});

  std::string url(std::string_view path) const;
  GraphqlAnswer graphql(std::string_view query, boost::json::object variables = {});
  // A raw JSON body (one request or a batch).
  GraphqlAnswer post(std::string body);

 private:
  void start(BackendOptions options);

  std::unique_ptr<TempDir> config_;
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> child_;
};

// Whether a TCP connection to the port on the loopback address is accepted.
bool accepts_connections(std::uint16_t port);

// Runs a script of tests/e2e/scripts with node and the test peers.
Finished run_node(std::string_view script_name, const std::vector<std::string>& args,
                  std::chrono::seconds limit = std::chrono::seconds(60));
bool peers_installed();

// `value` with every integer turned into a double: JSON writers differ in whether
// 1500.0 is written 1500 or 1.5E3, and comparisons should not.
boost::json::value numbers_as_double(boost::json::value value);

}  // namespace tovrin::test
