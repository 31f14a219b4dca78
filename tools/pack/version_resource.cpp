/*
 * Writes and reads the Windows version resource (a VS_VERSION_INFO tree). BuildVersionResource
 * assembles it bottom-up from Block calls: string entries into a language table, that table into
 * StringFileInfo, a Translation entry into VarFileInfo, and both under a root holding the 13-word
 * fixed part. ReadFixedVersion reads only that fixed part back, at its fixed offset.
 * VersionNumbers packs dotted version text into the fixed part's two words, and Utf16FromUtf8
 * converts every key and string value.
 */
#include "tools/pack/version_resource.h"

#include <charconv>

namespace pack {
namespace {

// Marks the fixed part: BuildVersionResource writes it first, and ReadFixedVersion refuses a
// resource without it.
constexpr std::uint32_t kFixedSignature = 0xFEEF04BDu;
// Thirteen 32-bit words, the count BuildVersionResource appends.
constexpr std::uint16_t kFixedSize = 52;
constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

// Little-endian; the caller keeps at + 3 inside `bytes`, as ReadFixedVersion does by checking the
// size first.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
         (std::uint32_t{bytes[at + 3]} << 24);
}

void Append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Append16(out, static_cast<std::uint16_t>(value));
  Append16(out, static_cast<std::uint16_t>(value >> 16));
}

void AppendText(std::vector<std::uint8_t>& out, const std::u16string& text) {
  for (const char16_t unit : text) Append16(out, unit);
  Append16(out, 0);
}

// Pads relative to the start of `out`, so a child built on its own stays aligned only because its
// parent pads before inserting it.
void Pad4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// One block of the version tree: its header (length, value length, kind), key, value and
// children, each started on a 4-byte boundary. The length covers all of it but the
// padding after the last piece.
std::vector<std::uint8_t> Block(const std::u16string& key, std::uint16_t kind, std::uint16_t valueLength,
                                const std::vector<std::uint8_t>& value,
                                const std::vector<std::vector<std::uint8_t>>& children) {
  std::vector<std::uint8_t> out;
  // Length placeholder, filled in once every piece is appended.
  Append16(out, 0);
  Append16(out, valueLength);
  Append16(out, kind);
  AppendText(out, key);
  if (!value.empty()) {
    Pad4(out);
    out.insert(out.end(), value.begin(), value.end());
  }
  for (const auto& child : children) {
    Pad4(out);
    out.insert(out.end(), child.begin(), child.end());
  }
  // The length is taken before any trailing padding, so it excludes the padding that the parent
  // adds after this block.
  out[0] = static_cast<std::uint8_t>(out.size());
  out[1] = static_cast<std::uint8_t>(out.size() >> 8);
  return out;
}

std::vector<std::uint8_t> StringBlock(const std::string& key, const std::string& value) {
  const std::u16string text = Utf16FromUtf8(value);
  std::vector<std::uint8_t> bytes;
  AppendText(bytes, text);
  // Text value lengths count UTF-16 units with the NUL: "1.0" gives 4.
  return Block(Utf16FromUtf8(key), kText, static_cast<std::uint16_t>(text.size() + 1), bytes, {});
}

}  // namespace

std::optional<FixedVersion> ReadFixedVersion(std::span<const std::uint8_t> resource) {
  // wLength, wValueLength, wType, "VS_VERSION_INFO" and its NUL (32 bytes), padding: the
  // fixed part starts at byte 40.
  constexpr std::size_t kFixedAt = 40;
  // Needs 92 bytes: the 40-byte header plus the 52-byte fixed part.
  if (resource.size() < kFixedAt + kFixedSize || Le32(resource, kFixedAt) != kFixedSignature) return std::nullopt;
  FixedVersion fixed;
  // The signature is at +0 and the structure version at +4, so the file version starts at +8.
  fixed.fileMs = Le32(resource, kFixedAt + 8);
  fixed.fileLs = Le32(resource, kFixedAt + 12);
  fixed.productMs = Le32(resource, kFixedAt + 16);
  fixed.productLs = Le32(resource, kFixedAt + 20);
  fixed.flagsMask = Le32(resource, kFixedAt + 24);
  fixed.flags = Le32(resource, kFixedAt + 28);
  fixed.os = Le32(resource, kFixedAt + 32);
  fixed.type = Le32(resource, kFixedAt + 36);
  fixed.subtype = Le32(resource, kFixedAt + 40);
  return fixed;
}

void VersionNumbers(const std::string& text, std::uint32_t& ms, std::uint32_t& ls) {
  std::uint32_t parts[4] = {0, 0, 0, 0};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::uint32_t& part : parts) {
    unsigned value = 0;
    const auto [next, failure] = std::from_chars(at, end, value);
    if (failure != std::errc{} || value > 0xFFFF) break;
    part = value;
    // Text after the last number that is not a '.' is ignored.
    if (next == end || *next != '.') break;
    at = next + 1;
  }
  ms = (parts[0] << 16) | parts[1];
  ls = (parts[2] << 16) | parts[3];
}

std::vector<std::uint8_t> BuildVersionResource(const FixedVersion& fixed, const VersionStrings& strings) {
  std::vector<std::uint8_t> value;
  // The second word is the structure version; the last two, the file date, are written as zero.
  for (const std::uint32_t field :
       {kFixedSignature, std::uint32_t{0x10000}, fixed.fileMs, fixed.fileLs, fixed.productMs, fixed.productLs,
        fixed.flagsMask, fixed.flags, fixed.os, fixed.type, fixed.subtype, std::uint32_t{0}, std::uint32_t{0}}) {
    Append32(value, field);
  }
  std::vector<std::vector<std::uint8_t>> texts;
  const std::pair<const char*, const std::string*> fields[] = {
      {"FileDescription", &strings.fileDescription}, {"FileVersion", &strings.fileVersion},
      {"OriginalFilename", &strings.originalFilename}, {"ProductName", &strings.productName},
      {"ProductVersion", &strings.productVersion}};
  for (const auto& [key, text] : fields) {
    // Empty strings get no entry; with all five empty, the language table has no children.
    if (!text->empty()) texts.push_back(StringBlock(key, *text));
  }
  // Language neutral (0000), Unicode (04b0 = 1200).
  const auto table = Block(u"000004b0", kText, 0, {}, texts);
  const auto stringInfo = Block(u"StringFileInfo", kText, 0, {}, {table});
  std::vector<std::uint8_t> translation;
  // Code page 1200 in the high half and language 0 in the low half, matching the table key.
  Append32(translation, 1200u << 16);
  const auto var = Block(u"Translation", kBinary, 4, translation, {});
  const auto varInfo = Block(u"VarFileInfo", kText, 0, {}, {var});
  // Here the value length counts bytes of binary data, unlike the text blocks' UTF-16 units.
  return Block(u"VS_VERSION_INFO", kBinary, kFixedSize, value, {stringInfo, varInfo});
}

std::u16string Utf16FromUtf8(const std::string& text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead byte 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a continuation byte or 0xF8
    // and above gives 0, which is invalid.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and
    // surrogates.
    if (valid && (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    if (!valid) {
      // Skips only the lead byte, so a truncated E2 82 at the end yields two replacement
      // characters.
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // U+1F600 becomes 0xF600 after the subtraction, then the pair D83D DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

}  // namespace pack
