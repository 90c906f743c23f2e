/*
 * Implements the update flow. run_update calls check_for_update, asks through the prompt, then
 * calls install_update and finally prompt.restart. Both network steps go through fetch, which
 * allows HTTPS only and caps time and size from UpdateSettings. usable rejects an empty endpoint
 * or key, and a non-HTTPS endpoint, before either step. install_update verifies the downloaded
 * bytes before replace_file renames them into place, so a failed download or check leaves the
 * executable untouched.
 */
#include "ui/updater/updater.hpp"

#include "ui/updater/minisign.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace tovrin::ui {

namespace fs = std::filesystem;

namespace {

struct Download {
  std::string body;
  std::size_t limit;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  const std::size_t bytes = size * count;
  // Returning fewer bytes than offered makes libcurl abort the transfer, so a body over max_size
  // fails the fetch instead of being truncated.
  if (download.body.size() + bytes > download.limit) return 0;  // ends the transfer
  download.body.append(data, bytes);
  return bytes;
}

bool is_https(std::string_view url) { return url.starts_with("https://"); }

// A GET over HTTPS only (redirects too), with the settings' time-out and size limit.
std::optional<std::string> fetch(const UpdateSettings& settings, const std::string& url) {
  static std::once_flag init;
  // call_once runs curl_global_init once per process, before the first easy handle.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::nullopt;
  Download download{{}, settings.max_size};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Limiting redirects to https as well keeps a redirect from leaving HTTPS.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // HTTP statuses of 400 and above fail the transfer, so an error page is never parsed as a
  // manifest or package.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings.timeout.count()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
  if (!settings.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings.ca_file.c_str());
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    spdlog::info("update: {}: {}", url, curl_easy_strerror(code));
    return std::nullopt;
  }
  return std::move(download.body);
}

Result<Unit, UpdateReport> usable(const UpdateSettings& settings) {
  if (settings.endpoint.empty() || settings.public_key.empty()) return fail(UpdateReport(UpdateError::Off));
  if (!is_https(settings.endpoint)) return fail(UpdateReport(UpdateError::NotHttps));
  return Unit{};
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const auto n = ::write(fd, data.data() + done, data.size() - done);
    // Interrupted writes are retried. A zero or failed write returns false, and replace_file then
    // removes the partial file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `data` beside `target`, flushes it, gives it `target`'s mode and renames it
// over `target`; then flushes the folder.
bool replace_file(const fs::path& target, const std::string& data) {
  struct stat old {};
  // Keeps the current file's permission bits, with 0755 when the target cannot be stat-ed.
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0755;
  const fs::path temporary = target.string() + ".update";
  // Created in the target's folder, so the rename stays on one file system. It is 0700 until
  // fchmod applies the final mode.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
  if (fd < 0) return false;
  const bool written = write_all(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  // Data is flushed before the rename. On any failure the temporary is unlinked and the target
  // stays as it was.
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Flushing the folder persists the rename. A failure to open the folder is ignored because the
  // replacement has already happened.
  if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

UpdateSettings built_in_update_settings() {
  UpdateSettings settings;
  settings.endpoint = TOVRIN_UPDATE_ENDPOINT;
  settings.public_key = TOVRIN_UPDATE_PUBKEY;
  return settings;
}

Result<std::optional<UpdateOffer>, UpdateReport> check_for_update(const UpdateSettings& settings,
                                                                  std::string_view current) {
  if (auto ok = usable(settings); !ok) return fail(std::move(ok).error());
  const auto body = fetch(settings, settings.endpoint);
  if (!body) return fail(UpdateReport(UpdateError::CheckFailed));
  auto offer = parse_manifest(*body);
  if (!offer) return fail(UpdateReport(UpdateError::BadManifest, offer.error()));
  // An offer that is not strictly newer, or whose version does not parse, means no update rather
  // than an error.
  if (!is_newer(offer->version, current)) return std::optional<UpdateOffer>();
  return std::optional<UpdateOffer>(std::move(offer).value());
}

Result<Unit, UpdateReport> install_update(const UpdateSettings& settings, const UpdateOffer& offer,
                                          const fs::path& executable) {
  if (auto ok = usable(settings); !ok) return fail(std::move(ok).error());
  const auto key = parse_public_key(settings.public_key);
  if (!key) return fail(UpdateReport(UpdateError::BadSignature, key.error()));
  // The package URL comes from the manifest, so it gets the same https check the endpoint got in
  // usable.
  if (!is_https(offer.url)) return fail(UpdateReport(UpdateError::DownloadFailed));
  const auto package = fetch(settings, offer.url);
  if (!package) return fail(UpdateReport(UpdateError::DownloadFailed));
  const auto* bytes = reinterpret_cast<const unsigned char*>(package->data());
  if (auto checked = verify_signature({bytes, package->size()}, offer.signature, *key); !checked) {
    return fail(UpdateReport(UpdateError::BadSignature, checked.error()));
  }
  if (!replace_file(executable, *package)) return fail(UpdateReport(UpdateError::ReplaceFailed));
  return Unit{};
}

bool folder_is_writable(const fs::path& executable) {
  // Creating the temporary and renaming need write and search permission on the folder, not on the
  // file.
  return ::access(executable.parent_path().c_str(), W_OK | X_OK) == 0;
}

Result<Unit, UpdateReport> run_update(const UpdateSettings& settings, std::string_view current,
                                      const fs::path& executable, const UpdatePrompt& prompt) {
  auto offer = check_for_update(settings, current);
  if (!offer) return fail(std::move(offer).error());
  if (!offer.value()) return Unit{};
  const bool installable = folder_is_writable(executable);
  // A refusal or an unwritable folder ends the run without error. The prompt still runs in the
  // unwritable case, so the user is told.
  if (!prompt.ask(**offer, installable) || !installable) return Unit{};
  if (auto installed = install_update(settings, **offer, executable); !installed) {
    return fail(std::move(installed).error());
  }
  prompt.restart(executable);
  return Unit{};
}

void restart_program(const fs::path& executable) {
  ::close_range(3, ~0U, 0);
  const std::string path = executable.string();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  ::execv(path.c_str(), argv);
  std::_Exit(EXIT_FAILURE);  // the old image is gone from under us; nothing to go back to
}

}  // namespace tovrin::ui
