#include "configuration/memory_zip.h"

#include <minizip/unzip.h>

#include <cstring>

namespace configuration {
namespace {

using Cursor = MemoryZipCursor;

// The "file name" minizip passes to the open callback is the cursor itself.
voidpf ZCALLBACK OpenCursor(voidpf, const void* name, int) { return const_cast<void*>(name); }

uLong ZCALLBACK ReadCursor(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<Cursor*>(stream);
  const std::uint64_t left = cursor->size - cursor->position;
  const uLong count = left < size ? static_cast<uLong>(left) : size;
  std::memcpy(buffer, cursor->data + cursor->position, count);
  cursor->position += count;
  return count;
}

uLong ZCALLBACK WriteCursor(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellCursor(voidpf, voidpf stream) {
  return static_cast<Cursor*>(stream)->position;
}

long ZCALLBACK SeekCursor(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* cursor = static_cast<Cursor*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = cursor->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = cursor->size; break;
    default: return -1;
  }
  if (offset > cursor->size - base) return -1;
  cursor->position = base + offset;
  return 0;
}

int ZCALLBACK CloseCursor(voidpf, voidpf) { return 0; }
int ZCALLBACK CursorError(voidpf, voidpf) { return 0; }

}  // namespace

MemoryZip::~MemoryZip() {
  if (handle_ != nullptr) unzClose(static_cast<unzFile>(handle_));
}

bool MemoryZip::Open(const std::uint8_t* data, std::size_t size) {
  if (handle_ != nullptr || data == nullptr || size == 0) return false;
  cursor_ = {data, size, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenCursor;
  functions.zread_file = ReadCursor;
  functions.zwrite_file = WriteCursor;
  functions.ztell64_file = TellCursor;
  functions.zseek64_file = SeekCursor;
  functions.zclose_file = CloseCursor;
  functions.zerror_file = CursorError;
  handle_ = unzOpen2_64(&cursor_, &functions);
  return handle_ != nullptr;
}

std::optional<ByteBuffer> MemoryZip::Read(const std::string& name) {
  auto* zip = static_cast<unzFile>(handle_);
  if (zip == nullptr) return std::nullopt;
  constexpr int kCaseSensitive = 1;
  if (unzLocateFile(zip, name.c_str(), kCaseSensitive) != UNZ_OK) return std::nullopt;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return std::nullopt;
  }
  // The announced size must fit this process and one read call.
  if (info.uncompressed_size > 0x7fffffffu) return std::nullopt;
  ByteBuffer buffer = ByteBuffer::Allocate(static_cast<std::size_t>(info.uncompressed_size));
  if (buffer.empty() || unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
  const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
  // Closing checks the CRC once the whole entry has been read.
  const int closed = unzCloseCurrentFile(zip);
  if (read != static_cast<int>(buffer.size()) || closed != UNZ_OK) return std::nullopt;
  return buffer;
}

}  // namespace configuration
