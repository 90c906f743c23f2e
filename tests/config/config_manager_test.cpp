/*
 * Drives a ConfigManager actor that owns the config model and its file, spawned in SetUp from what
 * load_config returns. GetConfig and Fetch read the model; UpdateConfig and TryUpdateConfig change
 * it and reply only after writing the file. A WriteFaults object shared with load_config makes
 * chosen write steps fail, inode tells whether the file was replaced, and on_disk reparses the
 * file. PoolBlocker occupies the blocking pool's threads so that a write can be held back.
 */
#include "actor/actor.hpp"
#include "chain.hpp"
#include "fixtures.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "runtime/blocking.hpp"
#include "server/actors/config/fetch.hpp"
#include "server/actors/config/get_config.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/update_config.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tovrin {

using namespace server::config;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using Strings = std::vector<std::string>;

// A local error kind written by hand, supplying the message and debug_name that a Report prints
// for it.
enum class PortError { PortTaken };
constexpr std::string_view message(PortError) { return "This serial port is already taken by another scales instance."; }
constexpr std::string_view debug_name(PortError) { return "PortTaken"; }

// new_uuid gives each entry a distinct id, so entries never collide in the scales map.
Scales entry_named(std::string name) { return Scales{new_uuid(), std::move(name), VirtualScales{}, false}; }

class ConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared faults object goes to load_config, so fail_at calls made after SetUp affect the
    // manager's later writes.
    auto loaded = test::run_sync(rt, load_config(path, faults));
    ASSERT_TRUE(loaded.ok()) << loaded.error().chain();
    // initial is copied before the model is moved into the actor, so tests can compare against the
    // starting state.
    initial = loaded->config;
    manager = actor::spawn(rt.executor(), ConfigManager(std::move(loaded->config), std::move(loaded->file)));
  }

  template <class T>
  T run(asio::awaitable<T> op) {
    return test::run_sync(rt, std::move(op));
  }
  Config get() { return run(manager.ask(GetConfig{})).value(); }
  Config on_disk() {
    auto parsed = parse_config(read_file(path));
    EXPECT_TRUE(parsed.ok()) << parsed.error().to_string();
    // A parse failure is already reported by EXPECT_TRUE; returning an empty Config lets later
    // comparisons fail rather than read a missing value.
    return parsed.ok() ? parsed.value() : Config{};
  }
  // The file's identity: every write puts a new file in place.
  ino_t inode() {
    // st starts zeroed, so a failed stat yields inode 0.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  }
  static auto rename_to(std::string name) {
    // rename_to's updater returns nothing, so its reply carries no value beyond success or
    // failure.
    return UpdateConfig{[name = std::move(name)](Config& c) { c.name = name; }};
  }

  // path is declared after dir because its initializer reads dir.
  Runtime rt{4};
  test::TempDir dir;
  fs::path path = dir / "tovrin/config.json";
  std::shared_ptr<WriteFaults> faults = std::make_shared<WriteFaults>();
  Config initial;
  actor::Address<ConfigManager> manager;
};

TEST_F(ConfigManagerTest, AnUpdateIsWrittenBeforeItsReplyAndAnswersWithTheUpdatersValue) {
  const Scales s = entry_named("first");
  auto reply = run(manager.ask(UpdateConfig{[s](Config& c) {
    c.scales.scales.emplace(s.id, s);
    return s;
  }}));
  // The outer layer is the ask's delivery and the inner layer is the update's outcome; both must
  // succeed.
  ASSERT_TRUE(reply.ok() && reply->ok());
  EXPECT_EQ(reply->value(), s);
  EXPECT_EQ(on_disk().scales.scales.at(s.id), s);

  // A query sees the live model; an unknown id finds nothing.
  auto found = run(manager.ask(Fetch{[id = s.id](const Config& c) -> std::optional<Scales> {
    auto it = c.scales.scales.find(id);
    return it == c.scales.scales.end() ? std::nullopt : std::optional(it->second);
  }}));
  EXPECT_EQ(found.value(), s);
  // A fresh uuid matches no entry, so the count is 0.
  auto missing = run(manager.ask(Fetch{[](const Config& c) { return c.scales.scales.count(new_uuid()); }}));
  EXPECT_EQ(missing.value(), 0u);
}

