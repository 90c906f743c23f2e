/*
 * Parses minisign public keys and verifies detached Ed25519 signatures with libsodium. Both entry
 * points pass their input through file_text, split it into non-empty lines and base64-decode the
 * payload lines. verify_signature checks the key id first. It then checks the signature over the
 * data, or over the data's BLAKE2b digest for the prehashed form. Last it checks the global
 * signature over signature plus trusted comment, and the first failing step decides the error.
 */
#include "ui/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace tovrin::ui {

namespace {

std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
  // Decoded output is never longer than the input, so this buffer is large enough. The ignore set
  // lets line-wrapped base64 decode.
  std::vector<unsigned char> out(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are dropped after CRLF trimming, so indices count only lines with text.
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The file's text: given as is, or as base64 of the whole file.
std::string file_text(std::string_view text) {
  // Text containing a newline is already the file. Otherwise it counts as base64 of a file only if
  // the decoded bytes hold a newline, so a lone base64 key line falls through unchanged.
  if (text.find('\n') != std::string_view::npos) return std::string(text);
  if (auto decoded = from_base64(text); decoded && std::find(decoded->begin(), decoded->end(), '\n') != decoded->end()) {
    return std::string(decoded->begin(), decoded->end());
  }
  return std::string(text);
}

constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

Result<PublicKey, Report<SignatureError>> parse_public_key(std::string_view text) {
  // sodium_init returns 1 on repeated calls, which passes this check.
  if (sodium_init() < 0) return fail(Report<SignatureError>(SignatureError::BadKey));
  const std::string whole = file_text(text);
  const auto lines = lines_of(whole);
  if (lines.empty()) return fail(Report<SignatureError>(SignatureError::BadKey));
  // Taking the last line accepts both the two-line file and a lone key line. The 42 bytes are "Ed"
  // (2), the key id (8) and the key (32).
  const auto raw = from_base64(lines.back());
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') {
    return fail(Report<SignatureError>(SignatureError::BadKey));
  }
  PublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Result<Unit, Report<SignatureError>> verify_signature(std::span<const unsigned char> data, std::string_view signature,
                                                      const PublicKey& key) {
  if (sodium_init() < 0) return fail(Report<SignatureError>(SignatureError::Invalid));
  const std::string whole = file_text(signature);
  const auto lines = lines_of(whole);
  if (lines.size() != 4 || !lines[2].starts_with(kTrusted)) {
    return fail(Report<SignatureError>(SignatureError::BadSignatureFile));
  }
  const auto sig = from_base64(lines[1]);
  const auto global = from_base64(lines[3]);
  // The 74 bytes are two algorithm bytes, the 8-byte key id and the 64-byte signature.
  if (!sig || sig->size() != 74 || !global || global->size() != 64 || (*sig)[0] != 'E' ||
      ((*sig)[1] != 'd' && (*sig)[1] != 'D')) {
    return fail(Report<SignatureError>(SignatureError::BadSignatureFile));
  }
  if (!std::equal(key.key_id.begin(), key.key_id.end(), sig->begin() + 2)) {
    return fail(Report<SignatureError>(SignatureError::WrongKey));
  }
  const unsigned char* signature_bytes = sig->data() + 10;
  int checked = -1;
  // The prehashed form signs the 64-byte BLAKE2b digest rather than the data itself.
  if ((*sig)[1] == 'D') {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    checked = crypto_sign_verify_detached(signature_bytes, digest.data(), digest.size(), key.key.data());
  } else {
    checked = crypto_sign_verify_detached(signature_bytes, data.data(), data.size(), key.key.data());
  }
  if (checked != 0) return fail(Report<SignatureError>(SignatureError::Invalid));

  // The trusted comment is signed together with the signature.
  const auto comment = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 signature bytes followed by the comment text. An altered
  // trusted comment therefore fails here even after the data check passed.
  std::vector<unsigned char> signed_comment(signature_bytes, signature_bytes + 64);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(), key.key.data()) != 0) {
    return fail(Report<SignatureError>(SignatureError::Invalid));
  }
  return Unit{};
}

}  // namespace tovrin::ui
