#include "server/actors/config/utils.hpp"

#include "runtime/blocking.hpp"
#include "server/actors/config/file_read.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/writer.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace tovrin::server::config {
namespace {

namespace fs = std::filesystem;

using LoadReport = Report<LoadConfigError>;

std::error_code last_error() { return {errno, std::system_category()}; }

LoadReport load_failure(LoadConfigError kind, const std::error_code& ec) { return LoadReport(kind, system_cause(ec)); }

LoadReport read_failure(ReadConfigError kind, Cause cause) {
  return wrap(LoadConfigError::UnableToLoadConfig, Report<ReadConfigError>(kind, std::move(cause)));
}

// The folder that holds `path` (the current one for a bare file name).
fs::path folder_of(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

Result<UniqueFd, std::error_code> open_folder(const fs::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return fail(last_error());
  return fd;
}

struct ExistingFile {
  ConfigFile file;
  std::string bytes;
};

// Opens the existing file for reading and writing (neither created nor truncated)
// and reads it whole. Blocking.
Result<ExistingFile, LoadReport> open_existing(const fs::path& path) {
  // Non-blocking, so that opening a FIFO or a device cannot stall; a file that is not
  // regular is refused when it is read.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return fail(load_failure(LoadConfigError::UnableToOpenConfigFile, last_error()));

  // Writes replace the file where it really is, so a link to it stays a link.
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return fail(load_failure(LoadConfigError::UnableToOpenConfigFile, ec));
  auto folder = open_folder(folder_of(real));
  if (!folder) return fail(load_failure(LoadConfigError::UnableToOpenConfigFile, folder.error()));

  auto bytes = read_config_bytes(fd.get());
  if (!bytes) return fail(read_failure(ReadConfigError::UnableToReadFile, std::move(bytes).error()));
  return ExistingFile{ConfigFile(std::move(folder).value(), real.filename().string()), std::move(bytes).value()};
}

// Creates the folder of `path` and every missing folder above it. The file itself
// appears only with its first complete write, so no start ever finds it empty or
// half-written. Blocking.
Result<ConfigFile, LoadReport> create_folder(const fs::path& path) {
  const fs::path folder = folder_of(path);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(load_failure(LoadConfigError::UnableToCreateConfigFile, ec));
  auto fd = open_folder(folder);
  if (!fd) return fail(load_failure(LoadConfigError::UnableToCreateConfigFile, fd.error()));
  return ConfigFile(std::move(fd).value(), path.filename().string());
}

}  // namespace

asio::awaitable<Result<LoadedConfig, LoadReport>> load_config(fs::path path, std::shared_ptr<WriteFaults> faults) {
  // The existence check runs on the calling thread; it follows links.
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (ec) co_return fail(load_failure(LoadConfigError::UnableToCheckConfigFileExistance, ec));

  if (exists) {
    auto opened = co_await run_blocking([&path] { return open_existing(path); });
    if (!opened) co_return fail(std::move(opened).error());
    auto parsed = parse_config(opened->bytes);
    if (!parsed) co_return fail(read_failure(ReadConfigError::UnableToDeserialize, parsed.error().as_cause()));
    opened->file.set_faults(std::move(faults));
    co_return LoadedConfig{std::move(parsed).value(), std::move(opened->file)};
  }

  auto created = co_await run_blocking([&path] { return create_folder(path); });
  if (!created) co_return fail(std::move(created).error());
  LoadedConfig loaded{default_config(), std::move(created).value()};
  loaded.file.set_faults(std::move(faults));
  auto written = co_await write_config(loaded.file, loaded.config);
  if (!written) {
    co_return fail(wrap(LoadConfigError::UnableToCreateConfig,
                        wrap(CreateConfigError{}, written.error())));
  }
  co_return std::move(loaded);
}

asio::awaitable<Result<Unit, Report<WriteConfigError>>> write_config(ConfigFile& file, const Config& config) {
  const std::string bytes = serialize_config(config);
  const std::error_code ec = co_await run_blocking([&] { return file.replace_contents(bytes); });
  if (ec) co_return fail(Report<WriteConfigError>(WriteConfigError::UnableToWriteFile, system_cause(ec)));
  co_return Unit{};
}

}  // namespace tovrin::server::config
