// config.json as a file: loading it at the start of a server run, creating it with
// a default configuration on a first start, and rewriting it after every change.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/config_file.hpp"
#include "server/actors/config/errors.hpp"
#include "server/actors/config/model.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <memory>

namespace tovrin::server::config {

namespace asio = boost::asio;

struct LoadedConfig {
  Config config;
  ConfigFile file;
};

// Loads the file at `path`, or creates its folder and the file with a default
// configuration when the path does not exist. An existing file is never changed
// here: when it cannot be read or parsed, loading fails. `faults` reach the handle's
// writes, the first one included (tests only).
asio::awaitable<Result<LoadedConfig, Report<LoadConfigError>>> load_config(
    std::filesystem::path path, std::shared_ptr<WriteFaults> faults = nullptr);

// Writes the whole `config` to the file (see ConfigFile for how).
asio::awaitable<Result<Unit, Report<WriteConfigError>>> write_config(ConfigFile& file, const Config& config);

}  // namespace tovrin::server::config
