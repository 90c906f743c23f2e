/*
 * Tests load_config and write_config on files in a temporary folder. It covers creation on the
 * first start and loading the same identity afterwards, and refusing broken or unsuitable files
 * with the error kind and context chain for each. Writes must replace the file whole, keep a link
 * and the file's permissions, and leave no extra file behind when a step fails. A WriteFaults
 * object passed to load_config makes a chosen write step fail with a chosen error code.
 */
#include "chain.hpp"
#include "fixtures.hpp"
#include "runtime/runtime.hpp"
#include "server/actors/config/file_read.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/utils.hpp"
#include "server/actors/config/writer.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace tovrin {

using namespace server::config;

namespace {

namespace fs = std::filesystem;
using test::config_with;
using test::read_file;
using test::virtual_scales;
using test::write_file;
using Strings = std::vector<std::string>;

class ConfigFileTest : public ::testing::Test {
 protected:
  Runtime rt{2};
  test::TempDir dir;
  fs::path path = dir / "tovrin/config.json";

  Result<LoadedConfig, Report<LoadConfigError>> load(std::shared_ptr<WriteFaults> faults = nullptr) {
    return test::run_sync(rt, load_config(path, std::move(faults)));
  }
  Result<Unit, Report<WriteConfigError>> write(ConfigFile& file, const Config& config) {
    return test::run_sync(rt, write_config(file, config));
  }
  // Records a parse failure as a test failure and then returns a default Config so the caller's
  // comparison fails too.
  Config on_disk() {
    auto parsed = parse_config(read_file(path));
    EXPECT_TRUE(parsed.ok()) << parsed.error().to_string();
    return parsed.ok() ? parsed.value() : Config{};
  }
  // Sorted so that comparisons do not depend on the order the directory is listed in.
  Strings folder_listing() {
    Strings names;
    for (const auto& e : fs::directory_iterator(path.parent_path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ConfigFileTest, AFirstStartCreatesFolderAndFileAndTheNextStartLoadsTheSameIdentity) {
  auto first = load();
  ASSERT_TRUE(first.ok()) << first.error().chain();
  EXPECT_EQ(first->config.name, "Tovrin");
  EXPECT_TRUE(first->config.scales.scales.empty());
  // The first write is compact, with keys in the order id, name, scales.
  EXPECT_EQ(read_file(path), R"({"id":")" + uuid_text(first->config.id) + R"(","name":"Tovrin","scales":{"scales":{}}})");
  // Only the configuration file is in the folder, so no temporary file is left after creation.
  EXPECT_EQ(folder_listing(), Strings{"config.json"});

  auto second = load();
  ASSERT_TRUE(second.ok()) << second.error().chain();
  // The second start reads the id written by the first rather than making a new one.
  EXPECT_EQ(second->config, first->config);
}

TEST_F(ConfigFileTest, AnExistingFolderGetsOnlyTheFile) {
  fs::create_directories(path.parent_path());
  write_file(path.parent_path() / "other.txt", "keep");
  ASSERT_TRUE(load().ok());
  EXPECT_EQ(folder_listing(), (Strings{"config.json", "other.txt"}));
  EXPECT_EQ(read_file(path.parent_path() / "other.txt"), "keep");
}

TEST_F(ConfigFileTest, AFileThatDoesNotParseFailsAndStaysAsItWas) {
  fs::create_directories(path.parent_path());
  // Empty, truncated and non-JSON content must each be refused without the file being replaced by
  // a default.
  for (const std::string bytes : {"", "{\"id\":", "not json"}) {
    SCOPED_TRACE(bytes);
    write_file(path, bytes);
    auto loaded = load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind(), LoadConfigError::UnableToLoadConfig);
    EXPECT_EQ(test::contexts(loaded.error()), (Strings{"Unable to load config", "Unable to deserialize config"}));
    // The last message in the chain carries the parser's position.
    EXPECT_NE(test::messages(loaded.error()).back().find(" at line 1 column "), std::string::npos);
    EXPECT_EQ(read_file(path), bytes);
  }
}

TEST_F(ConfigFileTest, TrailingWhitespaceLoadsAndTheNextWriteDropsIt) {
  const Config config = config_with({virtual_scales("0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6", "V")});
  fs::create_directories(path.parent_path());
  write_file(path, serialize_config(config) + "\r\n\t \n");
  auto loaded = load();
  ASSERT_TRUE(loaded.ok()) << loaded.error().chain();
  EXPECT_EQ(loaded->config, config);
  ASSERT_TRUE(write(loaded->file, loaded->config).ok());
  // A write replaces the file with the exact serialization, so the trailing whitespace is gone.
  EXPECT_EQ(read_file(path), serialize_config(config));
}

TEST_F(ConfigFileTest, AFolderWhereTheFileShouldBeFailsToOpen) {
  // The configuration path itself is made a folder, which fails at opening rather than at parsing.
  fs::create_directories(path);
  auto loaded = load();
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().kind(), LoadConfigError::UnableToOpenConfigFile);
  EXPECT_EQ(test::contexts(loaded.error()), Strings{"Unable to open config file"});
}

// What is not a regular file, or is far larger than any configuration, is refused as
// unreadable instead of blocking the start or being read without end.
TEST_F(ConfigFileTest, AFileThatIsNotRegularOrIsTooLargeIsRefusedAsUnreadable) {
  fs::create_directories(path.parent_path());
  const struct Case {
    const char* name;
    std::function<void()> make;
    std::string cause;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "not a regular file"},
      {"oversized", [&] { write_file(path, ""); fs::resize_file(path, kMaxConfigFileSize + 1); },
       "larger than " + std::to_string(kMaxConfigFileSize) + " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    c.make();
    auto loaded = load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind(), LoadConfigError::UnableToLoadConfig);
    EXPECT_EQ(test::contexts(loaded.error()), (Strings{"Unable to load config", "Unable to read config file"}));
    EXPECT_EQ(test::messages(loaded.error()).back(), c.cause);
  }
}

TEST_F(ConfigFileTest, AnExistenceCheckThatFailsIsReportedAsSuch) {
  // A link to itself cannot be followed: the check fails rather than saying "missing".
  fs::create_directories(path.parent_path());
  // A link pointing at itself cannot be resolved, so the check fails with an error.
  fs::create_symlink(path, path);
  auto loaded = load();
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().kind(), LoadConfigError::UnableToCheckConfigFileExistance);
  EXPECT_EQ(test::contexts(loaded.error()), Strings{"Unable to check if config already exists"});
}

