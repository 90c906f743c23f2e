/*
 * Checks ports by binding throwaway sockets on the any-address and closing them at once. It picks
 * the asset server's port from three sources in order: the preferred port, random draws, then
 * ports the system assigns to a TCP bind.
 */
#include "ui/shell/port_picker.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tovrin::ui {

namespace {

enum class Bound { Yes, No, NoFamily };

// Binds a socket of `family` and `type` to the any-address at `port`; `port_out`, when
// given, receives the bound port.
Bound bind_any(int family, int type, std::uint16_t port, std::uint16_t* port_out = nullptr) {
  const int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  // A socket the system cannot create for the family at all counts as NoFamily, so a host without
  // IPv6 is not treated as busy.
  if (fd < 0) return errno == EAFNOSUPPORT ? Bound::NoFamily : Bound::No;
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (family == AF_INET6) {
    auto& a = reinterpret_cast<sockaddr_in6&>(storage);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_any;
    length = sizeof a;
    // Only the IPv6 family here: the IPv4 bind is a check of its own.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  } else {
    auto& a = reinterpret_cast<sockaddr_in&>(storage);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    length = sizeof a;
  }
  Bound result = ::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ? Bound::Yes : Bound::No;
  if (result == Bound::Yes && port_out != nullptr) {
    sockaddr_storage bound{};
    socklen_t bound_length = sizeof bound;
    // With port 0 the kernel chooses the port, and getsockname reads it back; the sin_port read is
    // only reached for AF_INET callers here.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length) == 0) {
      *port_out = ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
    } else {
      result = Bound::No;
    }
  }
  ::close(fd);
  return result;
}

bool free_in_both_families(int type, std::uint16_t port) {
  const Bound v6 = bind_any(AF_INET6, type, port);
  const Bound v4 = bind_any(AF_INET, type, port);
  // Each family must bind or be missing, but not both missing. IPv6 NoFamily with IPv4 Yes counts
  // as free, while IPv6 Yes with IPv4 No counts as busy.
  return v6 != Bound::No && v4 != Bound::No && !(v6 == Bound::NoFamily && v4 == Bound::NoFamily);
}

}  // namespace

bool tcp_port_is_free(std::uint16_t port) { return free_in_both_families(SOCK_STREAM, port); }
bool udp_port_is_free(std::uint16_t port) { return free_in_both_families(SOCK_DGRAM, port); }

std::uint16_t random_port() {
  // There is one engine per thread, seeded once from random_device.
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<std::uint16_t>(kFirstRandomPort, kLastRandomPort)(engine);
}

std::optional<std::uint16_t> system_assigned_port() {
  std::uint16_t port = 0;
  if (bind_any(AF_INET, SOCK_STREAM, 0, &port) != Bound::Yes || port == 0) return std::nullopt;
  return port;
}

Result<std::uint16_t, Report<PortPickError>> pick_unused_port(const PortSources& sources) {
  if (sources.preferred && *sources.preferred != 0 && tcp_port_is_free(*sources.preferred) &&
      udp_port_is_free(*sources.preferred)) {
    return *sources.preferred;
  }
  for (int i = 0; i < kTries; ++i) {
    const std::uint16_t port = sources.random();
    if (tcp_port_is_free(port) && udp_port_is_free(port)) return port;
  }
  for (int i = 0; i < kTries; ++i) {
    const auto port = sources.system();
    // A system-assigned port comes from an IPv4 TCP bind, so only UDP is checked again here.
    if (port && udp_port_is_free(*port)) return *port;
  }
  return fail(Report<PortPickError>(PortPickError::NoFreePort));
}

}  // namespace tovrin::ui
