// Child processes for the tests: a command run to its end with its output, or a
// long-running program started and stopped by the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::test {

struct Finished {
  int exit_code = -1;  // -1 when killed for taking too long
  std::string out;
  std::string err;
};

// Runs `argv` with `env` added to (or, with `clean_env`, instead of) this process's
// environment, and waits at most `limit`.
Finished run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                     std::chrono::seconds limit = std::chrono::seconds(60), bool clean_env = false);

class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
        bool clean_env = false);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code once the child has ended within `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit);
  void kill();
  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path dir_;
  std::optional<int> status_;
};

// A fresh temporary folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A port that was free a moment ago.
std::uint16_t free_port();

// The test peers' node_modules folder and this folder's scripts.
std::filesystem::path peers_modules();
std::filesystem::path script(std::string_view name);

}  // namespace tovrin::test
