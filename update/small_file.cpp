/*
 * Whole-file reading and writing for small files: reading is capped at a byte limit, and writing
 * goes to a neighbouring ".new" file that is then renamed over the target.
 */
#include "update/small_file.h"

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/files.h"

namespace update {

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes(maxBytes, '\0');
  // The buffer is sized to maxBytes, then shrunk to what fread returned. A shorter file gives
  // fewer bytes, and an empty one gives an empty string.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteFileReplacing(const std::string& path, const std::string& text) {
  const std::string partial = path + ".new";
  std::FILE* file = platform::OpenFile(partial, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose is checked even after a short write. On any failure the partial file is removed, so
  // nothing is left beside the target.
  if (std::fclose(file) != 0 || !written || !platform::RenameReplacing(partial, path)) {
    platform::RemoveFile(partial);
    return false;
  }
  return true;
}

}  // namespace update
