#include "tools/pack/archive_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace pack {
namespace {

// The growing archive and the write position minizip works with (it goes back to fill in
// each local header once the entry's sizes are known).
struct ArchiveCursor {
  std::vector<std::uint8_t>* bytes = nullptr;
  std::uint64_t position = 0;
};

// The "file name" minizip passes to the open callback is the cursor itself.
voidpf ZCALLBACK OpenCursor(voidpf, const void* name, int) { return const_cast<void*>(name); }

uLong ZCALLBACK ReadCursor(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<ArchiveCursor*>(stream);
  const std::uint64_t left =
      cursor->bytes->size() - std::min<std::uint64_t>(cursor->position, cursor->bytes->size());
  const uLong count = left < size ? static_cast<uLong>(left) : size;
  if (count == 0) return 0;
  std::memcpy(buffer, cursor->bytes->data() + cursor->position, count);
  cursor->position += count;
  return count;
}

uLong ZCALLBACK WriteCursor(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* cursor = static_cast<ArchiveCursor*>(stream);
  std::vector<std::uint8_t>& bytes = *cursor->bytes;
  if (cursor->position + size > bytes.size()) bytes.resize(cursor->position + size);
  std::memcpy(bytes.data() + cursor->position, buffer, size);
  cursor->position += size;
  return size;
}

ZPOS64_T ZCALLBACK TellCursor(voidpf, voidpf stream) { return static_cast<ArchiveCursor*>(stream)->position; }

long ZCALLBACK SeekCursor(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* cursor = static_cast<ArchiveCursor*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = cursor->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = cursor->bytes->size(); break;
    default: return -1;
  }
  if (offset > cursor->bytes->size() - std::min<std::uint64_t>(base, cursor->bytes->size())) return -1;
  cursor->position = base + offset;
  return 0;
}

int ZCALLBACK CloseCursor(voidpf, voidpf) { return 0; }
int ZCALLBACK CursorError(voidpf, voidpf) { return 0; }

// Entry time in the archive: the file's modification time, local time as ZIP tools write it.
zip_fileinfo EntryInfo(const ProductEntry& entry) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(entry.modified);
  std::tm local{};
  localtime_r(&seconds, &local);
  zip_fileinfo info{};
  if (local.tm_year < 80) {  // a ZIP date cannot be earlier than 1980
    local = {};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

bool WriteEntry(zipFile zip, const std::string& name, const ProductEntry& entry) {
  const zip_fileinfo info = EntryInfo(entry);
  constexpr int kNoZip64 = 0;  // entries are small; plain headers suit every reader
  if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_COMPRESSION, kNoZip64) != ZIP_OK) {
    return false;
  }
  bool written = true;
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t done = 0; written && done < entry.bytes.size(); done += kPiece) {
    const std::size_t piece = std::min(kPiece, entry.bytes.size() - done);
    written = zipWriteInFileInZip(zip, entry.bytes.data() + done, static_cast<unsigned>(piece)) == ZIP_OK;
  }
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

bool BuildArchive(const ProductFiles& files, std::vector<std::uint8_t>& archive, std::string& error) {
  archive.clear();
  ArchiveCursor cursor{&archive, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenCursor;
  functions.zread_file = ReadCursor;
  functions.zwrite_file = WriteCursor;
  functions.ztell64_file = TellCursor;
  functions.zseek64_file = SeekCursor;
  functions.zclose_file = CloseCursor;
  functions.zerror_file = CursorError;
  zipFile zip = zipOpen2_64(&cursor, APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr) {
    error = "cannot start the ZIP archive";
    return false;
  }
  for (const auto& [name, entry] : files.entries) {
    if (!WriteEntry(zip, name, entry)) {
      zipClose(zip, nullptr);
      error = name + ": cannot be added to the ZIP archive";
      return false;
    }
  }
  if (zipClose(zip, nullptr) != ZIP_OK) {
    error = "cannot finish the ZIP archive";
    return false;
  }
  return true;
}

}  // namespace pack
