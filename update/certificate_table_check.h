#pragma once
// Whether a signed Windows executable's certificate table holds exactly one signature and
// nothing else. The table is not covered by the signature it holds, so bytes added to it
// (an archive hidden in an entry's padding, say) leave the signature valid; a release
// that carries such bytes is not taken.
#include <cstddef>
#include <cstdint>
#include <string>

namespace update {

// Empty when the file has no certificate table or one whose single entry is a PKCS #7
// signature exactly as long as its content (plus the padding to 8 bytes, zeros), with
// the table's size in the headers being that entry's rounded length; else what is wrong,
// in words for the product's log.
std::string CertificateTableProblem(const std::uint8_t* file, std::size_t size);

}  // namespace update
