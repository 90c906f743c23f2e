#include "server/actors/config/blocking.hpp"

namespace tovrin::server::config {

// A process-wide two-thread pool, created on first use, for blocking calls.
asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(2);
  return pool;
}

}  // namespace tovrin::server::config
