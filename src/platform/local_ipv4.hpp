// The machine's local IPv4 address: the first IPv4 address of the adapters that carry
// a default IPv4 route (destination 0.0.0.0), in the order the system lists them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::platform {

// One IPv4 address of an adapter, in the order the system reports the adapters.
struct AdapterAddress {
  std::string adapter;  // interface name
  std::string address;  // dotted decimal
};

// The interface names of the default IPv4 routes in a routing table written as
// /proc/net/route writes it (a header line, then one route per line).
std::vector<std::string> default_route_adapters(std::string_view route_table);

// The first address of `addresses` whose adapter is one of `adapters`.
std::optional<std::string> first_routed_address(const std::vector<std::string>& adapters,
                                                const std::vector<AdapterAddress>& addresses);

// The answer for this machine, from /proc/net/route and getifaddrs; none when no adapter
// with a default route has an IPv4 address, or when a lookup fails.
std::optional<std::string> local_ipv4();

}  // namespace tovrin::platform
