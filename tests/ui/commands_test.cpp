/*
 * Tests the shell's command handler and the helpers that choose a local IPv4 address.
 * handle_command answers only the exact name "local_ip", turning the looked-up address into a JSON
 * string or null. The route-table parser lists the adapters that carry a default route, and
 * first_routed_address takes the first address found by walking that adapter list in order.
 */
#include "platform/local_ipv4.hpp"
#include "ui/shell/handle_command.hpp"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(HandleCommand, LocalIpAnswersAJsonStringOrNull) {
  auto found = ui::handle_command("local_ip", [] { return std::optional<std::string>("192.168.1.20"); });
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value(), R"("192.168.1.20")");
  auto none = ui::handle_command("local_ip", [] { return std::optional<std::string>(); });
  ASSERT_TRUE(none);
  EXPECT_EQ(none.value(), "null");
}

TEST(HandleCommand, AnyOtherNameIsRejected) {
  // Near misses with a trailing space, other letter case or no name at all are refused, and the
  // error text repeats the name as given.
  for (const std::string_view name : {"getVersion", "local_ip ", "", "LOCAL_IP"}) {
    auto answer = ui::handle_command(name, [] { return std::optional<std::string>("10.0.0.1"); });
    ASSERT_FALSE(answer) << name;
    EXPECT_EQ(answer.error(), "command " + std::string(name) + " not found");
  }
}

constexpr std::string_view kRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
    "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t0000000A\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

TEST(LocalIpv4, DefaultRoutesNameTheirAdaptersOnce) {
  // eth0 has two rows but is listed once; a table of only the header line, empty text, or lines
  // that do not parse all give no adapters.
  EXPECT_EQ(platform::default_route_adapters(kRoutes), (std::vector<std::string>{"wlan0", "eth0"}));
  EXPECT_TRUE(platform::default_route_adapters(kRoutes.substr(0, kRoutes.find('\n') + 1)).empty());
  EXPECT_TRUE(platform::default_route_adapters("").empty());
  EXPECT_TRUE(platform::default_route_adapters("header\ngarbage\n\n").empty());
}

TEST(LocalIpv4, TheFirstAddressInTheAdaptersOrderWins) {
  const std::vector<platform::AdapterAddress> addresses{
      {"lo", "127.0.0.1"}, {"eth0", "10.0.0.5"}, {"eth0", "10.0.0.6"}, {"wlan0", "192.168.1.7"}};
  // The order of the adapters, not of the routes, decides.
  EXPECT_EQ(platform::first_routed_address({"wlan0", "eth0"}, addresses), "10.0.0.5");
  EXPECT_EQ(platform::first_routed_address({"wlan0"}, addresses), "192.168.1.7");
  EXPECT_EQ(platform::first_routed_address({"tun0"}, addresses), std::nullopt);
  EXPECT_EQ(platform::first_routed_address({}, addresses), std::nullopt);
}

}  // namespace
}  // namespace tovrin
