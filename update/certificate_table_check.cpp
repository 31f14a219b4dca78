#include "update/certificate_table_check.h"

#include <optional>

#include "configuration/image_end.h"

namespace update {
namespace {

constexpr std::uint16_t kPkcsSignedData = 0x0002;  // WIN_CERT_TYPE_PKCS_SIGNED_DATA
constexpr std::uint64_t kEntryHeader = 8;          // dwLength, wRevision, wCertificateType

std::uint64_t RoundUpTo8(std::uint64_t value) { return (value + 7) & ~std::uint64_t{7}; }

std::uint32_t Le(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint32_t{at[i]} << (8 * i);
  return value;
}

// The full length (tag, length and content) of the DER element at `data`; nothing when
// it is not a SEQUENCE with a definite length that fits in `available` bytes.
std::optional<std::uint64_t> DerSequenceLength(const std::uint8_t* data, std::uint64_t available) {
  if (available < 2 || data[0] != 0x30) return std::nullopt;
  std::uint64_t header = 2;
  std::uint64_t content = data[1];
  if (data[1] & 0x80) {
    const unsigned count = data[1] & 0x7F;
    if (count == 0 || count > 4 || available < 2 + count) return std::nullopt;
    content = 0;
    for (unsigned i = 0; i < count; ++i) content = (content << 8) | data[2 + i];
    header += count;
  }
  if (content > available - header) return std::nullopt;
  return header + content;
}

}  // namespace

std::string CertificateTableProblem(const std::uint8_t* file, std::size_t size) {
  const std::optional<configuration::CertificateTable> table = configuration::FindCertificateTable(file, size);
  if (!table) return {};
  const std::uint64_t tableEnd = std::uint64_t{table->offset} + table->size;
  if (table->offset == 0 || tableEnd > size) return "its signature block lies outside the file";
  const std::uint8_t* entry = file + table->offset;
  if (table->size < kEntryHeader) return "its signature block is damaged";
  const std::uint64_t length = Le(entry, 4);
  if (length > table->size) return "its signature entry claims more than the file holds";
  if (length < kEntryHeader || Le(entry + 6, 2) != kPkcsSignedData) return "its signature block is damaged";
  if (RoundUpTo8(length) != table->size) return "its signature block holds more than one signature";
  const std::optional<std::uint64_t> content = DerSequenceLength(entry + kEntryHeader, length - kEntryHeader);
  if (!content) return "its signature block is damaged";
  // Past the signature's own bytes only the padding to 8 bytes may follow, and only zeros.
  const std::uint64_t used = kEntryHeader + *content;
  if (RoundUpTo8(used) != table->size) return "its signature block holds more than the signature";
  for (std::uint64_t at = used; at < table->size; ++at) {
    if (entry[at] != 0) return "its signature block holds more than the signature";
  }
  return {};
}

}  // namespace update
