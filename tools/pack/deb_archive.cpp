/*
 * Builds the parts of a Debian package in memory with libarchive. Each public function makes a
 * writer, picks a format (GNU tar, raw or BSD ar) and for tar and raw the gzip filter, opens it
 * onto a byte vector through AppendTo, adds entries with Add and closes it with Finish. The order
 * is fixed: format and filter before Open, entries after it, Finish last, since closing flushes
 * the last block and the gzip trailer. ArchivePtr frees the writer on every return path.
 */
#include "tools/pack/deb_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <set>

namespace pack {
namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// Write callback: `sink` is the vector given to archive_write_open, so each block the writer emits
// is appended to it, and returning `size` reports all of it accepted.
la_ssize_t AppendTo(archive*, void* sink, const void* data, size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(sink);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return static_cast<la_ssize_t>(size);
}

// Always answers false, so callers can `return Failed(...)`; uses a fixed text when libarchive
// gives no message.
bool Failed(archive* writer, std::string& error) {
  const char* text = archive_error_string(writer);
  error = std::string("cannot write the package: ") + (text != nullptr ? text : "libarchive failed");
  return false;
}

// Clearing first means a reused vector ends up holding only this archive.
bool Open(archive* writer, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  // No padding after the last byte: a member of an ar archive ends where its data ends.
  archive_write_set_bytes_in_last_block(writer, 1);
  if (archive_write_open(writer, &out, nullptr, AppendTo, nullptr) != ARCHIVE_OK) return Failed(writer, error);
  return true;
}

// A null `bytes` makes an entry of size zero with no data, as for directories. The header's size
// must equal what is then written; a short write counts as failure, and an empty vector skips the
// write call.
bool Add(archive* writer, const std::string& path, unsigned type, unsigned mode, const std::vector<std::uint8_t>* bytes,
         std::time_t modified, std::string& error) {
  const EntryPtr entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), path.c_str());
  archive_entry_set_filetype(entry.get(), type);
  archive_entry_set_perm(entry.get(), mode);
  archive_entry_set_uid(entry.get(), 0);
  archive_entry_set_gid(entry.get(), 0);
  archive_entry_set_uname(entry.get(), "root");
  archive_entry_set_gname(entry.get(), "root");
  archive_entry_set_mtime(entry.get(), modified, 0);
  archive_entry_set_size(entry.get(), bytes != nullptr ? static_cast<la_int64_t>(bytes->size()) : 0);
  if (archive_write_header(writer, entry.get()) != ARCHIVE_OK) return Failed(writer, error);
  if (bytes != nullptr && !bytes->empty() &&
      archive_write_data(writer, bytes->data(), bytes->size()) != static_cast<la_ssize_t>(bytes->size())) {
    return Failed(writer, error);
  }
  return true;
}

bool Finish(archive* writer, std::string& error) {
  if (archive_write_close(writer) != ARCHIVE_OK) return Failed(writer, error);
  return true;
}

// A null value for "timestamp" leaves the gzip header without a time stamp, so equal input gives
// equal bytes.
bool UseGzip(archive* writer, std::string& error) {
  if (archive_write_add_filter_gzip(writer) != ARCHIVE_OK ||
      archive_write_set_filter_option(writer, "gzip", "compression-level", "9") != ARCHIVE_OK ||
      archive_write_set_filter_option(writer, "gzip", "timestamp", nullptr) != ARCHIVE_OK) {
    return Failed(writer, error);
  }
  return true;
}

}  // namespace

bool TarGz(const std::vector<ArchiveFile>& files, std::time_t modified, std::vector<std::uint8_t>& out,
           std::string& error) {
  const ArchivePtr writer(archive_write_new(), archive_write_free);
  if (archive_write_set_format_gnutar(writer.get()) != ARCHIVE_OK || !UseGzip(writer.get(), error)) {
    // If UseGzip failed it has already filled `error`; otherwise the format call failed and Failed
    // supplies the message.
    return error.empty() ? Failed(writer.get(), error) : false;
  }
  if (!Open(writer.get(), out, error)) return false;
  std::set<std::string> directories;
  // The root "./" entry comes first, so every later path has a listed parent.
  if (!Add(writer.get(), "./", AE_IFDIR, 0755, nullptr, modified, error)) return false;
  for (const ArchiveFile& file : files) {
    // Each "/" in the path yields one parent. For "usr/lib/x/x" the slashes at 3, 7 and 9 give
    // "./usr/", "./usr/lib/" and "./usr/lib/x/"; the set adds each only once across all files,
    // always before the file itself.
    for (std::size_t slash = file.path.find('/'); slash != std::string::npos; slash = file.path.find('/', slash + 1)) {
      const std::string directory = "./" + file.path.substr(0, slash + 1);
      if (directories.insert(directory).second &&
          !Add(writer.get(), directory, AE_IFDIR, 0755, nullptr, modified, error)) {
        return false;
      }
    }
    if (!Add(writer.get(), "./" + file.path, AE_IFREG, file.mode, &file.bytes, modified, error)) return false;
  }
  return Finish(writer.get(), error);
}

bool Gzip(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out, std::string& error) {
  const ArchivePtr writer(archive_write_new(), archive_write_free);
  if (archive_write_set_format_raw(writer.get()) != ARCHIVE_OK) return Failed(writer.get(), error);
  if (!UseGzip(writer.get(), error) || !Open(writer.get(), out, error)) return false;
  // The raw format writes only the entry's data, so the name "data" and time 0 do not reach the
  // output.
  if (!Add(writer.get(), "data", AE_IFREG, 0644, &bytes, 0, error)) return false;
  return Finish(writer.get(), error);
}

bool ArArchive(const std::vector<ArchiveFile>& members, std::time_t modified, std::vector<std::uint8_t>& out,
               std::string& error) {
  const ArchivePtr writer(archive_write_new(), archive_write_free);
  if (archive_write_set_format_ar_bsd(writer.get()) != ARCHIVE_OK) return Failed(writer.get(), error);
  if (!Open(writer.get(), out, error)) return false;
  // No filter is added: members are stored as given, in the caller's order.
  for (const ArchiveFile& member : members) {
    if (!Add(writer.get(), member.path, AE_IFREG, member.mode, &member.bytes, modified, error)) return false;
  }
  return Finish(writer.get(), error);
}

}  // namespace pack
