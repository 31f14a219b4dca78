/*
 * Parses minisign public keys and signature files and checks prehashed Ed25519 signatures with
 * libsodium. Parsing trims blanks, decodes strict base64 of an exact length and checks the two
 * algorithm letters. VerifyHash then checks, in order, the prehashed mode, the key id, the file
 * signature, and the global signature over the signature plus the trusted comment. Verify is
 * VerifyHash on a message held in memory and hashed here. KeyIdText and Describe give the words
 * for the log.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace update::minisign {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Drops spaces, tabs and line ends on both sides; text made only of them gives an empty view.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Exactly `size` bytes of strict standard base64, or nothing.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::size_t size) {
  if (sodium_init() < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(size + 1);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are ignored (nullptr), so blanks inside the text fail. The whole text must be
  // consumed and must decode to exactly `size` bytes, for example 42 bytes from 56 characters for
  // a public key.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != size) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

// The next line of `text` from `position`, without its line end.
std::optional<std::string_view> NextLine(std::string_view text, std::size_t& position) {
  if (position >= text.size()) return std::nullopt;
  std::size_t end = text.find('\n', position);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(position, end - position);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // With no final line end this steps one past the end, and the next call finds no line. An empty
  // line between two line ends is still returned, as an empty view.
  position = end + 1;
  return line;
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view base64) {
  // 42 bytes: the letters "Ed", the key id at offset 2 and the Ed25519 key at offset 10.
  const auto bytes = DecodeBase64(Trim(base64), 2 + 8 + 32);
  if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::memcpy(key.keyId.data(), bytes->data() + 2, key.keyId.size());
  std::memcpy(key.key.data(), bytes->data() + 10, key.key.size());
  return key;
}

std::optional<Signature> ParseSignature(std::string_view text) {
  if (text.size() > kMaxSignatureFileBytes) return std::nullopt;
  std::size_t position = 0;
  const auto untrusted = NextLine(text, position);
  const auto signatureLine = NextLine(text, position);
  const auto trusted = NextLine(text, position);
  const auto globalLine = NextLine(text, position);
  // Exactly the first four lines are used; anything after them is ignored.
  if (!untrusted || !signatureLine || !trusted || !globalLine) return std::nullopt;
  if (!untrusted->starts_with(kUntrustedPrefix) || !trusted->starts_with(kTrustedPrefix)) return std::nullopt;

  const auto signatureBytes = DecodeBase64(Trim(*signatureLine), 2 + 8 + 64);
  const auto globalBytes = DecodeBase64(Trim(*globalLine), 64);
  if (!signatureBytes || !globalBytes) return std::nullopt;
  // Only the second letter tells plain from prehashed; VerifyHash refuses the plain kind.
  const std::uint8_t kind = (*signatureBytes)[1];
  if ((*signatureBytes)[0] != 'E' || (kind != 'd' && kind != 'D')) return std::nullopt;

  Signature signature;
  signature.prehashed = kind == 'D';
  std::memcpy(signature.keyId.data(), signatureBytes->data() + 2, signature.keyId.size());
  std::memcpy(signature.signature.data(), signatureBytes->data() + 10, signature.signature.size());
  // The comment is kept without its prefix, since the global signature covers only the text after
  // it.
  signature.trustedComment = std::string(trusted->substr(kTrustedPrefix.size()));
  std::memcpy(signature.globalSignature.data(), globalBytes->data(), signature.globalSignature.size());
  return signature;
}

Verdict VerifyHash(const PublicKey& key, const Signature& signature, const Hash& fileHash) {
  if (!signature.prehashed) return Verdict::legacyAlgorithm;
  if (sodium_init() < 0) return Verdict::badSignature;
  // Compared before the cryptographic check, so a signature from another key is reported as such
  // rather than as a mismatch.
  if (signature.keyId != key.keyId) return Verdict::otherKey;
  if (crypto_sign_verify_detached(signature.signature.data(), fileHash.data(), fileHash.size(), key.key.data()) !=
      0) {
    return Verdict::badSignature;
  }
  // The trusted comment is bound to this signature by the global signature.
  std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (crypto_sign_verify_detached(signature.globalSignature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return Verdict::badTrustedComment;
  }
  return Verdict::accepted;
}

Verdict Verify(const PublicKey& key, const Signature& signature, std::string_view message) {
  if (sodium_init() < 0) return Verdict::badSignature;
  Hash hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(message.data()),
                     message.size(), nullptr, 0);
  return VerifyHash(key, signature, hash);
}

std::string_view Describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::accepted: return "signature accepted";
    case Verdict::legacyAlgorithm:
      return "legacy minisign signature (Ed); sign with the default prehashed mode";
    case Verdict::otherKey: return "signature made with another key";
    case Verdict::badSignature: return "the signature does not match the file";
    case Verdict::badTrustedComment: return "the signature's trusted comment was altered";
  }
  return "signature not accepted";
}

std::string KeyIdText(const KeyId& keyId) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Runs from the last byte down, so a key id whose last byte is 0x1A and first byte is 0x8B
  // prints as "1A...8B": the little-endian reading.
  for (std::size_t i = keyId.size(); i-- > 0;) {
    text += kDigits[keyId[i] >> 4];
    text += kDigits[keyId[i] & 0xf];
  }
  return text;
}

}  // namespace update::minisign
