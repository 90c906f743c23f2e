// CreateGgScales: adds a G&G entry under a new identifier, unless another G&G entry
// already uses its serial port; then queues the start of its driver actor.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin {

// The refusal of the create updater.
struct PortIsAlreadyTaken {
  friend bool operator==(PortIsAlreadyTaken, PortIsAlreadyTaken) = default;
};

constexpr std::string_view message(PortIsAlreadyTaken) {
  return "This serial port is already taken by another scales instance.";
}
constexpr std::string_view debug_name(PortIsAlreadyTaken) { return "PortIsAlreadyTaken"; }

enum class CreateGgScalesError {
  UnableToUpdateConfig = 0,
  UnableToInitScales = 1,
};

constexpr std::string_view message(CreateGgScalesError e) {
  switch (e) {
    case CreateGgScalesError::UnableToUpdateConfig: return "Unable to update config";
    case CreateGgScalesError::UnableToInitScales: return "Unable to init scales";
  }
  return "";
}

constexpr std::string_view debug_name(CreateGgScalesError e) {
  switch (e) {
    case CreateGgScalesError::UnableToUpdateConfig: return "UnableToUpdateConfig";
    case CreateGgScalesError::UnableToInitScales: return "UnableToInitScales";
  }
  return "";
}

struct CreateGgScales {
  using Reply = Result<Scales, Report<CreateGgScalesError>>;
  std::string name;
  std::string port_path;
  std::uint32_t baud_rate = 0;
  bool use_absolute_value = false;
};

// Port paths are equal when they have the same bytes: no case folding, no trimming.
// Only G&G entries hold a port; `except` is never counted as a conflict.
bool port_is_taken(const ScalesMap& scales, const std::string& port_path, const Uuid* except = nullptr);

}  // namespace tovrin
