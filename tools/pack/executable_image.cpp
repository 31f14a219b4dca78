#include "tools/pack/executable_image.h"

#include <cstring>

#include "configuration/image_end.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/program_identity.h"

namespace pack {
namespace {

std::uint32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
         (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

std::uint16_t ReadLe16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// File offset of a PE file's certificate-table entry (data directory 4), or 0 when the file
// has no such entry. The offsets were already checked by FindImageEnd up to the section
// table; the optional header's magic tells PE32 from PE32+.
std::size_t CertificateEntryOffset(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return 0;
  const std::size_t optionalHeader = std::size_t{ReadLe32(bytes, 0x3C)} + 24;
  if (optionalHeader + 2 > bytes.size()) return 0;
  const unsigned magic = ReadLe16(bytes, optionalHeader);
  const std::size_t directories = optionalHeader + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
  if (directories == optionalHeader) return 0;
  const std::size_t countOffset = directories - 4;  // NumberOfRvaAndSizes
  if (directories + 5 * 8 > bytes.size() || ReadLe32(bytes, countOffset) < 5) return 0;
  return directories + 4 * 8;
}

std::string SectionName(const std::vector<std::uint8_t>& bytes, std::size_t entry) {
  std::string name(reinterpret_cast<const char*>(&bytes[entry]), 8);
  return name.substr(0, name.find('\0'));
}

// For a PE file whose package offset (the end of its last section-table entry) is
// `imageEnd`: empty when nothing of the file's own lies beyond it, else what does. The
// headers up to the last entry were checked by FindImageEnd.
std::string PeDataBeyond(const std::vector<std::uint8_t>& bytes, std::size_t imageEnd) {
  const std::size_t peHeader = ReadLe32(bytes, 0x3C);
  const std::size_t fileHeader = peHeader + 4;
  const std::uint16_t count = ReadLe16(bytes, fileHeader + 2);
  const std::size_t table = fileHeader + 20 + ReadLe16(bytes, fileHeader + 16);
  const std::size_t last = table + (count - 1u) * 40u;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = table + i * 40;
    const std::uint64_t rawSize = ReadLe32(bytes, entry + 16);
    const std::uint64_t end = ReadLe32(bytes, entry + 20) + rawSize;
    if (rawSize > 0 && end > imageEnd) {
      return "section " + SectionName(bytes, entry) + " ends at offset " + std::to_string(end) +
             ", after the end of the last section-table entry (" + SectionName(bytes, last) + ", offset " +
             std::to_string(imageEnd) + ")";
    }
  }
  const std::uint32_t symbols = ReadLe32(bytes, fileHeader + 8);  // PointerToSymbolTable
  if (symbols != 0 && symbols >= imageEnd) {
    return "a symbol table lies after its sections (offset " + std::to_string(symbols) +
           "); strip the executable first";
  }
  return {};
}

}  // namespace

bool ExecutableImage::Load(const std::string& path, std::string& error) {
  if (!ReadFileBytes(path, kMaxExecutableBytes, bytes_, error)) return false;
  const std::optional<std::size_t> end = configuration::FindImageEnd(bytes_.data(), bytes_.size());
  if (!end) {
    error = path + " is not a launcher program: not a Windows (PE) or Linux (ELF) executable, or its headers "
                   "are damaged";
    return false;
  }
  imageEnd_ = *end;
  if (bytes_[0] == 'M') {
    const std::string beyond = PeDataBeyond(bytes_, imageEnd_);
    if (!beyond.empty()) {
      error = path + ": " + beyond + "; the program would look for its package inside the image";
      return false;
    }
  }
  if (!CarriesProgramMark(bytes_, imageEnd_)) {
    error = path + " is not a launcher program: its image does not carry the launcher's mark (pack the "
                   "Launcher.exe or launcher this project builds)";
    return false;
  }
  return true;
}

void ExecutableImage::CutAppended() {
  bytes_.resize(imageEnd_);
  const std::size_t entry = CertificateEntryOffset(bytes_);
  if (entry == 0 || entry + 8 > imageEnd_) return;
  // The certificate table is addressed by file offset; it lies after the image.
  if (ReadLe32(bytes_, entry) >= imageEnd_) {
    for (std::size_t i = 0; i < 8; ++i) bytes_[entry + i] = 0;
  }
}

}  // namespace pack