TEST_F(ConfigManagerTest, ACopyHandedOutDoesNotChangeWithLaterUpdates) {
  const Config before = get();
  ASSERT_TRUE(run(manager.ask(rename_to("later"))).value().ok());
  ASSERT_TRUE(run(manager.ask(UpdateConfig{[](Config& c) {
                auto s = entry_named("x");
                c.scales.scales.emplace(s.id, s);
              }}))
                  .value()
                  .ok());
  // The Config from get is a copy, so later updates leave it equal to the starting state.
  EXPECT_EQ(before, initial);
  EXPECT_EQ(get().name, "later");
}

TEST_F(ConfigManagerTest, AFailedWriteKeepsTheChangeAndTheNextWriteCarriesIt) {
  // The write fails at the rename step, after the model has already changed.
  faults->fail_at(WriteStep::Rename);
  auto reply = run(manager.ask(rename_to("renamed"))).value();
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(test::contexts(reply.error()), (Strings{"Unable to write change config", "Unable to write serialized result"}));
  // The model keeps the rename while the file stays at the starting state.
  EXPECT_EQ(get().name, "renamed");
  EXPECT_EQ(on_disk(), initial);

  faults->clear();
  const Scales s = entry_named("next");
  ASSERT_TRUE(run(manager.ask(UpdateConfig{[s](Config& c) { c.scales.scales.emplace(s.id, s); }})).value().ok());
  const Config disk = on_disk();
  // The next successful write carries the earlier rename along with the new entry.
  EXPECT_EQ(disk.name, "renamed");
  EXPECT_EQ(disk.scales.scales.count(s.id), 1u);
}

TEST_F(ConfigManagerTest, AFailingUpdaterLeavesNoTrace) {
  const ino_t before = inode();
  // The updater changes the model and then fails, so its changes must not survive.
  auto reply = run(manager.ask(TryUpdateConfig{[](Config& c) -> Result<int, Report<PortError>> {
    c.name = "half-done";
    c.scales.scales.clear();
    return fail(Report<PortError>(PortError::PortTaken));
  }}));
  ASSERT_FALSE(reply.value().ok());
  const auto& error = reply.value().error();
  // The updater's report is kept as the cause beneath UpdaterFailed.
  EXPECT_EQ(error.kind(), UpdateConfigError::UpdaterFailed);
  EXPECT_EQ(test::messages(error), (Strings{"Unable to update config due to error in updater",
                                            "This serial port is already taken by another scales instance."}));
  EXPECT_EQ(get(), initial);
  // An unchanged inode shows that no write took place.
  EXPECT_EQ(inode(), before);
}

TEST_F(ConfigManagerTest, ASucceedingUpdaterWhoseWriteFailsStillChangesTheModel) {
  // Here the updater succeeds but creating the temp file fails.
  faults->fail_at(WriteStep::CreateTemp);
  auto reply = run(manager.ask(TryUpdateConfig{[](Config& c) -> Result<std::string, Report<PortError>> {
    c.name = "tried";
    return std::string("value");
  }}));
  ASSERT_FALSE(reply.value().ok());
  EXPECT_EQ(reply.value().error().kind(), UpdateConfigError::UnableToWriteConfig);
  // Unlike an updater failure, a write failure keeps the model change.
  EXPECT_EQ(run(manager.ask(Fetch{[](const Config& c) { return c.name; }})).value(), "tried");
  faults->clear();
  auto ok = run(manager.ask(TryUpdateConfig{[](Config&) -> Result<std::string, Report<PortError>> {
    return std::string("value");
  }}));
  EXPECT_EQ(ok.value().value(), "value");
  // The next update changes nothing itself, but its write carries the earlier "tried".
  EXPECT_EQ(on_disk().name, "tried");
}

