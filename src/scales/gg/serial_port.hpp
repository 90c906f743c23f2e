// Opens a scale's serial port with the G&G line settings: the configured path and
// baud rate, 8 data bits, no parity, 1 stop bit, no flow control. Input and output
// are asynchronous; waiting is left to the caller's deadlines.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/serial_port.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin::gg {

namespace asio = boost::asio;

#define TOVRIN_PORT_ERROR(X)                                  \
  X(OpenFailed, "Unable to open the serial port")             \
  X(SettingsRefused, "Serial port refused the line settings")
TOVRIN_ERROR_KIND(PortError, TOVRIN_PORT_ERROR)

Result<asio::serial_port, Report<PortError>> open_serial_port(const asio::any_io_executor& executor,
                                                               const std::string& path, std::uint32_t baud_rate);

}  // namespace tovrin::gg
