// An API server run on a free port of a runtime of its own, serving a FakeService,
// with the lines it prints collected.
#pragma once

#include "runtime/runtime.hpp"
#include "server/server/run_server.hpp"
#include "support/fake_service.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovrin::test {

class LineLog {
 public:
  void add(std::string_view line);
  std::vector<std::string> lines() const;
  std::size_t count_starting_with(std::string_view prefix) const;
  // Waits (polling) until `pred(lines())` holds or `limit` passes.
  bool wait_for(const std::function<bool(const std::vector<std::string>&)>& pred,
                std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  server::LinePrinter printer();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class TestServer {
 public:
  explicit TestServer(server::ServeOptions options = {});
  ~TestServer();

  std::uint16_t port() const { return port_; }
  FakeService& service() { return *service_; }
  LineLog& log() { return *log_; }

 private:
  std::shared_ptr<FakeService> service_ = std::make_shared<FakeService>();
  std::shared_ptr<LineLog> log_ = std::make_shared<LineLog>();
  Runtime runtime_{2};
  std::uint16_t port_ = 0;
};

// A start-up that serves `service`.
server::StartUp serving(std::shared_ptr<server::GraphqlService> service);

}  // namespace tovrin::test
