// Where the configuration lives: the user's roaming configuration folder
// ($XDG_CONFIG_HOME, else $HOME/.config) and the file tovrin/config.json in it.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace tovrin::platform {

enum class ConfigDirError { NotFound };

constexpr std::string_view message(ConfigDirError) { return "Unable to detect config directory"; }
constexpr std::string_view debug_name(ConfigDirError) { return "ConfigDirError"; }

// Reads one environment variable; null when it is unset.
using EnvLookup = std::function<const char*(const char* name)>;

// The environment of this process.
const char* process_env(const char* name);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when HOME is set.
Result<std::filesystem::path, Report<ConfigDirError>> config_directory(const EnvLookup& env = process_env);

// The configuration file: "tovrin/config.json" in the configuration folder.
Result<std::filesystem::path, Report<ConfigDirError>> config_file_path(const EnvLookup& env = process_env);

}  // namespace tovrin::platform
