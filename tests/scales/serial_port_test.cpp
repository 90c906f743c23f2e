// Which device paths open as a scale's serial port: terminals that no session owns do;
// a session's terminal, and anything that is not a terminal, fail like a missing port
// and are left untouched.
#include "scales/gg/serial_port.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tovrin::gg {
namespace {

// A pseudo-terminal pair; the slave's path is what a driver opens.
struct Pty {
  Pty() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    std::array<char, 256> name{};
    ::ttyname_r(slave, name.data(), name.size());
    path = name.data();
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Whether any byte arrives on the master side within `ms`.
  bool receives_a_byte(int ms) const {
    pollfd p{master, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
  }
  tcflag_t local_modes() const {
    termios ios{};
    ::tcgetattr(slave, &ios);
    return ios.c_lflag;
  }

  int master = -1;
  int slave = -1;
  std::string path;
};

// A child process that makes the terminal the controlling terminal of a session of its
// own (as a login shell has it) and keeps it until destroyed.
class SessionOn {
 public:
  explicit SessionOn(const Pty& pty) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(hold_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(hold_[1]);
      ::setsid();
      const char ok = ::ioctl(pty.slave, TIOCSCTTY, 0) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char c;
      (void)!::read(hold_[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold_[0]);
    char ok = 'n';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    owns_ = ok == 'y';
  }
  ~SessionOn() {
    ::close(hold_[1]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  SessionOn(const SessionOn&) = delete;
  SessionOn& operator=(const SessionOn&) = delete;
  bool owns() const { return owns_; }

 private:
  pid_t pid_ = -1;
  int hold_[2] = {-1, -1};
  bool owns_ = false;
};

class SerialPortTest : public ::testing::Test {
 protected:
  Result<asio::serial_port, Report<PortError>> open(const std::string& path) {
    return open_serial_port(io.get_executor(), path, 9600);
  }
  boost::asio::io_context io;
};

TEST_F(SerialPortTest, ATerminalOfASessionIsRefusedAndLeftUntouched) {
  Pty pty;
  const tcflag_t modes = pty.local_modes();
  ASSERT_NE(modes & ICANON, 0u);
  SessionOn session(pty);
  ASSERT_TRUE(session.owns());

  auto port = open(pty.path);
  ASSERT_FALSE(port.ok());
  EXPECT_EQ(port.error().kind(), PortError::OpenFailed);
  EXPECT_EQ(pty.local_modes(), modes);  // still in line mode, echo on
  EXPECT_FALSE(pty.receives_a_byte(100));
}

TEST_F(SerialPortTest, WhatIsNotATerminalFailsLikeAMissingPort) {
  const auto file = std::filesystem::temp_directory_path() / ("tovrin-not-a-port-" + std::to_string(::getpid()));
  std::ofstream(file) << "data";
  for (const std::string& path : {file.string(), std::string("/dev/null"), std::string("/dev/zero"),
                                 std::filesystem::temp_directory_path().string(), std::string("/nonexistent/tty")}) {
    SCOPED_TRACE(path);
    auto port = open(path);
    ASSERT_FALSE(port.ok());
    EXPECT_EQ(port.error().kind(), PortError::OpenFailed);
  }
  std::filesystem::remove(file);
}

TEST_F(SerialPortTest, AFreePseudoTerminalOpensInRawModeAndCarriesBytes) {
  Pty pty;
  auto port = open(pty.path);
  ASSERT_TRUE(port.ok()) << port.error().to_string();
  EXPECT_EQ(pty.local_modes() & (ICANON | ECHO | ISIG), 0u);
  const std::string request = "\x1bp";
  boost::asio::write(port.value(), boost::asio::buffer(request));
  ASSERT_TRUE(pty.receives_a_byte(1000));
  std::array<char, 8> got{};
  EXPECT_EQ(::read(pty.master, got.data(), got.size()), 2);
  EXPECT_EQ(std::string(got.data(), 2), request);
}

}  // namespace
}  // namespace tovrin::gg
