/*
 * Checks that the API port is free by binding and listening on a throwaway IPv4 socket on every
 * address, then closing it at once. Every failing step, including socket creation and setting the
 * rebind option, is reported as the port being in use. The system's error text goes along as the
 * cause.
 */
#include "app/single_instance.hpp"

#include "platform/port_reuse.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace tovrin::app {

namespace {

constexpr int kBacklog = 128;

Report<ProbeError> port_in_use(std::uint16_t port, int error) {
  return Report<ProbeError>(ProbeError::PortInUse,
                            "Port " + std::to_string(port) +
                                " seems to be in use. Probably another instance of Tovrin One is already running.",
                            std::make_shared<const ReportFrame>(ReportFrame{
                                std::generic_category().message(error), "io", nullptr}));
}

}  // namespace

Result<Unit, Report<ProbeError>> probe_port(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(port_in_use(port, errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // Bind and listen are tried only when the rebind option was set; otherwise the option's error is
  // the one reported.
  int error = platform::allow_rebind_over_closed_connections(fd).value();
  if (error == 0 &&
      (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kBacklog) != 0)) {
    error = errno;
  }
  ::close(fd);
  if (error != 0) return fail(port_in_use(port, error));
  return Unit{};
}

}  // namespace tovrin::app
