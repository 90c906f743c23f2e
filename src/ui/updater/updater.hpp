// The updater: one check of the update manifest; when it offers a newer version and
// the user consents, the new executable is downloaded, its signature checked, put in
// place of the running one atomically, and the program restarted.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "ui/updater/manifest.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::ui {

struct UpdateSettings {
  std::string endpoint;    // the manifest's HTTPS address; empty: the updater is off
  std::string public_key;  // minisign public key (see minisign.hpp)
  std::string ca_file;     // a certificate authority to trust instead of the system's (tests)
  std::chrono::seconds timeout{60};
  std::size_t max_size = std::size_t{512} << 20;
};

// The settings this program was built with.
UpdateSettings built_in_update_settings();

#define TOVRIN_UPDATE_ERROR(X)                               \
  X(Off, "the updater is off")                               \
  X(NotHttps, "the update endpoint is not an https address") \
  X(CheckFailed, "the update check failed")                  \
  X(BadManifest, "the update manifest is malformed")         \
  X(DownloadFailed, "the update could not be downloaded")    \
  X(BadSignature, "the update's signature is not valid")     \
  X(ReplaceFailed, "the program could not be replaced")
TOVRIN_ERROR_KIND(UpdateError, TOVRIN_UPDATE_ERROR)

using UpdateReport = Report<UpdateError>;

// The offer of a version newer than `current`, or none.
Result<std::optional<UpdateOffer>, UpdateReport> check_for_update(const UpdateSettings& settings,
                                                                  std::string_view current);

// Downloads the package, checks its signature and puts it in place of `executable`:
// written beside it, flushed, given the old file's mode and renamed over it.
Result<Unit, UpdateReport> install_update(const UpdateSettings& settings, const UpdateOffer& offer,
                                          const std::filesystem::path& executable);

// Whether this user may create files in the executable's folder.
bool folder_is_writable(const std::filesystem::path& executable);

struct UpdatePrompt {
  // Asks the user about `offer`; `installable` false: the folder cannot be written,
  // so the user is only told. Returns the consent.
  std::function<bool(const UpdateOffer& offer, bool installable)> ask;
  std::function<void(const std::filesystem::path& executable)> restart;
};

// The whole update: check, ask, install, restart. Every failure leaves everything as
// it was and is returned.
Result<Unit, UpdateReport> run_update(const UpdateSettings& settings, std::string_view current,
                                      const std::filesystem::path& executable, const UpdatePrompt& prompt);

// Replaces the process with `executable` (the same process id, every descriptor but
// the standard ones closed, so the new program's single-instance probe finds the
// port free).
[[noreturn]] void restart_program(const std::filesystem::path& executable);

}  // namespace tovrin::ui
