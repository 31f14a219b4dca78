/*
 * Generates an Ed25519 key pair and a random 8-byte key id, then writes public key lines and
 * four-line signature files in the minisign layout. A signature covers either the message itself
 * (label "Ed") or its 64-byte BLAKE2b hash (label "ED"). The trusted comment is bound by a second,
 * global signature over the first signature followed by the comment text. UseKeyIdOf copies
 * another signer's key id, which yields signatures that name one key but are made by another.
 */
#pragma once
// Makes minisign keys and signature files with libsodium, for tests: the same bytes the
// minisign tool writes (legacy "Ed" and prehashed "ED" signatures).
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

class MinisignSigner {
 public:
  MinisignSigner() {
    // sodium_init must succeed before any other libsodium call; a test cannot go on without it.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(publicKey_.data(), secretKey_.data());
    randombytes_buf(keyId_.data(), keyId_.size());
  }

  // The base64 line of minisign.pub.
  std::string PublicKeyBase64(const std::string& algorithm = "Ed") const {
    // Layout: the two-byte algorithm label, the 8-byte key id, then the 32-byte public key, 42
    // bytes in all, base64 encoded. Passing "ED" builds a key line with a label other than the
    // default.
    std::vector<unsigned char> bytes(algorithm.begin(), algorithm.end());
    bytes.insert(bytes.end(), keyId_.begin(), keyId_.end());
    bytes.insert(bytes.end(), publicKey_.begin(), publicKey_.end());
    return Base64(bytes);
  }

  std::string Sign(const std::string& message, bool prehashed, const std::string& trustedComment = "timestamp:1") const {
    std::vector<unsigned char> signed_(reinterpret_cast<const unsigned char*>(message.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()) + message.size());
    if (prehashed) {
      // crypto_generichash_BYTES_MAX is 64, so the prehashed mode signs a 64-byte BLAKE2b digest
      // instead of the message.
      std::vector<unsigned char> hash(crypto_generichash_BYTES_MAX);
      crypto_generichash(hash.data(), hash.size(), signed_.data(), signed_.size(), nullptr, 0);
      signed_ = hash;
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, signed_.data(), signed_.size(), secretKey_.data());
    // Signature line: the label "Ed" or "ED", the key id, then the 64-byte signature, 74 bytes
    // before encoding.
    std::vector<unsigned char> line = {'E', static_cast<unsigned char>(prehashed ? 'D' : 'd')};
    line.insert(line.end(), keyId_.begin(), keyId_.end());
    line.insert(line.end(), signature.begin(), signature.end());

    // The global signature covers the raw signature bytes followed by the trusted comment text, so
    // changing either invalidates it.
    std::vector<unsigned char> global(signature.begin(), signature.end());
    global.insert(global.end(), trustedComment.begin(), trustedComment.end());
    std::array<unsigned char, crypto_sign_BYTES> globalSignature{};
    crypto_sign_detached(globalSignature.data(), nullptr, global.data(), global.size(), secretKey_.data());
    return "untrusted comment: signature from a test key\n" + Base64(line) + "\ntrusted comment: " + trustedComment +
           "\n" + Base64({globalSignature.begin(), globalSignature.end()}) + "\n";
  }

  void UseKeyIdOf(const MinisignSigner& other) { keyId_ = other.keyId_; }

 private:
  static std::string Base64(const std::vector<unsigned char>& bytes) {
    // The encoded length counts a terminating NUL; the resize below drops it.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
  }

  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey_{};
  std::array<unsigned char, 8> keyId_{};
};

}  // namespace test_support
