// minisign signatures made with libsodium here, read and checked as the update does.
#include "update/minisign.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/update/minisign_signer.h"

namespace {

using test_support::MinisignSigner;
namespace minisign = update::minisign;

// Reads the key and the signature file and checks `message`.
bool Accepts(const std::string& keyText, const std::string& signatureText, const std::string& message) {
  const auto key = minisign::ParsePublicKey(keyText);
  const auto signature = minisign::ParseSignature(signatureText);
  return key && signature && minisign::Verify(*key, *signature, message);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(Minisign, AcceptsBothFormsFromTheRightKey) {
  MinisignSigner signer;
  const std::string file = std::string("MZ\0\x01 new executable", 20);
  for (bool prehashed : {false, true}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    const std::string signature = signer.Sign(file, prehashed);
    EXPECT_TRUE(Accepts(signer.PublicKeyBase64(), signature, file));
    EXPECT_TRUE(Accepts("  " + signer.PublicKeyBase64() + "\r\n", ReplaceAll(signature, "\n", "\r\n"), file));
    EXPECT_EQ(minisign::ParseSignature(signature)->prehashed, prehashed);
  }
}

TEST(Minisign, RefusesWhatWasNotSignedByTheKey) {
  MinisignSigner signer;
  MinisignSigner stranger;
  MinisignSigner impostor;  // another key under the signer's key id
  impostor.UseKeyIdOf(signer);
  const std::string file = "the new executable";
  for (bool prehashed : {false, true}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    const std::string signature = signer.Sign(file, prehashed);
    EXPECT_FALSE(Accepts(signer.PublicKeyBase64(), signature, file + "!")) << "tampered file";
    EXPECT_FALSE(Accepts(signer.PublicKeyBase64(), signature, file.substr(1))) << "truncated file";
    EXPECT_FALSE(Accepts(stranger.PublicKeyBase64(), signature, file)) << "another key";
    EXPECT_FALSE(Accepts(signer.PublicKeyBase64(), stranger.Sign(file, prehashed), file)) << "another signer";
    EXPECT_FALSE(Accepts(signer.PublicKeyBase64(), impostor.Sign(file, prehashed), file)) << "same key id";
    EXPECT_FALSE(Accepts(signer.PublicKeyBase64(), ReplaceAll(signature, "timestamp:1", "timestamp:2"), file))
        << "tampered trusted comment";
  }
}

TEST(Minisign, RefusesMalformedKeysAndSignatureFiles) {
  MinisignSigner signer;
  const std::string key = signer.PublicKeyBase64();
  const std::string good = signer.Sign("x", false);
  EXPECT_FALSE(minisign::ParsePublicKey(""));
  EXPECT_FALSE(minisign::ParsePublicKey(key.substr(0, key.size() - 4)));
  EXPECT_FALSE(minisign::ParsePublicKey(key + "AAAA"));
  EXPECT_FALSE(minisign::ParsePublicKey("untrusted comment: minisign public key\n" + key));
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
