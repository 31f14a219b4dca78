/*
 * Reads a product's configuration directory into ProductFiles, naming each file as its package
 * entry, and builds the names of the launcher's button pictures. Reading stops at the first
 * failure: an unreadable file, a file over the entry limit, or a total over kMaxProductBytes.
 */
#include "tools/pack/product_files.h"

#include <system_error>

#include "configuration/input_limits.h"
#include "tools/pack/file_bytes.h"

namespace pack {

std::string LinkPictureName(std::size_t position, bool pressed) {
  // Position 3 pressed gives "config/3_d.png".
  return "config/" + std::to_string(position) + (pressed ? "_d.png" : "_n.png");
}

bool ReadProductDirectory(const std::filesystem::path& directory, ProductFiles& files, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  // A directory that cannot be examined also fails here.
  if (!fs::is_directory(directory, failure)) {
    error = directory.string() + ": not a directory";
    return false;
  }
  std::uintmax_t total = 0;
  fs::recursive_directory_iterator it(directory, failure);
  // An iterator error stops the loop with `failure` set, reported after the loop.
  for (; !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
    // Directories themselves are skipped; the recursive iterator visits what they hold.
    if (it->is_directory(failure)) continue;
    const fs::path path = it->path();
    ProductEntry entry;
    if (!ReadFileBytes(path, configuration::kMaxPictureEntryBytes, entry.bytes, error)) return false;
    total += entry.bytes.size();
    // The total is checked after each file, so the refusal comes as soon as the sum passes the
    // limit.
    if (total > kMaxProductBytes) {
      error = directory.string() + ": the files add up to more than " + SizeText(kMaxProductBytes) +
              ", more than the program can map";
      return false;
    }
    const fs::file_time_type written = fs::last_write_time(path, failure);
    if (failure) {
      error = path.string() + ": " + failure.message();
      return false;
    }
    // The file clock is converted to the system clock that ProductEntry stores.
    entry.modified = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
    // "dir/sub/a.png" below `directory` becomes "config/sub/a.png".
    files.entries["config/" + path.lexically_relative(directory).generic_string()] = std::move(entry);
  }
  if (failure) {
    error = directory.string() + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace pack
