/*
 * Tests the updater against parties the test makes itself: a minisign key pair from libsodium, a
 * local HTTPS server with a fresh self-signed certificate, and a prompt that records what it was
 * asked. TestKey writes public keys and signature files in the base64-wrapped form that settings
 * and manifests carry, UpdateHost publishes a package with its manifest, and the Updater fixture
 * points run_update at both. The checks cover signature verification, version comparison, and that
 * the installed file changes and restarts only for a correctly signed newer offer the user
 * accepts.
 */
#include "ui/updater/minisign.hpp"
#include "ui/updater/updater.hpp"

#include "support/subprocess.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <thread>

namespace tovrin::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string base64(const void* data, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), static_cast<const unsigned char*>(data), size,
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// A minisign key pair made for the test, and its signatures.
struct TestKey {
  std::array<unsigned char, 8> id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};

  // sodium_init returns 0, or 1 when already initialized, and a negative value on failure, so any
  // non-negative result passes; the 8-byte key id is random, so two keys almost surely differ in
  // id.
  TestKey() {
    EXPECT_GE(sodium_init(), 0);
    randombytes_buf(id.data(), id.size());
    crypto_sign_keypair(pk.data(), sk.data());
  }

  // As the updater's setting: base64 of the two-line key file.
  std::string public_key() const {
    // The key line is the tag "Ed", the id and the Ed25519 public key; it is base64-encoded inside
    // the file, and the whole file is encoded again.
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(id.data()), id.size());
    raw.append(reinterpret_cast<const char*>(pk.data()), pk.size());
    const std::string file = "untrusted comment: minisign public key\n" + base64(raw.data(), raw.size()) + "\n";
    return base64(file.data(), file.size());
  }

  // The .minisig file (prehashed: "ED"), as base64 of the file, as manifests carry it.
  std::string sign(std::string_view data, bool prehash = true, std::string comment = "timestamp:1 file:tovrin-one") const {
    std::array<unsigned char, crypto_sign_BYTES> sig{};
    // Prehashed signatures sign a 64-byte BLAKE2b digest of the data under the tag "ED"; otherwise
    // the data itself is signed under "Ed".
    if (prehash) {
      std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
      crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), nullptr, 0);
      crypto_sign_detached(sig.data(), nullptr, digest.data(), digest.size(), sk.data());
    } else {
      crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                           sk.data());
    }
    std::string line = prehash ? "ED" : "Ed";
    line.append(reinterpret_cast<const char*>(id.data()), id.size());
    line.append(reinterpret_cast<const char*>(sig.data()), sig.size());
    // The global signature is made over the raw signature bytes followed by the comment text,
    // binding that comment to this particular signature.
    std::string signed_comment(reinterpret_cast<const char*>(sig.data()), sig.size());
    signed_comment += comment;
    std::array<unsigned char, crypto_sign_BYTES> global{};
    crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(signed_comment.data()),
                         signed_comment.size(), sk.data());
    const std::string file = "untrusted comment: signature from minisign secret key\n" +
                             base64(line.data(), line.size()) + "\ntrusted comment: " + comment + "\n" +
                             base64(global.data(), global.size()) + "\n";
    return base64(file.data(), file.size());
  }
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view data) { std::ofstream(path, std::ios::binary) << data; }

TEST(Minisign, AcceptsItsOwnSignaturesOnlyForTheSignedData) {
  const TestKey key;
  const auto public_key = parse_public_key(key.public_key());
  ASSERT_TRUE(public_key);
  const std::string data = "new program";
  const auto bytes = [](const std::string& s) {
    return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  // In both formats a signature holds only for the exact bytes signed: one appended character
  // makes it Invalid.
  for (const bool prehash : {true, false}) {
    EXPECT_TRUE(verify_signature(bytes(data), key.sign(data, prehash), *public_key)) << prehash;
    const auto tampered = verify_signature(bytes(data + "!"), key.sign(data, prehash), *public_key);
    ASSERT_FALSE(tampered);
    EXPECT_EQ(tampered.error().kind(), SignatureError::Invalid);
  }
  const TestKey other;
  // A signature from a second key pair carries a different key id and is reported as WrongKey, not
  // Invalid.
  const auto foreign = verify_signature(bytes(data), other.sign(data), *public_key);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().kind(), SignatureError::WrongKey);
  EXPECT_FALSE(verify_signature(bytes(data), "not a signature", *public_key));
  EXPECT_FALSE(parse_public_key("bm90IGEga2V5"));

  // The trusted comment is covered by the global signature.
  std::string file(key.sign(data).size(), '\0');
  // The signature file is decoded to text and the file name in its comment is swapped for another
  // of the same 15 characters, so only the comment changes; this decoded text is what
  // verify_signature gets here.
  const std::string sig_b64 = key.sign(data);
  std::vector<unsigned char> raw(sig_b64.size());
  std::size_t length = 0;
  sodium_base642bin(raw.data(), raw.size(), sig_b64.data(), sig_b64.size(), nullptr, &length, nullptr,
                    sodium_base64_VARIANT_ORIGINAL);
  std::string text(raw.begin(), raw.begin() + static_cast<long>(length));
  text.replace(text.find("file:tovrin-one"), 15, "file:other-prog");
  const auto swapped = verify_signature(bytes(data), text, *public_key);
  ASSERT_FALSE(swapped);
  EXPECT_EQ(swapped.error().kind(), SignatureError::Invalid);
}

