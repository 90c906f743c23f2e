/*
 * Implements the atomic replacement of config.json and the owned descriptor it relies on.
 * replace_contents writes a hidden temporary beside the file, syncs it, renames it over the file
 * and syncs the folder. Before each step's system call it asks the optional WriteFaults whether to
 * fail as if that call had failed, so tests can stop a write at any step.
 */
#include "server/actors/config/config_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrin::server::config {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Loops because write may accept fewer bytes than asked or be interrupted before writing any.
std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return last_error();
  }
  return {};
}

}  // namespace

// Self-move is skipped so the descriptor is not closed and then adopted back.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::error_code UniqueFd::close() {
  const int fd = std::exchange(fd_, -1);
  // An interrupted close is not reported, and fd_ is already -1, so the descriptor is never closed
  // twice.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return last_error();
  return {};
}

ConfigFile::ConfigFile(UniqueFd folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)), temp_name_("." + name_ + ".tmp") {}

std::error_code ConfigFile::injected(WriteStep step) const {
  if (!faults_) return {};
  if (const int e = faults_->at(step)) return {e, std::system_category()};
  return {};
}

std::error_code ConfigFile::replace_contents(std::string_view bytes) {
  if (!folder_) return std::make_error_code(std::errc::bad_file_descriptor);
  const int dir = folder_.get();

  // The new file takes the permissions of the one it replaces.
  mode_t mode = 0666;
  struct stat current {};
  const bool have_current = ::fstatat(dir, name_.c_str(), &current, 0) == 0;
  // Only the permission bits are kept, setuid, setgid and sticky included; with no current file
  // the temporary keeps 0666 less the umask.
  if (have_current) mode = current.st_mode & 07777;

  if (auto e = injected(WriteStep::CreateTemp)) return e;
  UniqueFd temp(::openat(dir, temp_name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!temp) return last_error();
  std::error_code ec;
  // Needed because the mode given to openat is reduced by the umask.
  if (have_current && ::fchmod(temp.get(), mode) != 0) ec = last_error();
  if (!ec) ec = injected(WriteStep::WriteTemp);
  if (!ec) ec = write_all(temp.get(), bytes);
  if (!ec) ec = injected(WriteStep::SyncTemp);
  if (!ec) ec = sync(temp.get());
  // The temporary is closed even after an error, and a close error counts only when nothing failed
  // before it.
  if (const auto closed = temp.close(); !ec) ec = closed;
  if (!ec) ec = injected(WriteStep::Rename);
  if (!ec && ::renameat(dir, temp_name_.c_str(), dir, name_.c_str()) != 0) ec = last_error();
  // Up to here the old file is untouched, so removing the temporary leaves the folder as it was.
  if (ec) {
    ::unlinkat(dir, temp_name_.c_str(), 0);
    return ec;
  }
  // The rename is durable only once the folder's entry is on stable storage.
  if (auto e = injected(WriteStep::SyncFolder)) return e;
  return sync(dir);
}

}  // namespace tovrin::server::config
