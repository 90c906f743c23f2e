#include "scales/gg/serial_port.hpp"

#include <boost/system/error_code.hpp>

namespace tovrin::gg {

Result<asio::serial_port, Report<PortError>> open_serial_port(const asio::any_io_executor& executor,
                                                               const std::string& path, std::uint32_t baud_rate) {
  asio::serial_port port(executor);
  boost::system::error_code ec;
  port.open(path, ec);
  if (ec) return fail(Report(PortError::OpenFailed));
  using Port = asio::serial_port;
  port.set_option(Port::baud_rate(baud_rate), ec);
  if (!ec) port.set_option(Port::character_size(8), ec);
  if (!ec) port.set_option(Port::parity(Port::parity::none), ec);
  if (!ec) port.set_option(Port::stop_bits(Port::stop_bits::one), ec);
  if (!ec) port.set_option(Port::flow_control(Port::flow_control::none), ec);
  if (ec) return fail(Report(PortError::SettingsRefused));
  return port;
}

}  // namespace tovrin::gg
