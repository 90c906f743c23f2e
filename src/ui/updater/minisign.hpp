// Minisign-format Ed25519 keys and signatures, checked with libsodium.
//
// Public key: the key file's two lines ("untrusted comment: ...", then base64 of
// "Ed" + 8-byte key id + 32-byte key), given whole as base64 text or as the key line.
// Signature: the .minisig file's four lines (untrusted comment, base64 of "Ed" or "ED"
// (prehashed with BLAKE2b-512) + key id + 64-byte signature, "trusted comment: ...",
// base64 of the 64-byte signature of signature + trusted comment), given whole or as
// base64 of the file.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovrin::ui {

enum class SignatureError { BadKey, BadSignatureFile, WrongKey, Invalid };

constexpr std::string_view message(SignatureError e) {
  switch (e) {
    case SignatureError::BadKey: return "the update public key is malformed";
    case SignatureError::BadSignatureFile: return "the update signature is malformed";
    case SignatureError::WrongKey: return "the update is signed with another key";
    case SignatureError::Invalid: return "the update signature does not match";
  }
  return "";
}
constexpr std::string_view debug_name(SignatureError e) {
  switch (e) {
    case SignatureError::BadKey: return "BadKey";
    case SignatureError::BadSignatureFile: return "BadSignatureFile";
    case SignatureError::WrongKey: return "WrongKey";
    case SignatureError::Invalid: return "Invalid";
  }
  return "";
}

struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

Result<PublicKey, Report<SignatureError>> parse_public_key(std::string_view text);

// Checks `data` against the signature text with `key`: both signatures must hold.
Result<Unit, Report<SignatureError>> verify_signature(std::span<const unsigned char> data, std::string_view signature,
                                                      const PublicKey& key);

}  // namespace tovrin::ui
