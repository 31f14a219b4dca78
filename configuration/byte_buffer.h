#pragma once
// An owned block of bytes of a fixed length, allocated without initialising it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace configuration {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Allocates `size` bytes; empty() tells whether the allocation failed.
  static ByteBuffer Allocate(std::size_t size) {
    ByteBuffer buffer;
    buffer.bytes_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (buffer.bytes_) buffer.size_ = size;
    return buffer;
  }
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return !bytes_; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace configuration