TEST(UpdateVersions, OnlyAHigherVersionIsNewer) {
  // "1.3.10" beats "1.3.9", so parts compare as numbers; a leading "v" is accepted, but an equal
  // version, a two-part version, a pre-release suffix or an empty string is never newer.
  EXPECT_TRUE(is_newer("1.4.0", "1.3.0"));
  EXPECT_TRUE(is_newer("1.3.10", "1.3.9"));
  EXPECT_TRUE(is_newer("v2.0.0", "1.3.0"));
  EXPECT_FALSE(is_newer("1.3.0", "1.3.0"));
  EXPECT_FALSE(is_newer("1.2.9", "1.3.0"));
  EXPECT_FALSE(is_newer("1.4", "1.3.0"));
  EXPECT_FALSE(is_newer("1.4.0-beta", "1.3.0"));
  EXPECT_FALSE(is_newer("", "1.3.0"));
}

// An HTTPS server of the test's own, with a certificate made now, serving `files`.
class UpdateHost {
 public:
  UpdateHost() {
    const auto made = test::run_command(
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", (dir_.path() / "key.pem").string(),
         "-out", cert().string()});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    fs::create_directories(files());
    server_ = std::make_unique<test::Child>(std::vector<std::string>{
        TOVRIN_SYSTEM_PYTHON, std::string(TOVRIN_SOURCE_DIR) + "/tests/ui/scripts/https_server.py", cert().string(),
        (dir_.path() / "key.pem").string(), files().string()});
    // The server script should print its port as its first line; polling every 25 ms for up to 200
    // tries allows about 5 seconds, and port_ stays 0 if it never does.
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(25ms);
      const auto out = server_->out();
      if (out.find('\n') != std::string::npos) port_ = std::stoi(out);
    }
    EXPECT_NE(port_, 0) << server_->err();
  }

  fs::path cert() const { return dir_.path() / "cert.pem"; }
  fs::path files() const { return dir_.path() / "files"; }
  std::string url(std::string_view name) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(name);
  }

  // Each call overwrites both files, so a test can publish a new offer on the same host; the
  // manifest's single platform entry points back at the package.
  void offer(std::string_view version, std::string_view package, const std::string& signature) {
    write_file(files() / "tovrin-one", package);
    write_file(files() / "update.json",
               R"({"version":")" + std::string(version) + R"(","notes":"Faster.","pub_date":"2026-12-01T00:00:00Z",)"
               R"("platforms":{"linux-x86_64":{"url":")" + url("tovrin-one") + R"(","signature":")" + signature + R"("}}})");
  }

 private:
  test::TempDir dir_;
  // Declared after dir_, so it starts once the directory exists and is destroyed before the
  // directory is removed.
  std::unique_ptr<test::Child> server_;
  int port_ = 0;
};

class Updater : public ::testing::Test {
 protected:
  // key_ and host_ are built before SetUp runs, so the settings can take the host's URL and
  // certificate and the key; the file starts as "old program" with mode 0755, which an update must
  // keep.
  void SetUp() override {
    executable_ = install_dir_.path() / "tovrin-one";
    write_file(executable_, "old program");
    ::chmod(executable_.c_str(), 0755);
    settings_.endpoint = host_.url("update.json");
    settings_.public_key = key_.public_key();
    settings_.ca_file = host_.cert().string();
    settings_.timeout = 10s;
  }

  // Runs the whole update with the test as the user answering `consent`.
  Result<Unit, UpdateReport> update(bool consent) {
    UpdatePrompt prompt;
    prompt.ask = [this, consent](const UpdateOffer& offer, bool installable) {
      asked_.push_back(offer.version);
      installable_ = installable;
      return consent;
    };
    prompt.restart = [this](const fs::path& exe) { restarted_.push_back(exe); };
    return run_update(settings_, "1.3.0", executable_, prompt);
  }

