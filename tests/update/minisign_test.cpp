// minisign signatures made with libsodium here, read and checked as the update does.
#include "update/minisign.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <string>
#include <vector>

#include "tests/update/minisign_signer.h"

namespace {

using test_support::MinisignSigner;
namespace minisign = update::minisign;

using Verdict = minisign::Verdict;

// Reads the key and the signature file and checks `message`.
Verdict Check(const std::string& keyText, const std::string& signatureText, const std::string& message) {
  // Any parse failure is reported as badSignature, so malformed input and a wrong signature give
  // the same verdict here.
  const auto key = minisign::ParsePublicKey(keyText);
  const auto signature = minisign::ParseSignature(signatureText);
  if (!key || !signature) return Verdict::badSignature;
  return minisign::Verify(*key, *signature, message);
}

bool Accepts(const std::string& keyText, const std::string& signatureText, const std::string& message) {
  return Check(keyText, signatureText, message) == Verdict::accepted;
}

// "ED" relabelled "Ed" in a signature file's second line.
std::string RelabelledLegacy(const std::string& signatureText) {
  // The signature's base64 line is the second line, the one after the first newline.
  const std::size_t start = signatureText.find('\n') + 1;
  const std::size_t end = signatureText.find('\n', start);
  // Room for a decoded signature line (label, key id, signature) plus one spare byte; the decoded
  // length goes into `length`.
  std::vector<unsigned char> bytes(2 + 8 + 64 + 1);
  std::size_t length = 0;
  const std::string line = signatureText.substr(start, end - start);
  sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), nullptr, &length, nullptr,
                    sodium_base64_VARIANT_ORIGINAL);
  // Byte 1 is the second label character: "ED" becomes "Ed". The global signature covers only the
  // signature bytes and the trusted comment, so it still holds after the change.
  bytes[1] = 'd';
  std::string text(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), length, sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  // The untrusted comment and the last two lines are kept exactly as they were.
  return signatureText.substr(0, start) + text + signatureText.substr(end);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` (such as
  // "\n" to "\r\n") is not matched again and does not loop.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(Minisign, AcceptsPrehashedSignaturesFromTheRightKey) {
  MinisignSigner signer;
  // The explicit length keeps the embedded NUL bytes, which the C string constructor would stop
  // at.
  const std::string file = std::string("MZ\0\x01 new executable", 20);
  const std::string signature = signer.Sign(file, true);
  EXPECT_TRUE(Accepts(signer.PublicKeyBase64(), signature, file));
  // Blanks around the key line and CR LF line ends in both files must still be accepted.
  EXPECT_TRUE(Accepts("  " + signer.PublicKeyBase64() + "\r\n", ReplaceAll(signature, "\n", "\r\n"), file));
  EXPECT_TRUE(minisign::ParseSignature(signature)->prehashed);
}

TEST(Minisign, RefusesLegacySignaturesEvenWhenTheyHold) {
  MinisignSigner signer;
  const std::string file = "the new executable";
  // Made by the key over the file itself: still refused.
  const std::string legacy = signer.Sign(file, false);
  EXPECT_FALSE(minisign::ParseSignature(legacy)->prehashed);
  // The signature is genuine, yet the legacy label alone decides the verdict.
  EXPECT_EQ(Check(signer.PublicKeyBase64(), legacy, file), Verdict::legacyAlgorithm);
  // A prehashed signature relabelled: its global signature still holds, and the 64 bytes
  // of the file's hash would pass a legacy check as "the file".
  const std::string relabelled = RelabelledLegacy(signer.Sign(file, true));
  std::string hash(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                     reinterpret_cast<const unsigned char*>(file.data()), file.size(), nullptr, 0);
  // The 64-byte hash is given as the message, which the relabelled legacy signature really covers;
  // the verdict must still be legacyAlgorithm.
  EXPECT_EQ(Check(signer.PublicKeyBase64(), relabelled, hash), Verdict::legacyAlgorithm);
  EXPECT_EQ(minisign::Describe(Verdict::legacyAlgorithm),
            "legacy minisign signature (Ed); sign with the default prehashed mode");
}

TEST(Minisign, RefusesWhatWasNotSignedByTheKey) {
  MinisignSigner signer;
  MinisignSigner stranger;
  // The key ids match, so the key-id comparison passes and only the signature check can fail; that
  // is why this case expects badSignature, not otherKey.
  MinisignSigner impostor;  // another key under the signer's key id
  impostor.UseKeyIdOf(signer);
  const std::string file = "the new executable";
  const std::string signature = signer.Sign(file, true);
  const std::string key = signer.PublicKeyBase64();
  const struct {
    const char* name;
    std::string key;
    std::string signature;
    std::string file;
    Verdict verdict;
  } cases[] = {
      {"tampered file", key, signature, file + "!", Verdict::badSignature},
      {"truncated file", key, signature, file.substr(1), Verdict::badSignature},
      {"another key", stranger.PublicKeyBase64(), signature, file, Verdict::otherKey},
      {"another signer", key, stranger.Sign(file, true), file, Verdict::otherKey},
      {"same key id", key, impostor.Sign(file, true), file, Verdict::badSignature},
      {"tampered trusted comment", key, ReplaceAll(signature, "timestamp:1", "timestamp:2"), file,
       Verdict::badTrustedComment},
  };
  // Each case's name is printed on failure.
  for (const auto& c : cases) EXPECT_EQ(Check(c.key, c.signature, c.file), c.verdict) << c.name;
  // The untouched signature passes, so every refusal above comes from the one change in its case.
  EXPECT_EQ(Check(key, signature, file), Verdict::accepted);
}

TEST(Minisign, RefusesMalformedKeysAndSignatureFiles) {
  MinisignSigner signer;
  const std::string key = signer.PublicKeyBase64();
  // A legacy signature parses: the label is rejected at verification, not while parsing.
  const std::string good = signer.Sign("x", false);
  EXPECT_FALSE(minisign::ParsePublicKey(""));
  // Dropping 4 base64 characters removes 3 bytes of the key.
  EXPECT_FALSE(minisign::ParsePublicKey(key.substr(0, key.size() - 4)));
  EXPECT_FALSE(minisign::ParsePublicKey(key + "AAAA"));
  // Only the base64 line is accepted; the comment line of a minisign.pub file is not.
  EXPECT_FALSE(minisign::ParsePublicKey("untrusted comment: minisign public key\n" + key));
  // '*' is outside the base64 alphabet.
  EXPECT_FALSE(minisign::ParsePublicKey(key.substr(0, 10) + "*" + key.substr(11)));
  EXPECT_FALSE(minisign::ParsePublicKey(signer.PublicKeyBase64("ED"))) << "not an Ed25519 key";

  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"three lines", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
      {"no untrusted prefix", ReplaceAll(good, "untrusted comment: ", "comment: ")},
      {"no trusted prefix", ReplaceAll(good, "trusted comment: timestamp", "trusted: timestamp")},
      {"bad base64", ReplaceAll(good, "\ntrusted", "*\ntrusted")},
      {"too large", good + std::string(minisign::kMaxSignatureFileBytes, ' ')},
  };
  for (const auto& c : cases) EXPECT_FALSE(minisign::ParseSignature(c.text)) << c.name;
  EXPECT_TRUE(minisign::ParseSignature(good));
}

}  // namespace
