/*
 * Kills a separately built writer process 40 times at random moments and checks each time that the
 * configuration file on disk parses to exactly the content of one whole round. start_writer forks
 * and execs the writer with its standard output on a pipe. last_reported reads the round numbers
 * the writer prints, one per line, and keeps any unfinished line in a buffer the caller owns
 * between calls. Each new writer continues from the round it finds on disk, so rounds keep rising
 * from one attempt to the next.
 */
#include "crash_rounds.hpp"
#include "fixtures.hpp"
#include "runtime/runtime.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/utils.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace tovrin {

using namespace server::config;

namespace {

using namespace std::chrono_literals;

// A default Child, with pid -1 and no descriptor, is what start_writer returns when the pipe
// cannot be made.
struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of its standard output
};

Child start_writer(const std::string& path) {
  int fds[2];
  // Both ends close on exec; dup2 gives the child a standard output without that flag, so the
  // exec'd writer keeps only the write end as its stdout.
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  // Child branch: _exit(127) is reached only if execl fails, and it skips the exit handlers and
  // stdio buffers copied from the test process.
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::execl(CONFIG_CRASH_WRITER, CONFIG_CRASH_WRITER, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has closed its copy of the write end, so the child holds the only writer and read
  // returns 0 once the child is gone.
  return {pid, fds[0]};
}

// The last complete round the child reported, reading until `deadline`, or only
// until it reports a round past `last` when `until_progress`.
int last_reported(int fd, std::string& pending, int last, std::chrono::steady_clock::time_point deadline,
                  bool until_progress = false) {
  // The round known on entry; with until_progress, any round above it ends the wait.
  const int from = last;
  for (;;) {
    if (until_progress && last > from) return last;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return last;
    pollfd p{fd, POLLIN, 0};
    // A timeout or poll error ends reading with the last round seen.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return last;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // 0 means the writer's end is closed, as after it was killed.
    if (n <= 0) return last;
    pending.append(buf, static_cast<std::size_t>(n));
    // Each complete line is a round number, and the unfinished tail stays in pending. For example,
    // "12\n13\n1" sets last to 13 and leaves "1".
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
      last = std::stoi(pending.substr(0, nl));
  }
}

TEST(CrashSafety, AWriterKilledAtRandomMomentsAlwaysLeavesAWholeConfiguration) {
  test::TempDir dir;
  const auto path = dir / "tovrin/config.json";
  Runtime rt(1);
  // The first load creates the file holding the default configuration, i.e. round 0, with a fresh
  // id that every round keeps.
  auto created = test::run_sync(rt, load_config(path));
  ASSERT_TRUE(created.ok()) << created.error().chain();
  const Uuid id = created->config.id;

  std::mt19937 random(std::random_device{}());
  // Up to 4 ms, so the kill can fall before, between or inside writes.
  std::uniform_int_distribution<int> delay_us(0, 4000);
  int acknowledged = 0;
  int kills_mid_run = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    Child child = start_writer(path.string());
    ASSERT_GT(child.pid, 0);
    std::string pending;
    // Let it get going, then kill it at a random moment between two writes or inside one.
    acknowledged = last_reported(child.out, pending, acknowledged, std::chrono::steady_clock::now() + 10s, true);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    acknowledged = last_reported(child.out, pending, acknowledged, std::chrono::steady_clock::now());
    ::close(child.out);
    // Counts only ends caused by a signal. A writer that exits on its own, for example after a
    // failed update, makes the check on kills_mid_run fail.
    if (WIFSIGNALED(status)) ++kills_mid_run;

    const std::string bytes = test::read_file(path);
    auto parsed = parse_config(bytes);
    ASSERT_TRUE(parsed.ok()) << "attempt " << attempt << ": " << parsed.error().to_string() << "\n" << bytes;
    const auto round = test::round_of(parsed.value());
    ASSERT_TRUE(round.has_value());
    // Every acknowledged write is in the file; at most the one in flight is newer.
    EXPECT_GE(*round, acknowledged);
    // The expected value is rebuilt from the round number alone: the default for round 0,
    // otherwise apply_round on the same id.
    Config expected{id, Config::kDefaultName, {}};
    if (*round > 0) test::apply_round(expected, *round);
    EXPECT_EQ(parsed.value(), expected) << "attempt " << attempt;
    // The next attempt expects at least the round that is now on disk.
    acknowledged = *round;
  }
  EXPECT_EQ(kills_mid_run, 40);
  // Each attempt waited for one new acknowledged round, so 40 attempts should end beyond round 40.
  EXPECT_GT(acknowledged, 40);
}

}  // namespace
}  // namespace tovrin
