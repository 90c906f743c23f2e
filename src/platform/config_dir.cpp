/*
 * Finds the configuration folder through an environment lookup that callers and tests can replace,
 * and builds the configuration file path on top of that folder.
 */
#include "platform/config_dir.hpp"

#include <cstdlib>

namespace tovrin::platform {

const char* process_env(const char* name) { return std::getenv(name); }

Result<std::filesystem::path, Report<ConfigDirError>> config_directory(const EnvLookup& env) {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
  if (const char* xdg = env("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path dir(xdg);
    if (dir.is_absolute()) return dir;
  }
  if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
    // For example, with HOME=/home/u and XDG_CONFIG_HOME unset, empty or relative, the result is
    // /home/u/.config.
    return std::filesystem::path(home) / ".config";
  }
  return fail(Report<ConfigDirError>(ConfigDirError::NotFound));
}

Result<std::filesystem::path, Report<ConfigDirError>> config_file_path(const EnvLookup& env) {
  auto dir = config_directory(env);
  // The folder's report is passed on as it is, with no extra context.
  if (!dir) return fail(std::move(dir).error());
  return std::move(dir).value() / "tovrin" / "config.json";
}

}  // namespace tovrin::platform
