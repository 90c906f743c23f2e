// Binding a listening port over connections that an earlier listener of the port left
// behind (TIME-WAIT, FIN-WAIT after the program was quit with clients connected), as
// Windows allows a listener by default. A second live listener on the port is still
// refused, so the port keeps telling whether another instance is running.
#pragma once

#include <system_error>

namespace tovrin::platform {

// Sets what the platform needs on `socket` (a TCP socket, not yet bound) for that;
// here SO_REUSEADDR.
std::error_code allow_rebind_over_closed_connections(int socket);

}  // namespace tovrin::platform
