/*
 * Turns on SO_REUSEADDR on a socket before it is bound, and returns the errno when setsockopt
 * refuses.
 */
#include "platform/port_reuse.hpp"

#include <sys/socket.h>

#include <cerrno>

namespace tovrin::platform {

std::error_code allow_rebind_over_closed_connections(int socket) {
  const int on = 1;
  if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    return {errno, std::generic_category()};
  }
  return {};
}

}  // namespace tovrin::platform
