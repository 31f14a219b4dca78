#include "configuration/memory_zip.h"

#include <minizip/unzip.h>

namespace configuration {

MemoryZip::~MemoryZip() {
  if (handle_ != nullptr) unzClose(static_cast<unzFile>(handle_));
}

bool MemoryZip::Open(const std::uint8_t* data, std::size_t size) {
  if (handle_ != nullptr || data == nullptr || size == 0) return false;
  stream_ = MemoryStream{data, size, nullptr, 0};
  zlib_filefunc64_def functions = MemoryStreamFunctions();
  handle_ = unzOpen2_64(&stream_, &functions);
  return handle_ != nullptr;
}

namespace {
// General-purpose flag bits of entries whose bytes cannot be read without a key.
constexpr unsigned kEncrypted = 1u << 0;
constexpr unsigned kStrongEncryption = 1u << 6;
constexpr unsigned kStored = 0;
}  // namespace

std::optional<ByteBuffer> MemoryZip::Read(const std::string& name, std::size_t sizeLimit) {
  auto* zip = static_cast<unzFile>(handle_);
  if (zip == nullptr) return std::nullopt;
  constexpr int kCaseSensitive = 1;
  if (unzLocateFile(zip, name.c_str(), kCaseSensitive) != UNZ_OK) return std::nullopt;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return std::nullopt;
  }
  // Only stored and deflated entries without encryption are read: minizip would hand out
  // the raw bytes of others (bzip2, encrypted) as if they were the content.
  if (info.compression_method != kStored && info.compression_method != Z_DEFLATED) return std::nullopt;
  if ((info.flag & (kEncrypted | kStrongEncryption)) != 0) return std::nullopt;
  // The announced size is checked before anything is allocated or inflated; it must also
  // fit one read call.
  if (info.uncompressed_size > sizeLimit || info.uncompressed_size > 0x7fffffffu) return std::nullopt;
  ByteBuffer buffer = ByteBuffer::Allocate(static_cast<std::size_t>(info.uncompressed_size));
  if (buffer.empty() || unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
  const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
  // Closing checks the CRC once the whole entry has been read.
  const int closed = unzCloseCurrentFile(zip);
  if (read != static_cast<int>(buffer.size()) || closed != UNZ_OK) return std::nullopt;
  return buffer;
}

}  // namespace configuration
