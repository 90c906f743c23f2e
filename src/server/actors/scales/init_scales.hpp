// InitScales: starts (or, with `force`, restarts) the driver actor of one G&G entry.
// One-way; its handler fails only when ConfigManager cannot be reached, which
// nobody receives and which changes nothing.
#pragma once

#include "server/actors/config/uuid.hpp"

#include <string_view>

namespace tovrin {

struct InitScales {
  Uuid id{};
  bool force = false;
};

// The error of both initialisation handlers.
enum class InitScalesError { UnableToLoadConfig };

constexpr std::string_view message(InitScalesError) { return "Unable to load config"; }
constexpr std::string_view debug_name(InitScalesError) { return "UnableToLoadConfig"; }

}  // namespace tovrin
