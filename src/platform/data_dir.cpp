/*
 * Finds the data folder by the same rules as the configuration folder, but signals failure with an
 * empty optional instead of a report.
 */
#include "platform/data_dir.hpp"

namespace tovrin::platform {

std::optional<std::filesystem::path> data_directory(const EnvLookup& env) {
  if (const char* xdg = env("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path dir(xdg);
    if (dir.is_absolute()) return dir;
  }
  if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  return std::nullopt;
}

}  // namespace tovrin::platform
