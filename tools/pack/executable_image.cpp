#include "tools/pack/executable_image.h"

#include "configuration/image_end.h"
#include "tools/pack/file_bytes.h"

namespace pack {
namespace {

std::uint32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
         (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

// File offset of a PE file's certificate-table entry (data directory 4), or 0 when the file
// has no such entry. The offsets were already checked by FindImageEnd up to the section
// table; the optional header's magic tells PE32 from PE32+.
std::size_t CertificateEntryOffset(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return 0;
  const std::size_t optionalHeader = std::size_t{ReadLe32(bytes, 0x3C)} + 24;
  if (optionalHeader + 2 > bytes.size()) return 0;
  const unsigned magic = bytes[optionalHeader] | (unsigned{bytes[optionalHeader + 1]} << 8);
  const std::size_t directories = optionalHeader + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
  if (directories == optionalHeader) return 0;
  const std::size_t countOffset = directories - 4;  // NumberOfRvaAndSizes
  if (directories + 5 * 8 > bytes.size() || ReadLe32(bytes, countOffset) < 5) return 0;
  return directories + 4 * 8;
}

}  // namespace

bool ExecutableImage::Load(const std::string& path, std::string& error) {
  if (!ReadFileBytes(path, bytes_)) {
    error = path + ": cannot read the file";
    return false;
  }
  const std::optional<std::size_t> end = configuration::FindImageEnd(bytes_.data(), bytes_.size());
  if (!end) {
    error = path + ": not a Windows (PE) or Linux (ELF) executable, or its headers are damaged";
    return false;
  }
  imageEnd_ = *end;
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
