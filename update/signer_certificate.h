#pragma once
// The signer's certificate of a signed Windows executable, read from its certificate table
// without the system: the table's first entry is an Authenticode signature, a PKCS #7
// SignedData (DER) that carries certificates and names its signer (the first SignerInfo)
// by the issuer and serial number of one of them. Comparing that certificate with the
// running program's tells whether a release was signed with the same certificate; whether
// the signature itself is valid only the system can say.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace update {

// The DER bytes of the signer's certificate in the certificate table `table` (`size` bytes,
// as the PE security directory locates it). Nothing when its first entry is not a PKCS #7
// signature, when the signature cannot be read as DER SignedData, when its signer is not
// named by issuer and serial number, or when it carries no certificate with that issuer and
// serial number.
std::optional<std::vector<std::uint8_t>> SignerCertificate(const std::uint8_t* table, std::size_t size);

}  // namespace update
