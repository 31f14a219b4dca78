#pragma once
// Detached signatures in the minisign tool's format, checked with libsodium (Ed25519).
//
// Public key: the base64 of "Ed", an 8-byte key id and the 32-byte public key (the second
// line of a minisign.pub file).
// Signature file, four lines:
//   untrusted comment: <text>
//   base64 of "Ed" or "ED", the 8-byte key id and the 64-byte signature of the file
//     ("Ed": of the file itself; "ED": of its 64-byte BLAKE2b hash)
//   trusted comment: <text>
//   base64 of the 64-byte global signature of (file signature + trusted comment text)
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId keyId{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the signature is of the file's BLAKE2b-512 hash
  KeyId keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;
  std::array<std::uint8_t, 64> globalSignature{};
};

// Largest signature file that is read; real ones are a few hundred bytes.
inline constexpr std::size_t kMaxSignatureFileBytes = 16384;

// The key from its base64 text (blanks around it are ignored); nothing when the text is
// not a minisign Ed25519 public key.
std::optional<PublicKey> ParsePublicKey(std::string_view base64);

// The signature from a signature file's text (LF or CR LF line ends); nothing when the
// text is not in the format above.
std::optional<Signature> ParseSignature(std::string_view text);

// True when the signature was made by `key` over `message`, and the trusted comment by
// the same key. Needs libsodium initialised (it initialises itself on first use here).
bool Verify(const PublicKey& key, const Signature& signature, std::string_view message);

}  // namespace update::minisign
