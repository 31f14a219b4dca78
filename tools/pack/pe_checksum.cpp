#include "tools/pack/pe_checksum.h"

namespace pack {

void PeChecksum::Add(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    const std::size_t at = length_++;
    if (at >= field_ && at < field_ + 4) continue;
    // Little-endian 16-bit words: even offsets are the low byte.
    sum_ += (at % 2 == 0) ? byte : std::uint64_t{byte} << 8;
    if (sum_ > 0xFFFFFFFFu) sum_ = (sum_ & 0xFFFF) + (sum_ >> 16);
  }
}

std::uint32_t PeChecksum::Finish() const {
  std::uint64_t sum = sum_;
  while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + length_);
}

std::optional<std::size_t> PeChecksumOffset(std::span<const std::uint8_t> file) {
  if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  const std::size_t pe = std::size_t{file[0x3C]} | (std::size_t{file[0x3D]} << 8) | (std::size_t{file[0x3E]} << 16) |
                         (std::size_t{file[0x3F]} << 24);
  // PE signature, file header (20 bytes), then the optional header, whose checksum field is
  // at the same place (byte 64) in PE32 and PE32+.
  if (pe > file.size() || file.size() - pe < 24 + 68 || file[pe] != 'P' || file[pe + 1] != 'E' || file[pe + 2] != 0 ||
      file[pe + 3] != 0) {
    return std::nullopt;
  }
  return pe + 24 + 64;
}

}  // namespace pack
