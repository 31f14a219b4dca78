/*
 * Provides minizip's 64-bit file callbacks over memory, so that an archive can be read from a
 * fixed byte range or written into a growing vector. The stream handle is the MemoryStream itself,
 * given to the open call as the file name. Each later callback receives that handle and moves its
 * position. A stream with growing set uses the vector's current bytes and size; otherwise it uses
 * data and size.
 */
#include "configuration/memory_stream.h"

#include <cstring>

namespace configuration {
namespace {

const std::uint8_t* BytesOf(const MemoryStream& stream) {
  return stream.growing != nullptr ? stream.growing->data() : stream.data;
}

std::uint64_t SizeOf(const MemoryStream& stream) {
  return stream.growing != nullptr ? stream.growing->size() : stream.size;
}

// The name comes back unchanged as the handle, so the open call must be given a MemoryStream
// pointer.
voidpf ZCALLBACK Open(voidpf, const void* name, int) { return const_cast<void*>(name); }

uLong ZCALLBACK Read(voidpf, voidpf opaque, void* buffer, uLong count) {
  auto* stream = static_cast<MemoryStream*>(opaque);
  const std::uint64_t size = SizeOf(*stream);
  // A position at or past the end leaves nothing to read, and a request is clamped to what is
  // left. For example, size 100, position 90 and count 20 read 10 bytes.
  const std::uint64_t left = stream->position < size ? size - stream->position : 0;
  const uLong taken = left < count ? static_cast<uLong>(left) : count;
  if (taken == 0) return 0;
  std::memcpy(buffer, BytesOf(*stream) + stream->position, taken);
  stream->position += taken;
  return taken;
}

uLong ZCALLBACK Write(voidpf, voidpf opaque, const void* buffer, uLong count) {
  auto* stream = static_cast<MemoryStream*>(opaque);
  // A fixed range takes no writes; answering 0 reports a short write.
  if (stream->growing == nullptr) return 0;
  std::vector<std::uint8_t>& bytes = *stream->growing;
  // Writing past the end enlarges the vector, while writing inside it overwrites in place.
  if (stream->position + count > bytes.size()) bytes.resize(stream->position + count);
  std::memcpy(bytes.data() + stream->position, buffer, count);
  stream->position += count;
  return count;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf opaque) { return static_cast<MemoryStream*>(opaque)->position; }

long ZCALLBACK Seek(voidpf, voidpf opaque, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(opaque);
  const std::uint64_t size = SizeOf(*stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
  }
  // The offset is unsigned, so no seek moves back from its base, and none may pass the end. With
  // size 100 and position 90, a SEEK_CUR of 20 answers -1 and leaves the position unchanged.
  if (base > size || offset > size - base) return -1;
  stream->position = base + offset;
  return 0;
}

// The stream owns nothing, so closing frees nothing and no error state is kept.
int ZCALLBACK Close(voidpf, voidpf) { return 0; }
int ZCALLBACK Error(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def MemoryStreamFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  return functions;
}

}  // namespace configuration
