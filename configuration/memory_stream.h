#pragma once
// minizip I/O over memory: an archive read in place from a fixed block, or one written into
// (and read back from) a growing buffer.
#include <minizip/ioapi.h>

#include <cstdint>
#include <vector>

namespace configuration {

struct MemoryStream {
  // A fixed block to read ...
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  // ... or, when set, a buffer that writes extend.
  std::vector<std::uint8_t>* growing = nullptr;
  std::uint64_t position = 0;
};

// Callbacks for unzOpen2_64 / zipOpen2_64; the "file name" passed there is the MemoryStream.
zlib_filefunc64_def MemoryStreamFunctions();

}  // namespace configuration
