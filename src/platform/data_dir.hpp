// The user's data folder ($XDG_DATA_HOME, else $HOME/.local/share): where the desktop
// shell keeps its web view's storage.
#pragma once

#include "platform/config_dir.hpp"

#include <filesystem>
#include <optional>

namespace tovrin::platform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; none without HOME.
std::optional<std::filesystem::path> data_directory(const EnvLookup& env = process_env);

}  // namespace tovrin::platform