TEST_F(ConfigManagerTest, AnUpdateThatChangesNothingIsStillWritten) {
  const ino_t before = inode();
  // Erasing an id that is not there changes nothing, yet the file is still replaced, as the new
  // inode shows.
  auto reply = run(manager.ask(UpdateConfig{[](Config& c) { c.scales.scales.erase(new_uuid()); }}));
  EXPECT_TRUE(reply.value().ok());
  EXPECT_NE(inode(), before);
  EXPECT_EQ(on_disk(), initial);
}

TEST_F(ConfigManagerTest, ConcurrentUpdatesFromManySendersAllReachTheFile) {
  constexpr int kSenders = 24;  // more than the mailbox holds
  std::vector<std::future<bool>> done;
  std::vector<Scales> added;
  for (int i = 0; i < kSenders; ++i) {
    added.push_back(entry_named(std::to_string(i)));
    // Each sender is its own coroutine on the runtime, so the asks overlap.
    done.push_back(asio::co_spawn(rt.executor(),
                                  [this, s = added.back()]() -> asio::awaitable<bool> {
                                    // Named: g++ 12 destroys a temporary inside co_await twice.
                                    UpdateConfig add{[s](Config& c) { c.scales.scales.emplace(s.id, s); }};
                                    auto r = co_await manager.ask(std::move(add));
                                    co_return r.ok() && r->ok();
                                  },
                                  asio::use_future));
  }
  for (auto& f : done) EXPECT_TRUE(f.get());
  const Config disk = on_disk();
  // Every entry reached the file exactly once, and the file matches the live model.
  EXPECT_EQ(disk.scales.scales.size(), added.size());
  for (const auto& s : added) EXPECT_EQ(disk.scales.scales.count(s.id), 1u);
  EXPECT_EQ(disk, get());
}

// Holds every thread of the blocking pool until released, so a write can be kept
// from starting while the test acts.
class PoolBlocker {
 public:
  // Posts one task per requested thread; each task counts itself held and waits for release. If
  // threads matches the pool's size, no pool thread is left free for a write.
  explicit PoolBlocker(int threads) {
    for (int i = 0; i < threads; ++i) {
      asio::post(blocking_pool(), [this] {
        std::unique_lock lock(mutex_);
        ++held_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return released_; });
        --held_;
        cv_.notify_all();
      });
    }
    std::unique_lock lock(mutex_);
    // Returns only once all tasks are running, so the pool is full before the test acts.
    cv_.wait(lock, [&] { return held_ == threads; });
  }
  // Releases the tasks and waits until every one has left, so none still uses this object after it
  // is destroyed.
  ~PoolBlocker() {
    std::unique_lock lock(mutex_);
    released_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return held_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int held_ = 0;
  bool released_ = false;
};

TEST_F(ConfigManagerTest, AnUpdateWhoseAskerLeftStillReachesTheFile) {
  std::atomic<bool> taken{false};
  {
    PoolBlocker blocker(2);
    // The ask is abandoned after 50ms; the updater has already run, but its write waits for the
    // blocked pool.
    auto gave_up = run(within(manager.ask(UpdateConfig{[&taken](Config& c) {
                                c.name = "abandoned";
                                taken = true;
                              }}),
                              50ms));
    EXPECT_FALSE(gave_up.has_value());
    EXPECT_TRUE(taken);
  }
  // The next request is served after the abandoned update, write included.
  EXPECT_EQ(get().name, "abandoned");
  // Once the blocker is released, the abandoned update's write completes before the next request
  // is answered.
  EXPECT_EQ(on_disk().name, "abandoned");
}

}  // namespace
}  // namespace tovrin