TEST_F(ConfigFileTest, AShorterRewriteLeavesNothingOfTheOldContent) {
  auto loaded = load();
  ASSERT_TRUE(loaded.ok());
  Config big = loaded->config;
  // 50 entries with 40-character names make the first write much longer than the second, so an
  // exact comparison shows no old bytes remain.
  for (int i = 0; i < 50; ++i) {
    Scales s{new_uuid(), std::string(40, 'x'), GG{"/dev/ttyS" + std::to_string(i), 9600}, false};
    big.scales.scales.emplace(s.id, s);
  }
  ASSERT_TRUE(write(loaded->file, big).ok());
  Config small = loaded->config;
  small.name = "small";
  ASSERT_TRUE(write(loaded->file, small).ok());
  EXPECT_EQ(read_file(path), serialize_config(small));
}

TEST_F(ConfigFileTest, AWriteFailingAtAnyStepBeforeTheRenameKeepsTheOldFileWhole) {
  auto faults = std::make_shared<WriteFaults>();
  auto loaded = load(faults);
  ASSERT_TRUE(loaded.ok());
  const std::string before = read_file(path);
  Config changed = config_with({virtual_scales("0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6", "V", UnitOfMass::Gram, 2.5)});
  const Config given = changed;
  // Every step up to and including the rename; each failure must leave the old file's bytes and no
  // temporary file.
  for (WriteStep step : {WriteStep::CreateTemp, WriteStep::WriteTemp, WriteStep::SyncTemp, WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    faults->fail_at(step, ENOSPC);
    auto written = write(loaded->file, changed);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind(), WriteConfigError::UnableToWriteFile);
    EXPECT_EQ(test::contexts(written.error()), Strings{"Unable to write serialized result"});
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(folder_listing(), Strings{"config.json"});
    // A failed write must not change the configuration it was given.
    EXPECT_EQ(changed, given);
  }
  // A failed folder sync comes after the rename: the new content is in place.
  faults->fail_at(WriteStep::SyncFolder);
  // The write is reported as failed even though the new content is already in place.
  EXPECT_FALSE(write(loaded->file, changed).ok());
  EXPECT_EQ(on_disk(), changed);
  // With the injected failures cleared, the same file handle writes normally again.
  faults->clear();
  changed.name = "again";
  ASSERT_TRUE(write(loaded->file, changed).ok());
  EXPECT_EQ(on_disk(), changed);
}

TEST_F(ConfigFileTest, AFailedFirstWriteShowsBothCreateContextsAndLeavesNoFileBehind) {
  auto faults = std::make_shared<WriteFaults>();
  faults->fail_at(WriteStep::WriteTemp, ENOSPC);
  auto loaded = load(faults);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().kind(), LoadConfigError::UnableToCreateConfig);
  // The first start's write failure carries two "Unable to create config" contexts above the
  // write's own context.
  EXPECT_EQ(test::contexts(loaded.error()),
            (Strings{"Unable to create config", "Unable to create config", "Unable to write serialized result"}));
  EXPECT_FALSE(fs::exists(path));
  // So the next start begins afresh instead of failing on an empty file.
  auto next = load();
  ASSERT_TRUE(next.ok()) << next.error().chain();
}

TEST_F(ConfigFileTest, WritesKeepALinkAndThePermissionsOfTheFile) {
  auto created = load();
  ASSERT_TRUE(created.ok());
  const fs::path real = dir / "elsewhere/real.json";
  fs::create_directories(real.parent_path());
  // The real file moves to another folder, and the configuration path becomes a link to it.
  fs::rename(path, real);
  fs::create_symlink(real, path);
  ::chmod(real.c_str(), 0600);

  auto loaded = load();
  ASSERT_TRUE(loaded.ok()) << loaded.error().chain();
  Config changed = loaded->config;
  changed.name = "linked";
  ASSERT_TRUE(write(loaded->file, changed).ok());
  // Still a link, so the write replaced the target's content rather than the link itself.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(on_disk(), changed);
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The file keeps its 0600 permission bits after being rewritten.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace tovrin
