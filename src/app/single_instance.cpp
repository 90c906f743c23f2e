#include "app/single_instance.hpp"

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

Report<ProbeError> port_in_use(int error) {
  return Report<ProbeError>(ProbeError::PortInUse,
                            std::make_shared<const ReportFrame>(ReportFrame{
                                std::generic_category().message(error), "io", nullptr}));
}

}  // namespace

Result<Unit, Report<ProbeError>> probe_port(std::uint16_t port) {
  // The bare socket calls: no option may be set before the bind.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(port_in_use(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  int error = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kBacklog) != 0) {
    error = errno;
  }
  ::close(fd);
  if (error != 0) return fail(port_in_use(error));
  return Unit{};
}

}  // namespace tovrin::app
