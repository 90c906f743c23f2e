// The loopback asset server: serves the embedded front end on localhost from a thread
// and io_context of its own, for the life of the process.
#pragma once

#include "ui/assets/asset_table.hpp"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace tovrin::ui {

inline constexpr std::chrono::seconds kAssetIdleTimeout{30};

class AssetServer {
 public:
  // Starts listening on every address of "localhost" at `port` and serving `table`.
  // An address it cannot listen on is logged and left out; with none, the server
  // stops and nothing else is affected.
  AssetServer(AssetTable table, std::uint16_t port);
  // Stops the thread (tests; the program keeps its server until it exits).
  ~AssetServer();
  AssetServer(const AssetServer&) = delete;
  AssetServer& operator=(const AssetServer&) = delete;

  // How many addresses are being served.
  int listening() const { return listening_; }

 private:
  boost::asio::io_context context_{1};
  int listening_ = 0;
  std::thread thread_;
};

}  // namespace tovrin::ui
