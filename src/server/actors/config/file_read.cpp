/*
 * Reads an open config file whole into a string, refusing anything but a regular file and anything
 * over a byte limit, checked both against the size at the start and against the bytes actually
 * read.
 */
#include "server/actors/config/file_read.hpp"

#include "server/actors/config/errors.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <system_error>

namespace tovrin::server::config {
namespace {

Cause problem(std::string text) {
  return std::make_shared<const ReportFrame>(ReportFrame{std::move(text), "Os", nullptr});
}

}  // namespace

Result<std::string, Cause> read_config_bytes(int fd, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(system_cause({errno, std::system_category()}));
  if (!S_ISREG(st.st_mode)) return fail(problem("not a regular file"));
  const auto too_large = [limit] { return problem("larger than " + std::to_string(limit) + " bytes"); };
  if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > limit) return fail(too_large());

  std::string bytes;
  // Reserving the reported size, at most limit after the check above, avoids regrowth for a file
  // that does not change.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(system_cause({errno, std::system_category()}));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return fail(too_large());
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace tovrin::server::config
