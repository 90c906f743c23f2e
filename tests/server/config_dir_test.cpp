/*
 * Checks, by table, how `config_file_path` picks its file from an injected environment lookup.
 * XDG_CONFIG_HOME is used only when it is non-empty and absolute; otherwise the path falls back to
 * HOME/.config, and with neither usable the call fails with a fixed message.
 */
#include "platform/config_dir.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tovrin::platform {
namespace {

struct Case {
  const char* name;
  std::map<std::string, std::string> env;
  const char* expected;  // null: no configuration folder
};

TEST(ConfigDirTest, FollowsXdgThenHome) {
  const std::vector<Case> cases = {
      {"XDG_CONFIG_HOME wins", {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/tovrin/config.json"},
      {"HOME without XDG", {{"HOME", "/home/u"}}, "/home/u/.config/tovrin/config.json"},
      {"empty XDG is unset", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/tovrin/config.json"},
      {"relative XDG is ignored", {{"XDG_CONFIG_HOME", "rel/dir"}, {"HOME", "/home/u"}},
       "/home/u/.config/tovrin/config.json"},
      {"neither", {}, nullptr},
      {"empty HOME", {{"HOME", ""}}, nullptr},
      {"only a relative XDG", {{"XDG_CONFIG_HOME", "rel"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unset names give nullptr, and empty values give "", so the table can tell an unset variable
    // from an empty one.
    const EnvLookup env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto path = config_file_path(env);
    if (c.expected == nullptr) {
      ASSERT_FALSE(path);
      EXPECT_EQ(path.error().to_string(), "Unable to detect config directory");
    } else {
      ASSERT_TRUE(path);
      EXPECT_EQ(path.value(), std::filesystem::path(c.expected));
    }
  }
}

}  // namespace
}  // namespace tovrin::platform
