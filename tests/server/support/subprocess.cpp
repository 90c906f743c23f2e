/*
 * Starts child processes with posix_spawnp and collects their exit codes by polling waitpid. Each
 * Child owns a temporary directory in which the child's standard output and error land as files.
 * The child stays running until `wait` sees it end or `kill` reaps it, and the destructor does
 * both the kill and the directory's removal. `run_command` builds on Child to run a command to its
 * end under a time limit. TempDir, `free_port` and the path helpers are small fixtures for the
 * tests.
 */
#include "support/subprocess.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tovrin::test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

fs::path make_temp_dir() {
  // mkdtemp replaces the trailing XXXXXX in place, so after the call `pattern` holds the created
  // directory's path.
  std::string pattern = (fs::temp_directory_path() / "tovrin-server-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, bool clean_env)
    : dir_(make_temp_dir()) {
  std::map<std::string, std::string> merged;
  // Without `clean_env` the child starts from a copy of this process's environment; entries of
  // `env` then override those of the same name, and entries lacking '=' are dropped.
  if (!clean_env) {
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      const auto eq = entry.find('=');
      if (eq != std::string_view::npos) merged[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
  }
  for (const auto& [k, v] : env) merged[k] = v;
  std::vector<std::string> env_text;
  // The map keeps each name once, so the child's environment is sorted by name with no duplicates.
  for (const auto& [k, v] : merged) env_text.push_back(k + "=" + v);
  std::vector<char*> envp;
  // These pointers point into `env_text` and `args`, so neither vector may change until
  // posix_spawnp has returned.
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  // A copy, because argv is const while posix_spawnp takes non-const char pointers.
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& s : args) argp.push_back(s.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out_path = (dir_ / "out").string();
  const std::string err_path = (dir_ / "err").string();
  // Standard input comes from /dev/null so a child never waits on the test's terminal; output and
  // error go to fresh files with mode 0600.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int rc = ::posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
}

Child::~Child() {
  kill();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::optional<int> Child::wait(std::chrono::milliseconds limit) {
  // Once the child is reaped its status is cached, since its pid can no longer be waited on.
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A signal-terminated child reports 128 plus the signal number, as shells do: SIGKILL (9)
      // gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    // Checked after waitpid, so even a zero limit polls once; otherwise polls every 10 ms.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Child::kill() {
  // Nothing to do once reaped, or when the spawn never set a pid.
  if (status_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The blocking waitpid above reaps the child; -1 then becomes what every later `wait` returns.
  status_ = -1;
}

std::string Child::out() const { return read_file(dir_ / "out"); }
std::string Child::err() const { return read_file(dir_ / "err"); }

Finished run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     std::chrono::seconds limit, bool clean_env) {
  Child child(argv, env, clean_env);
  Finished done;
  auto code = child.wait(limit);
  // On timeout the child is killed and the exit code is -1; the output files are read afterwards,
  // so they hold whatever the child wrote before.
  if (!code) child.kill();
  done.exit_code = code.value_or(-1);
  done.out = child.out();
  done.err = child.err();
  return done;
}

TempDir::TempDir() : path_(make_temp_dir()) {}
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::uint16_t free_port() {
  boost::asio::io_context io;
  // Binding port 0 lets the system choose a free port; the acceptor closes on return, so the port
  // may be taken again before the caller uses it.
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::any(), 0});
  return acceptor.local_endpoint().port();
}

// TOVRIN_SOURCE_DIR is a macro supplied at compile time.
fs::path peers_modules() { return fs::path(TOVRIN_SOURCE_DIR) / "tests" / "peers" / "node_modules"; }
fs::path script(std::string_view name) { return fs::path(TOVRIN_SOURCE_DIR) / "tests" / "server" / "scripts" / name; }

}  // namespace tovrin::test
