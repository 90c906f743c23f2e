// Reading config.json whole, safely: only a regular file is read (a FIFO would block
// the start for ever, a link to a device would be read without end), and reading stops
// at a size far above that of any real configuration.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"

#include <cstddef>
#include <string>

namespace tovrin::server::config {

// A configuration of a thousand scales entries takes about 200 KiB.
inline constexpr std::size_t kMaxConfigFileSize = 16 * 1024 * 1024;

// Reads the open file `fd` from where it stands to its end. Fails (with the system
// error, or saying what is wrong) when `fd` is not a regular file or holds more than
// `limit` bytes. Blocking.
Result<std::string, Cause> read_config_bytes(int fd, std::size_t limit = kMaxConfigFileSize);

}  // namespace tovrin::server::config
