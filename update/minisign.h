#pragma once
// Detached signatures in the minisign tool's format, checked with libsodium (Ed25519).
//
// Public key: the base64 of "Ed", an 8-byte key id and the 32-byte public key (the second
// line of a minisign.pub file).
// Signature file, four lines:
//   untrusted comment: <text>
//   base64 of "Ed" or "ED", the 8-byte key id and the 64-byte signature of the file
//     ("Ed": of the file itself; "ED": of its 64-byte BLAKE2b hash)
// Only "ED" (the minisign tool's default) is accepted. The two letters are not covered by
// any signature: a prehashed signature relabelled "Ed" would vouch for the 64 bytes of
// the hash themselves, served as "the file".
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

using Hash = std::array<std::uint8_t, 64>;  // BLAKE2b-512

enum class Verdict {
  accepted,
  legacyAlgorithm,   // "Ed": never accepted, see above
  otherKey,          // made with a key of another key id
  badSignature,      // not made by the key over this file
  badTrustedComment  // the trusted comment was not signed by the key with this signature
};

// Accepted when the signature is prehashed, was made by `key` over the file whose
// BLAKE2b-512 hash is `fileHash`, and the trusted comment by the same key.
Verdict VerifyHash(const PublicKey& key, const Signature& signature, const Hash& fileHash);

// The same for a file held in memory (hashed here).
Verdict Verify(const PublicKey& key, const Signature& signature, std::string_view message);

// A key id as the minisign tool shows it ("minisign public key 1A2B3C4D5E6F7A8B" in the
// comment of a minisign.pub): the 8 bytes read as a little-endian number, 16 hex digits.
std::string KeyIdText(const KeyId& keyId);

// The verdict in words for the product's log ("signature made with another key", ...).
std::string_view Describe(Verdict verdict);

}  // namespace update::minisign
