// Arbitrary certificate tables: reading a signer certificate never faults, and what it
// answers is a DER SEQUENCE taken from the table itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "update/signer_certificate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto certificate = update::SignerCertificate(data, size);
  if (!certificate) return 0;
  if (certificate->empty() || (*certificate)[0] != 0x30) __builtin_trap();
  if (std::search(data, data + size, certificate->begin(), certificate->end()) == data + size) __builtin_trap();
  return 0;
}
