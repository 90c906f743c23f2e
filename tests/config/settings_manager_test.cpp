/*
 * Tests SettingsManager's name requests against a real configuration file. The fixture loads or
 * creates the file with a shared WriteFaults object, spawns a ConfigManager that owns the loaded
 * file, and spawns a SettingsManager holding that actor's address. Names are read with GetName and
 * changed with UpdateName, and name_on_disk parses the file to compare it with what the actor
 * reports.
 */
#include "actor/actor.hpp"
#include "chain.hpp"
#include "fixtures.hpp"
#include "runtime/runtime.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/settings/settings_manager.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

namespace tovrin {

using namespace server::config;
using namespace server::settings;

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class SettingsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT failure here ends SetUp, and gtest then skips the test body.
    auto loaded = test::run_sync(rt, load_config(path, faults));
    ASSERT_TRUE(loaded.ok()) << loaded.error().chain();
    auto config = actor::spawn(rt.executor(), ConfigManager(std::move(loaded->config), std::move(loaded->file)));
    settings = actor::spawn(rt.executor(), SettingsManager(config));
  }
  std::string name_on_disk() { return parse_config(test::read_file(path)).value().name; }
  // .value() unwraps the outer result of the ask; the inner Reply carries the manager's own
  // success or error.
  GetName::Reply get_name() { return test::run_sync(rt, settings.ask(GetName{})).value(); }
  UpdateName::Reply update_name(std::string name) {
    return test::run_sync(rt, settings.ask(UpdateName{std::move(name)})).value();
  }

  Runtime rt{2};
  test::TempDir dir;
  // Initialized from dir, so it has to stay declared after dir.
  fs::path path = dir / "tovrin/config.json";
  // The same object is handed to load_config, so a test can make later writes fail by calling
  // fail_at on it.
  std::shared_ptr<WriteFaults> faults = std::make_shared<WriteFaults>();
  actor::Address<SettingsManager> settings;
};

TEST_F(SettingsManagerTest, ANewNameIsReadBackAndWrittenAsGiven) {
  EXPECT_EQ(get_name().value(), "Tovrin");
  // Covers a name with a non-ASCII letter and quotes that must be escaped on disk, and the empty
  // name.
  for (const std::string name : {"Workshop \xc3\xa9 \"2\"", ""}) {
    ASSERT_TRUE(update_name(name).ok());
    EXPECT_EQ(get_name().value(), name);
    EXPECT_EQ(name_on_disk(), name);
  }
}

TEST_F(SettingsManagerTest, AFailedWriteIsReportedButTheNameIsKept) {
  faults->fail_at(WriteStep::WriteTemp);
  auto updated = update_name("unsaved");
  ASSERT_FALSE(updated.ok());
  // Contexts run from the outermost, added by the config update, down to the failed file write.
  EXPECT_EQ(test::contexts(updated.error()),
            (Strings{"Unable to update config", "Unable to write change config", "Unable to write serialized result"}));
  EXPECT_EQ(get_name().value(), "unsaved");
  // The failed write leaves the old name in the file while the manager already reports the new
  // one.
  EXPECT_EQ(name_on_disk(), "Tovrin");
}

TEST(SettingsManagerAlone, WithoutAConfigManagerBothRequestsFailWithTheirOwnContext) {
  Runtime rt(1);
  // A default-constructed address has no actor behind it, so each request fails with its own
  // context on top of "Actor mailbox is closed".
  auto settings = actor::spawn(rt.executor(), SettingsManager(actor::Address<ConfigManager>()));
  auto name = test::run_sync(rt, settings.ask(GetName{})).value();
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(test::messages(name.error()), (Strings{"Unable to get config", "Actor mailbox is closed"}));
  auto updated = test::run_sync(rt, settings.ask(UpdateName{"x"})).value();
  ASSERT_FALSE(updated.ok());
  EXPECT_EQ(test::messages(updated.error()), (Strings{"Unable to update config", "Actor mailbox is closed"}));
}

}  // namespace
}  // namespace tovrin
