/*
 * Finds the local IPv4 address in three steps: parse the route table text for adapters with a
 * default route, list every adapter's IPv4 addresses with getifaddrs, then take the first address
 * whose adapter is in that list. The parsing and matching steps take plain inputs, and local_ipv4
 * feeds them the real /proc file and interface list.
 */
#include "platform/local_ipv4.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace tovrin::platform {

std::vector<std::string> default_route_adapters(std::string_view route_table) {
  std::vector<std::string> adapters;
  std::istringstream lines{std::string(route_table)};
  std::string line;
  // The first line is the column header and is dropped, so an empty or header-only table gives no
  // adapters.
  std::getline(lines, line);  // Iface Destination Gateway Flags ...
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    std::string destination;
    // A line with fewer than two fields is skipped, and parsing goes on.
    if (!(fields >> name >> destination)) continue;
    // The destination is the address in hexadecimal, in the kernel's byte order.
    if (destination == "00000000" && std::find(adapters.begin(), adapters.end(), name) == adapters.end()) {
      adapters.push_back(name);
    }
  }
  return adapters;
}

std::optional<std::string> first_routed_address(const std::vector<std::string>& adapters,
                                                const std::vector<AdapterAddress>& addresses) {
  for (const auto& entry : addresses) {
    // The order of the address list decides the answer, not the order of the routes.
    if (std::find(adapters.begin(), adapters.end(), entry.adapter) != adapters.end()) return entry.address;
  }
  return std::nullopt;
}

namespace {

std::optional<std::vector<AdapterAddress>> adapter_addresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
  std::vector<AdapterAddress> addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // Entries with no address, or with a family other than IPv4, are skipped.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr) continue;
    addresses.push_back({entry->ifa_name, text});
  }
  return addresses;
}

}  // namespace

std::optional<std::string> local_ipv4() {
  std::ifstream file("/proc/net/route");
  if (!file) return std::nullopt;
  const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto adapters = default_route_adapters(table);
  if (adapters.empty()) return std::nullopt;
  const auto addresses = adapter_addresses();
  if (!addresses) return std::nullopt;
  return first_routed_address(adapters, *addresses);
}

}  // namespace tovrin::platform
