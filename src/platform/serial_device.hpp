// Opening a serial line for a device driver. Only a terminal device is opened, never
// as the process's controlling terminal, and never one that is the controlling
// terminal of a session (a login, a shell, a getty's line): a port path that names a
// user's terminal must not have a scale request written into it, nor its mode
// changed, nor what the user types read. Terminals that no session owns (serial
// adapters, virtual serial ports, free pseudo-terminals) open as usual.
#pragma once

#include "report/result.hpp"

#include <string>
#include <system_error>

namespace tovrin::platform {

// The open descriptor (non-blocking, close-on-exec) in raw mode: no echo, no line
// editing, no signals from input, 8 data bits, receiver on, modem lines ignored.
// Fails with ENOTTY for a path that is not a terminal, EBUSY for a session's terminal,
// or the error of opening.
Result<int, std::error_code> open_serial_device(const std::string& path);

}  // namespace tovrin::platform
