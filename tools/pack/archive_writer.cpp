#include "tools/pack/archive_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <ctime>

#include "configuration/memory_stream.h"

namespace pack {
namespace {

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
  // minizip goes back to fill in each local header once the entry's sizes are known.
  configuration::MemoryStream stream{nullptr, 0, &archive, 0};
  zlib_filefunc64_def functions = configuration::MemoryStreamFunctions();
  zipFile zip = zipOpen2_64(&stream, APPEND_STATUS_CREATE, nullptr, &functions);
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
