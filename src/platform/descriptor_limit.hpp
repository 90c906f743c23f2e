// The number of files and sockets the process may hold open at once. The desktop's
// default soft limit (1024) is far below what a server with many clients needs, while
// the hard limit is what the system allows.
#pragma once

#include <system_error>

namespace tovrin::platform {

// Raises the soft limit of open descriptors to the hard limit.
std::error_code raise_descriptor_limit();

}  // namespace tovrin::platform
