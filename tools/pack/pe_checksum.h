#pragma once
// The checksum field of a Windows executable's optional header, which the system checks
// for drivers and signing tools report on: a 16-bit ones'-complement-style sum of the whole
// file, the field itself counted as zero, plus the file's length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pack {

class PeChecksum {
 public:
  // `fieldOffset`: the file offset of the checksum field, counted as zero.
  explicit PeChecksum(std::size_t fieldOffset) : field_(fieldOffset) {}
  // The file's bytes, in order, in as many pieces as convenient.
  void Add(std::span<const std::uint8_t> bytes);
  std::uint32_t Finish() const;

 private:
  std::size_t field_;
  std::size_t length_ = 0;
  std::uint64_t sum_ = 0;
};

// File offset of a PE file's checksum field; nothing for a file without PE headers.
std::optional<std::size_t> PeChecksumOffset(std::span<const std::uint8_t> file);

}  // namespace pack
