// The handle of config.json for one server run: the open folder that holds the file
// and the file's name in it. A write replaces the file whole and atomically: the new
// content goes to a temporary file in the same folder, is flushed to stable storage
// and renamed over the file, and the folder is synced; a crash, a power cut or a
// full disk at any moment leaves either the old or the new content, never a mix.
//
// Its operations block: callers run them on the blocking pool.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tovrin::server::config {

// An owned file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();
  // Closes the descriptor and reports the error of closing.
  std::error_code close();

 private:
  int fd_ = -1;
};

// The steps of one write, in order.
enum class WriteStep { CreateTemp, WriteTemp, SyncTemp, Rename, SyncFolder };

// A failure to inject into the writes of a file at one step, as if the system call
// of that step had failed; for tests of what a failed write leaves behind.
class WriteFaults {
 public:
  void fail_at(WriteStep step, int error = EIO) {
    error_ = error;
    step_ = static_cast<int>(step);
  }
  void clear() { step_ = -1; }
  // The error to report at `step`, or 0.
  int at(WriteStep step) const { return step_ == static_cast<int>(step) ? error_.load() : 0; }

 private:
  std::atomic<int> step_{-1};
  std::atomic<int> error_{0};
};

class ConfigFile {
 public:
  ConfigFile() = default;
  // `folder` is an open descriptor of the folder that holds `name`.
  ConfigFile(UniqueFd folder, std::string name);

  bool is_open() const { return static_cast<bool>(folder_); }

  // Replaces the file's content with `bytes` (see above). On failure the file
  // keeps its previous content and no temporary file is left behind, except when
  // only the final folder sync failed: the new content is then in place already.
  std::error_code replace_contents(std::string_view bytes);

  void set_faults(std::shared_ptr<WriteFaults> faults) { faults_ = std::move(faults); }

  const std::string& name() const { return name_; }
  const std::string& temp_name() const { return temp_name_; }

 private:
  std::error_code injected(WriteStep step) const;

  UniqueFd folder_;
  std::string name_;
  std::string temp_name_;
  std::shared_ptr<WriteFaults> faults_;
};

}  // namespace tovrin::server::config
