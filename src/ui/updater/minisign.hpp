// Minisign-format Ed25519 keys and signatures, checked with libsodium.
//
// Public key: the key file's two lines ("untrusted comment: ...", then base64 of
// "Ed" + 8-byte key id + 32-byte key), given whole as base64 text or as the key line.
// Signature: the .minisig file's four lines (untrusted comment, base64 of "Ed" or "ED"
// (prehashed with BLAKE2b-512) + key id + 64-byte signature, "trusted comment: ...",
// base64 of the 64-byte signature of signature + trusted comment), given whole or as
// base64 of the file.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovrin::ui {

#define TOVRIN_SIGNATURE_ERROR(X)                          \
  X(BadKey, "the update public key is malformed")          \
  X(BadSignatureFile, "the update signature is malformed") \
  X(WrongKey, "the update is signed with another key")     \
  X(Invalid, "the update signature does not match")
TOVRIN_ERROR_KIND(SignatureError, TOVRIN_SIGNATURE_ERROR)

struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

Result<PublicKey, Report<SignatureError>> parse_public_key(std::string_view text);

// Checks `data` against the signature text with `key`: both signatures must hold.
Result<Unit, Report<SignatureError>> verify_signature(std::span<const unsigned char> data, std::string_view signature,
                                                      const PublicKey& key);

}  // namespace tovrin::ui
