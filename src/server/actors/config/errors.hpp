// Error kinds of loading, creating and writing config.json.
#pragma once

#include "report/report.hpp"

#include <string_view>
#include <system_error>

namespace tovrin {

enum class LoadConfigError {
  UnableToCheckConfigFileExistance,
  UnableToCreateConfigFile,
  UnableToOpenConfigFile,
  UnableToCreateConfig,
  UnableToLoadConfig,
};

constexpr std::string_view message(LoadConfigError e) {
  switch (e) {
    case LoadConfigError::UnableToCheckConfigFileExistance: return "Unable to check if config already exists";
    case LoadConfigError::UnableToCreateConfigFile: return "Unable to create config file";
    case LoadConfigError::UnableToOpenConfigFile: return "Unable to open config file";
    case LoadConfigError::UnableToCreateConfig: return "Unable to create config";
    case LoadConfigError::UnableToLoadConfig: return "Unable to load config";
  }
  return "";
}

constexpr std::string_view debug_name(LoadConfigError e) {
  switch (e) {
    case LoadConfigError::UnableToCheckConfigFileExistance: return "UnableToCheckConfigFileExistance";
    case LoadConfigError::UnableToCreateConfigFile: return "UnableToCreateConfigFile";
    case LoadConfigError::UnableToOpenConfigFile: return "UnableToOpenConfigFile";
    case LoadConfigError::UnableToCreateConfig: return "UnableToCreateConfig";
    case LoadConfigError::UnableToLoadConfig: return "UnableToLoadConfig";
  }
  return "";
}

enum class ReadConfigError {
  UnableToDeserialize,
  UnableToReadFile,
};

constexpr std::string_view message(ReadConfigError e) {
  switch (e) {
    case ReadConfigError::UnableToDeserialize: return "Unable to deserialize config";
    case ReadConfigError::UnableToReadFile: return "Unable to read config file";
  }
  return "";
}

constexpr std::string_view debug_name(ReadConfigError e) {
  switch (e) {
    case ReadConfigError::UnableToDeserialize: return "UnableToDeserialize";
    case ReadConfigError::UnableToReadFile: return "UnableToReadFile";
  }
  return "";
}

// The failure of writing the configuration of a first start.
struct CreateConfigError {
  friend bool operator==(CreateConfigError, CreateConfigError) = default;
};

constexpr std::string_view message(CreateConfigError) { return "Unable to create config"; }
constexpr std::string_view debug_name(CreateConfigError) { return "CreateConfigError"; }

enum class WriteConfigError {
  UnableToSerialize,
  UnableToWriteFile,
};

constexpr std::string_view message(WriteConfigError e) {
  switch (e) {
    case WriteConfigError::UnableToSerialize: return "Unable to serialize config";
    case WriteConfigError::UnableToWriteFile: return "Unable to write serialized result";
  }
  return "";
}

constexpr std::string_view debug_name(WriteConfigError e) {
  switch (e) {
    case WriteConfigError::UnableToSerialize: return "UnableToSerialize";
    case WriteConfigError::UnableToWriteFile: return "UnableToWriteFile";
  }
  return "";
}

// A system error as the innermost cause of a report: "No such file or directory (os error 2)".
Cause system_cause(const std::error_code& ec);

}  // namespace tovrin
