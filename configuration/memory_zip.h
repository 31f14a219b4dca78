#pragma once
// A ZIP archive read in place from a block of memory (minizip over our own I/O callbacks).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "configuration/byte_buffer.h"
#include "configuration/memory_stream.h"

namespace configuration {

class MemoryZip {
 public:
  MemoryZip() = default;
  MemoryZip(const MemoryZip&) = delete;
  MemoryZip& operator=(const MemoryZip&) = delete;
  ~MemoryZip();

  // Opens the archive held in [data, data + size). Offsets inside the archive count from
  // `data`. False when no end-of-directory record is found in the last 65,535 bytes or the
  // directory does not fit.
  bool Open(const std::uint8_t* data, std::size_t size);
  bool IsOpen() const { return handle_ != nullptr; }

  // The entry with exactly this name (letter case included), inflated in one read into a
  // buffer of its uncompressed size. Nothing when the entry is absent, announces more than
  // `sizeLimit` bytes, is compressed other than by deflate or encrypted, or is damaged
  // (inflate or checksum failure, or a size that cannot be allocated).
  std::optional<ByteBuffer> Read(const std::string& name, std::size_t sizeLimit);

 private:
  MemoryStream stream_;
  void* handle_ = nullptr;
};

}  // namespace configuration
