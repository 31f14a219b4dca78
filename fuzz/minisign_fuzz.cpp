// Arbitrary keys and signature files: the first line is taken as the public key, the rest
// as the signature file. Reading and checking never fault, and never accept a message the
// input did not sign (random input cannot hold a valid Ed25519 signature).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "update/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view keyText = input.substr(0, newline);
  const std::string_view signatureText = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const auto key = update::minisign::ParsePublicKey(keyText);
  const auto signature = update::minisign::ParseSignature(signatureText);
  if (key && signature &&
      update::minisign::Verify(*key, *signature, "a message nobody signed") == update::minisign::Verdict::accepted) {
    __builtin_trap();
  }
  return 0;
}
