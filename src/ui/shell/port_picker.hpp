// The asset server's port: a port counts as free when it binds for TCP on the IPv6 and
// the IPv4 any-address and for UDP.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tovrin::ui {

#define TOVRIN_PORT_PICK_ERROR(X) X(NoFreePort, "failed to find unused port")
TOVRIN_ERROR_KIND(PortPickError, TOVRIN_PORT_PICK_ERROR)

inline constexpr std::uint16_t kFirstRandomPort = 15000;
inline constexpr std::uint16_t kLastRandomPort = 24999;
inline constexpr int kTries = 10;

// Binds `port` for TCP on [::] and 0.0.0.0 and for UDP, releasing each at once. A family
// the system does not have is passed over.
bool tcp_port_is_free(std::uint16_t port);
bool udp_port_is_free(std::uint16_t port);

// A port drawn at random from 15000..24999.
std::uint16_t random_port();
// A port the system assigns to a TCP bind; none when that bind fails.
std::optional<std::uint16_t> system_assigned_port();

struct PortSources {
  // Tried first: the port of the last start, so that the page keeps its origin (and
  // with it its local storage) from one start to the next while that port is free.
  std::optional<std::uint16_t> preferred;
  std::function<std::uint16_t()> random = random_port;
  std::function<std::optional<std::uint16_t>()> system = system_assigned_port;
};

// The preferred port when it is free, else up to ten random ports free for TCP and UDP, then up to ten system-assigned ports
// that are also free for UDP.
Result<std::uint16_t, Report<PortPickError>> pick_unused_port(const PortSources& sources = {});

}  // namespace tovrin::ui
