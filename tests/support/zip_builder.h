/*
 * Collects entries through Add or AddRaw, then Build lays the archive out in one pass. Each entry
 * gets a local header followed by its name and stored bytes, and a matching central-directory
 * record is gathered on the side; the directory and the end-of-central-directory record follow all
 * entries. Every offset written, whether of a local header or of the directory start, is the byte
 * position in the output plus the bias. All multi-byte fields go through PutLe in little-endian
 * order, and deflated data is raw deflate with no zlib header or trailer, as ZIP method 8 expects.
 */
#pragma once
// Builds ZIP archives in memory for tests: stored or deflated entries, with the option of
// counting offsets from an earlier point (as if the archive began before its first byte).
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class ZipBuilder {
 public:
  enum class Damage { none, checksum, compressedData };
  // Adds an entry; `deflate` compresses it; `damage` spoils its checksum or its data.
  ZipBuilder& Add(const std::string& name, const std::string& data, bool deflate = true,
                  Damage damage = Damage::none);
  // Adds an entry exactly as given: its stored bytes, announced uncompressed size,
  // compression method and general-purpose flags.
  ZipBuilder& AddRaw(const std::string& name, const std::string& stored, std::uint32_t announcedSize,
                     std::uint16_t method, std::uint16_t flags = 0, std::uint32_t crc = 0);
  // The archive bytes; every stored offset is increased by `offsetBias`.
  std::string Build(std::uint32_t offsetBias = 0) const;

 private:
  // crc and size are only what both headers announce: size is the uncompressed length, while the
  // compressed length written is always stored.size().
  struct Entry {
    std::string name;
    std::string stored;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint16_t method;
    std::uint16_t flags = 0;
  };
  std::vector<Entry> entries_;
};

std::string DeflateRaw(const std::string& data);

// Writes the low `bytes` bytes of value, least significant first, so 0x04034b50 with 4 gives 50 4B
// 03 04; with 2, any bits above 16 are dropped.
inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline ZipBuilder& ZipBuilder::Add(const std::string& name, const std::string& data, bool deflate,
                                   Damage damage) {
  // Standard CRC-32 (seed 0) of the uncompressed data, the value both headers carry.
  std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  // The XOR changes every bit pattern, so the damaged checksum can never equal the true one.
  if (damage == Damage::checksum) crc ^= 0x5A5A5A5A;
  std::string stored = deflate ? DeflateRaw(data) : data;
  if (damage == Damage::compressedData) {
    // Every second byte from byte 0 becomes 0xFF, so stored "abcd" turns into FF b FF d; empty
    // stored data stays empty.
    for (std::size_t i = 0; i < stored.size(); i += 2) stored[i] = static_cast<char>(0xFF);
  }
  // Method 8 for deflated data, 0 for data kept verbatim; flags stay 0.
  entries_.push_back({name, stored, crc, static_cast<std::uint32_t>(data.size()),
                      static_cast<std::uint16_t>(deflate ? 8 : 0)});
  return *this;
}

inline ZipBuilder& ZipBuilder::AddRaw(const std::string& name, const std::string& stored,
                                      std::uint32_t announcedSize, std::uint16_t method, std::uint16_t flags,
                                      std::uint32_t crc) {
  // Nothing is checked here, so the CRC, size, method and flags may disagree with the stored
  // bytes.
  entries_.push_back({name, stored, crc, announcedSize, method, flags});
  return *this;
}

inline std::string ZipBuilder::Build(std::uint32_t offsetBias) const {
  std::string out;
  std::string directory;
  for (const Entry& e : entries_) {
    // Taken before the signature is written, so it points at the local header's first byte.
    const auto offset = static_cast<std::uint32_t>(out.size()) + offsetBias;
    PutLe(out, 0x04034b50, 4);
    PutLe(out, 20, 2);
    PutLe(out, e.flags, 2);
    PutLe(out, e.method, 2);
    PutLe(out, 0, 4);  // time and date
    PutLe(out, e.crc, 4);
    PutLe(out, static_cast<std::uint32_t>(e.stored.size()), 4);
    PutLe(out, e.size, 4);
    PutLe(out, static_cast<std::uint32_t>(e.name.size()), 2);
    // Extra-field length; no extra field follows the name.
    PutLe(out, 0, 2);
    out += e.name;
    out += e.stored;

    PutLe(directory, 0x02014b50, 4);
    // Version made by, then version needed to extract, both 20.
    PutLe(directory, 20, 2);
    PutLe(directory, 20, 2);
    PutLe(directory, e.flags, 2);
    PutLe(directory, e.method, 2);
    PutLe(directory, 0, 4);
    PutLe(directory, e.crc, 4);
    PutLe(directory, static_cast<std::uint32_t>(e.stored.size()), 4);
    PutLe(directory, e.size, 4);
    PutLe(directory, static_cast<std::uint32_t>(e.name.size()), 2);
    PutLe(directory, 0, 2);
    // Comment length, disk number start, internal attributes, then the four-byte external
    // attributes, all zero.
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 4);
    PutLe(directory, offset, 4);
    directory += e.name;
  }
  // The directory starts right after the last entry's stored bytes.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size()) + offsetBias;
  out += directory;
  PutLe(out, 0x06054b50, 4);
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  // Entry counts on this disk and in total; PutLe keeps only their low 16 bits.
  PutLe(out, static_cast<std::uint32_t>(entries_.size()), 2);
  PutLe(out, static_cast<std::uint32_t>(entries_.size()), 2);
  PutLe(out, static_cast<std::uint32_t>(directory.size()), 4);
  PutLe(out, directoryOffset, 4);
  PutLe(out, 0, 2);
  return out;
}

inline std::string DeflateRaw(const std::string& data) {
  z_stream stream{};
  // Window bits -15 selects raw deflate with a 32 KiB window; memory level 8.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is enough output for a single Z_FINISH call, so one deflate call finishes and the
  // string is then cut to total_out.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace testing_support
