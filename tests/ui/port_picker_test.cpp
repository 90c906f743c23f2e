#include "ui/shell/port_picker.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace tovrin::ui {
namespace {

namespace asio = boost::asio;

// A UDP socket on a port whose number is free for TCP too. A number the system hands
// out for UDP may be in use for TCP already (another program's connection), and then
// the port would not be taken for UDP only.
asio::ip::udp::socket udp_only(asio::io_context& io) {
  for (int attempt = 1;; ++attempt) {
    asio::ip::udp::socket socket{io, {asio::ip::udp::v4(), 0}};
    if (tcp_port_is_free(socket.local_endpoint().port()) || attempt == 100) return socket;
  }
}

// Ports held by the test for as long as it runs: one for TCP, one for UDP only.
struct TakenPorts {
  asio::io_context io;
  asio::ip::tcp::acceptor tcp{io, {asio::ip::tcp::v4(), 0}};
  asio::ip::udp::socket udp = udp_only(io);
  std::uint16_t tcp_port() { return tcp.local_endpoint().port(); }
  std::uint16_t udp_port() { return udp.local_endpoint().port(); }
};

// Hands out `ports` in turn, then the last one again.
std::function<std::uint16_t()> sequence(std::vector<std::uint16_t> ports) {
  return [ports, i = std::size_t{0}]() mutable { return ports[std::min(i++, ports.size() - 1)]; };
}

TEST(PortPicker, PassesOverPortsTakenForTcpOrForUdp) {
  TakenPorts taken;
  const auto free = system_assigned_port();
  ASSERT_TRUE(free);
  EXPECT_FALSE(tcp_port_is_free(taken.tcp_port()));
  EXPECT_TRUE(tcp_port_is_free(taken.udp_port()));
  EXPECT_FALSE(udp_port_is_free(taken.udp_port()));

  int drawn = 0;
  PortSources sources;
  auto next = sequence({taken.tcp_port(), taken.udp_port(), *free});
  sources.random = [&] { ++drawn; return next(); };
  auto picked = pick_unused_port(sources);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked.value(), *free);
  EXPECT_EQ(drawn, 3);
}

TEST(PortPicker, AfterTenTakenRandomPortsTakesASystemPortFreeForUdp) {
  TakenPorts taken;
  int drawn = 0;
  int assigned = 0;
  PortSources sources;
  sources.random = [&] { ++drawn; return taken.tcp_port(); };
  sources.system = [&, next = sequence({taken.udp_port(), 0})]() mutable -> std::optional<std::uint16_t> {
    ++assigned;
    if (assigned == 1) return next();
    return system_assigned_port();
  };
  auto picked = pick_unused_port(sources);
  ASSERT_TRUE(picked);
  EXPECT_NE(picked.value(), taken.udp_port());
  EXPECT_EQ(drawn, kTries);
  EXPECT_EQ(assigned, 2);
}

TEST(PortPicker, FailsWithItsMessageWhenNoPortIsFree) {
  TakenPorts taken;
  int assigned = 0;
  PortSources sources;
  sources.random = [&] { return taken.tcp_port(); };
  sources.system = [&]() -> std::optional<std::uint16_t> {
    ++assigned;
    return assigned % 2 ? std::optional<std::uint16_t>(taken.udp_port()) : std::nullopt;
  };
  auto picked = pick_unused_port(sources);
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().to_string(), "failed to find unused port");
  EXPECT_EQ(assigned, kTries);
}

TEST(PortPicker, ThePreferredPortComesFirstWhileItIsFree) {
  TakenPorts taken;
  const auto free = system_assigned_port();
  ASSERT_TRUE(free);
  PortSources sources;
  sources.random = [&] { return *free; };
  sources.preferred = taken.udp_port();
  EXPECT_EQ(pick_unused_port(sources).value(), *free);  // taken: passed over
  const auto other = system_assigned_port();
  ASSERT_TRUE(other);
  sources.preferred = *other;
  EXPECT_EQ(pick_unused_port(sources).value(), *other);
}

TEST(PortPicker, RandomPortsStayInTheirRange) {
  for (int i = 0; i < 1000; ++i) {
    const auto port = random_port();
    ASSERT_GE(port, kFirstRandomPort);
    ASSERT_LE(port, kLastRandomPort);
  }
}

}  // namespace
}  // namespace tovrin::ui