  TestKey key_;
  UpdateHost host_;
  test::TempDir install_dir_;
  fs::path executable_;
  UpdateSettings settings_;
  std::vector<std::string> asked_;
  bool installable_ = false;
  std::vector<fs::path> restarted_;
};

TEST_F(Updater, ANewerVersionWithConsentReplacesTheProgramAndRestartsIt) {
  host_.offer("1.4.0", "new program", key_.sign("new program"));
  ASSERT_TRUE(update(true));
  EXPECT_EQ(asked_, std::vector<std::string>{"1.4.0"});
  EXPECT_TRUE(installable_);
  EXPECT_EQ(read_file(executable_), "new program");
  // After installing, the file keeps mode 0755, restart is asked once for the same path, and no
  // ".update" file is left beside it.
  struct stat info {};
  ASSERT_EQ(::stat(executable_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_EQ(restarted_, std::vector<fs::path>{executable_});
  EXPECT_FALSE(fs::exists(executable_.string() + ".update"));
}

TEST_F(Updater, NothingChangesWithoutAValidNewerOfferAndConsent) {
  struct Case {
    std::string name;
    std::string version;
    std::string package;
    bool good_signature;
    bool consent;
    bool expect_asked;
    std::optional<UpdateError> error;
  };
  // "bad signature" still expects the prompt to be reached before BadSignature ends the run, while
  // older and equal versions end it without asking.
  for (const auto& c : {
           Case{"refused", "1.4.0", "new program", true, false, true, std::nullopt},
           Case{"bad signature", "1.4.0", "new program", false, true, true, UpdateError::BadSignature},
           Case{"older", "1.2.0", "new program", true, true, false, std::nullopt},
           Case{"equal", "1.3.0", "new program", true, true, false, std::nullopt},
       }) {
    // asked_ is cleared for each case but restarted_ is not, so a restart in any case also fails
    // every later one.
    asked_.clear();
    host_.offer(c.version, c.package, c.good_signature ? key_.sign(c.package) : key_.sign("something else"));
    const auto outcome = update(c.consent);
    EXPECT_EQ(!outcome.ok() ? std::optional(outcome.error().kind()) : std::nullopt, c.error) << c.name;
    EXPECT_EQ(!asked_.empty(), c.expect_asked) << c.name;
    EXPECT_EQ(read_file(executable_), "old program") << c.name;
    EXPECT_TRUE(restarted_.empty()) << c.name;
  }
}

TEST_F(Updater, AnEndpointThatCannotBeTrustedOrReachedChangesNothing) {
  host_.offer("1.4.0", "new program", key_.sign("new program"));
  struct Case {
    std::string name;
    std::string endpoint;
    std::string ca_file;
    UpdateError error;
  };
  // Nothing is started on this port; the plain-http case uses it too, where the scheme alone must
  // be refused.
  const auto closed = test::free_port();
  for (const auto& c : {
           Case{"unreachable", "https://127.0.0.1:" + std::to_string(closed) + "/update.json", settings_.ca_file,
                UpdateError::CheckFailed},
           Case{"untrusted certificate", settings_.endpoint, "/etc/ssl/certs/ca-certificates.crt",
                UpdateError::CheckFailed},
           Case{"missing manifest", host_.url("nothing.json"), settings_.ca_file, UpdateError::CheckFailed},
           Case{"plain http", "http://127.0.0.1:" + std::to_string(closed) + "/update.json", settings_.ca_file,
                UpdateError::NotHttps},
           Case{"off", "", settings_.ca_file, UpdateError::Off},
       }) {
    UpdateSettings settings = settings_;
    settings.endpoint = c.endpoint;
    settings.ca_file = c.ca_file;
    // update() reads settings_, so the case's endpoint and CA file are swapped in and swapped back
    // after the call, leaving settings_ as SetUp made it for the next case.
    settings_.endpoint.swap(settings.endpoint);
    settings_.ca_file.swap(settings.ca_file);
    const auto outcome = update(true);
    settings_.endpoint.swap(settings.endpoint);
    settings_.ca_file.swap(settings.ca_file);
    ASSERT_FALSE(outcome) << c.name;
    EXPECT_EQ(outcome.error().kind(), c.error) << c.name;
    EXPECT_TRUE(asked_.empty()) << c.name;
    EXPECT_EQ(read_file(executable_), "old program") << c.name;
  }
}

}  // namespace
}  // namespace tovrin::ui
