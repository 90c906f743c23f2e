// Error kinds of loading, creating and writing config.json.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"

#include <string_view>
#include <system_error>

namespace tovrin::server::config {

#define TOVRIN_LOAD_CONFIG_ERROR(X)                                               \
  X(UnableToCheckConfigFileExistance, "Unable to check if config already exists") \
  X(UnableToCreateConfigFile, "Unable to create config file")                     \
  X(UnableToOpenConfigFile, "Unable to open config file")                         \
  X(UnableToCreateConfig, "Unable to create config")                              \
  X(UnableToLoadConfig, "Unable to load config")
TOVRIN_ERROR_KIND(LoadConfigError, TOVRIN_LOAD_CONFIG_ERROR)

#define TOVRIN_READ_CONFIG_ERROR(X)                      \
  X(UnableToDeserialize, "Unable to deserialize config") \
  X(UnableToReadFile, "Unable to read config file")
TOVRIN_ERROR_KIND(ReadConfigError, TOVRIN_READ_CONFIG_ERROR)

// The failure of writing the configuration of a first start.
TOVRIN_ERROR_TAG(CreateConfigError, "Unable to create config")

#define TOVRIN_WRITE_CONFIG_ERROR(X)                        \
  X(UnableToSerialize, "Unable to serialize config")        \
  X(UnableToWriteFile, "Unable to write serialized result")
TOVRIN_ERROR_KIND(WriteConfigError, TOVRIN_WRITE_CONFIG_ERROR)

// A system error as the innermost cause of a report: "No such file or directory (os error 2)".
Cause system_cause(const std::error_code& ec);

}  // namespace tovrin::server::config
