#include "platform/serial_device.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tovrin::platform {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// The controlling terminal of process `pid` (the tty_nr field of /proc/<pid>/stat,
// in the kernel's encoding), or 0 when it has none or cannot be read.
unsigned long controlling_terminal_of(const char* pid) {
  std::ifstream in(std::string("/proc/") + pid + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // "pid (comm) state ppid pgrp session tty_nr ..."; comm may hold spaces and parentheses.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  long ppid = 0, pgrp = 0, session = 0, tty = 0;
  if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld %ld %ld", &state, &ppid, &pgrp, &session, &tty) != 5) return 0;
  return static_cast<unsigned long>(tty);
}

// Whether some process has the terminal `device` as its controlling terminal, that is,
// whether the terminal belongs to a session.
bool owned_by_a_session(dev_t device) {
  const unsigned long major_part = major(device);
  const unsigned long minor_part = minor(device);
  const unsigned long encoded = ((major_part & 0xfff) << 8) | (minor_part & 0xff) | ((minor_part & 0xfff00) << 12);
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool owned = false;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    if (controlling_terminal_of(entry->d_name) == encoded) {
      owned = true;
      break;
    }
  }
  ::closedir(proc);
  return owned;
}

std::error_code make_raw(int fd) {
  termios ios{};
  if (::tcgetattr(fd, &ios) != 0) return last_error();
  ::cfmakeraw(&ios);
  ios.c_iflag |= IGNPAR;
  ios.c_cflag |= CREAD | CLOCAL;
  if (::tcsetattr(fd, TCSANOW, &ios) != 0) return last_error();
  return {};
}

}  // namespace

Result<int, std::error_code> open_serial_device(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(last_error());
  std::error_code ec;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ec = last_error();
  } else if (!S_ISCHR(st.st_mode) || ::isatty(fd) == 0) {
    ec = std::make_error_code(std::errc::inappropriate_io_control_operation);
  } else if (::tcgetsid(fd) >= 0 || owned_by_a_session(st.st_rdev)) {
    // tcgetsid answers only for this process's own controlling terminal; the others
    // show in the process table.
    ec = std::make_error_code(std::errc::device_or_resource_busy);
  } else {
    ec = make_raw(fd);
  }
  if (ec) {
    ::close(fd);
    return fail(ec);
  }
  return fd;
}

}  // namespace tovrin::platform
