// Where the configuration lives: the user's roaming configuration folder
// ($XDG_CONFIG_HOME, else $HOME/.config) and the file tovrin/config.json in it.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace tovrin::platform {

#define TOVRIN_CONFIG_DIR_ERROR(X) X(NotFound, "Unable to detect config directory")
TOVRIN_ERROR_KIND(ConfigDirError, TOVRIN_CONFIG_DIR_ERROR)

// Reads one environment variable; null when it is unset.
using EnvLookup = std::function<const char*(const char* name)>;

// The environment of this process.
const char* process_env(const char* name);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when HOME is set.
Result<std::filesystem::path, Report<ConfigDirError>> config_directory(const EnvLookup& env = process_env);

// The configuration file: "tovrin/config.json" in the configuration folder.
Result<std::filesystem::path, Report<ConfigDirError>> config_file_path(const EnvLookup& env = process_env);

}  // namespace tovrin::platform
