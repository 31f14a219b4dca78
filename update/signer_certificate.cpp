#include "update/signer_certificate.h"

#include <algorithm>

namespace update {
namespace {

constexpr std::uint16_t kPkcsSignedData = 0x0002;  // WIN_CERT_TYPE_PKCS_SIGNED_DATA
constexpr std::size_t kEntryHeader = 8;            // dwLength, wRevision, wCertificateType

constexpr std::uint8_t kInteger = 0x02;
constexpr std::uint8_t kObjectId = 0x06;
constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kSet = 0x31;
constexpr std::uint8_t kContext0 = 0xA0;  // [0], constructed
constexpr std::uint8_t kContext1 = 0xA1;  // [1], constructed

// 1.2.840.113549.1.7.2, the content type of PKCS #7 SignedData.
constexpr std::uint8_t kSignedDataOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};

// One DER element: its tag, its content and its whole encoding (tag and length included).
struct Element {
  std::uint8_t tag = 0;
  const std::uint8_t* content = nullptr;
  std::size_t length = 0;
  const std::uint8_t* whole = nullptr;
  std::size_t wholeLength = 0;

  bool Is(std::uint8_t expected) const { return tag == expected; }
};

// Reads the elements of a DER content one after another. Only what these structures use:
// one-byte tags and definite lengths; anything else (an indefinite BER length, a length
// beyond the content) ends the reading.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
  explicit Reader(const Element& element) : Reader(element.content, element.length) {}

  bool AtEnd() const { return at_ == end_; }

  std::optional<Element> Next() {
    const std::size_t available = static_cast<std::size_t>(end_ - at_);
    if (available < 2 || (at_[0] & 0x1F) == 0x1F) return std::nullopt;
    std::size_t header = 2;
    std::size_t length = at_[1];
    if (at_[1] & 0x80) {
      const std::size_t count = at_[1] & 0x7F;
      if (count == 0 || count > sizeof(std::uint32_t) || available - 2 < count) return std::nullopt;
      length = 0;
      for (std::size_t i = 0; i < count; ++i) length = (length << 8) | at_[2 + i];
      header += count;
    }
    if (length > available - header) return std::nullopt;
    Element element{at_[0], at_ + header, length, at_, header + length};
    at_ += element.wholeLength;
    return element;
  }

  // The next element when it has the tag `tag`; nothing (and nothing read) otherwise.
  std::optional<Element> NextIf(std::uint8_t tag) {
    Reader ahead = *this;
    std::optional<Element> element = ahead.Next();
    if (!element || !element->Is(tag)) return std::nullopt;
    *this = ahead;
    return element;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

bool SameBytes(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength) {
  return aLength == bLength && std::equal(a, a + aLength, b);
}

std::uint32_t Le(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint32_t{at[i]} << (8 * i);
  return value;
}

// How a SignerInfo names its certificate: the issuer's Name and the serial number.
struct IssuerAndSerial {
  Element issuer;  // the Name SEQUENCE, compared whole
  Element serial;  // the INTEGER, compared by content
};

// SignerInfo ::= SEQUENCE { version INTEGER, issuerAndSerialNumber SEQUENCE { issuer Name,
// serialNumber INTEGER }, ... }. A signer named by subject key identifier ([0], version 3)
// is not one Authenticode makes.
std::optional<IssuerAndSerial> SignerName(const Element& signerInfo) {
  if (!signerInfo.Is(kSequence)) return std::nullopt;
  Reader fields(signerInfo);
  if (!fields.NextIf(kInteger)) return std::nullopt;
  const std::optional<Element> name = fields.NextIf(kSequence);
  if (!name) return std::nullopt;
  Reader parts(*name);
  const std::optional<Element> issuer = parts.NextIf(kSequence);
  const std::optional<Element> serial = parts.NextIf(kInteger);
  if (!issuer || !serial) return std::nullopt;
  return IssuerAndSerial{*issuer, *serial};
}

// Whether `certificate` is the one named: Certificate ::= SEQUENCE { tbsCertificate
// SEQUENCE { [0] version OPTIONAL, serialNumber INTEGER, signature AlgorithmIdentifier,
// issuer Name, ... }, ... }.
bool IsNamed(const Element& certificate, const IssuerAndSerial& name) {
  if (!certificate.Is(kSequence)) return false;
  Reader outer(certificate);
  const std::optional<Element> tbs = outer.NextIf(kSequence);
  if (!tbs) return false;
  Reader fields(*tbs);
  fields.NextIf(kContext0);
  const std::optional<Element> serial = fields.NextIf(kInteger);
  if (!serial || !fields.NextIf(kSequence)) return false;
  const std::optional<Element> issuer = fields.NextIf(kSequence);
  return issuer && SameBytes(serial->content, serial->length, name.serial.content, name.serial.length) &&
         SameBytes(issuer->whole, issuer->wholeLength, name.issuer.whole, name.issuer.wholeLength);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SignerCertificate(const std::uint8_t* table, std::size_t size) {
  // The first WIN_CERTIFICATE entry.
  if (table == nullptr || size < kEntryHeader) return std::nullopt;
  const std::size_t entryLength = Le(table, 4);
  if (entryLength < kEntryHeader || entryLength > size || Le(table + 6, 2) != kPkcsSignedData) return std::nullopt;

  // ContentInfo ::= SEQUENCE { contentType OID, content [0] EXPLICIT SignedData }
  Reader entry(table + kEntryHeader, entryLength - kEntryHeader);
  const std::optional<Element> contentInfo = entry.NextIf(kSequence);
  if (!contentInfo) return std::nullopt;
  Reader info(*contentInfo);
  const std::optional<Element> type = info.NextIf(kObjectId);
  if (!type || !SameBytes(type->content, type->length, kSignedDataOid, sizeof(kSignedDataOid))) return std::nullopt;
  const std::optional<Element> explicitContent = info.NextIf(kContext0);
  if (!explicitContent) return std::nullopt;
  Reader wrapped(*explicitContent);
  const std::optional<Element> signedData = wrapped.NextIf(kSequence);
  if (!signedData) return std::nullopt;

  // SignedData ::= SEQUENCE { version INTEGER, digestAlgorithms SET, contentInfo SEQUENCE,
  // certificates [0] IMPLICIT OPTIONAL, crls [1] IMPLICIT OPTIONAL, signerInfos SET }
  Reader fields(*signedData);
  if (!fields.NextIf(kInteger) || !fields.NextIf(kSet) || !fields.NextIf(kSequence)) return std::nullopt;
  const std::optional<Element> certificates = fields.NextIf(kContext0);
  fields.NextIf(kContext1);
  const std::optional<Element> signerInfos = fields.NextIf(kSet);
  if (!certificates || !signerInfos) return std::nullopt;
  Reader signers(*signerInfos);
  const std::optional<Element> first = signers.Next();
  if (!first) return std::nullopt;
  const std::optional<IssuerAndSerial> name = SignerName(*first);
  if (!name) return std::nullopt;

  Reader list(*certificates);
  while (!list.AtEnd()) {
    const std::optional<Element> certificate = list.Next();
    if (!certificate) return std::nullopt;
    // Other kinds of certificate in the set ([0] ... [3]) are passed over.
    if (IsNamed(*certificate, *name)) {
      return std::vector<std::uint8_t>(certificate->whole, certificate->whole + certificate->wholeLength);
    }
  }
  return std::nullopt;
}

}  // namespace update
