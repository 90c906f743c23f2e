/*
 * Opens a serial device by path, hands its descriptor to an asio serial_port, and sets the given
 * baud rate with 8N1 framing and no flow control; each failure is reported only as a PortError
 * kind.
 */
#include "scales/gg/serial_port.hpp"

#include "platform/serial_device.hpp"

#include <boost/system/error_code.hpp>

#include <unistd.h>

namespace tovrin::gg {

Result<asio::serial_port, Report<PortError>> open_serial_port(const asio::any_io_executor& executor,
                                                               const std::string& path, std::uint32_t baud_rate) {
  // Only a serial line opens: a path that names a session's terminal fails like a
  // missing port.
  auto fd = platform::open_serial_device(path);
  if (!fd) return fail(Report(PortError::OpenFailed));
  asio::serial_port port(executor);
  boost::system::error_code ec;
  port.assign(fd.value(), ec);
  if (ec) {
    ::close(fd.value());
    return fail(Report(PortError::OpenFailed));
  }
  using Port = asio::serial_port;
  // Each option is set only while the earlier ones succeeded, so ec holds the first refusal;
  // returning then drops the port, which now owns the descriptor.
  port.set_option(Port::baud_rate(baud_rate), ec);
  if (!ec) port.set_option(Port::character_size(8), ec);
  if (!ec) port.set_option(Port::parity(Port::parity::none), ec);
  if (!ec) port.set_option(Port::stop_bits(Port::stop_bits::one), ec);
  if (!ec) port.set_option(Port::flow_control(Port::flow_control::none), ec);
  if (ec) return fail(Report(PortError::SettingsRefused));
  return port;
}

}  // namespace tovrin::gg
