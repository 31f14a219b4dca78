#pragma once
// The configuration package: a ZIP archive appended to the executable file, read in place
// from the file mapped for the life of the process.
#include <cstddef>
#include <optional>
#include <string>

#include "configuration/byte_buffer.h"
#include "configuration/memory_zip.h"
#include "platform/mapped_file.h"

namespace configuration {

class ConfigPackage {
 public:
  enum class OpenResult { ok, cannotOpenFile, cannotCreateMapping, cannotMapView, noPackage, notZip };

  // Opens the package of the running executable. On failure shows the start-up message for
  // it (none when the file cannot be opened or its view mapped) and answers false.
  bool OpenPackage();
  // Opens the package appended to the executable at `path`, without any message.
  OpenResult OpenFile(const std::string& path);

  // The entry's bytes, in a buffer of exactly its uncompressed size; nothing when the
  // package holds no entry of that name (letter case counts), when the entry announces
  // more than `sizeLimit` bytes (see input_limits.h), or when it cannot be read as it is
  // (damaged, encrypted, compressed other than by deflate).
  std::optional<ByteBuffer> ReadEntry(const std::string& name, std::size_t sizeLimit);

  bool IsOpen() const { return zip_.IsOpen(); }
  // File offset where the package starts (the end of the executable image).
  std::size_t PackageOffset() const { return packageOffset_; }

  // The message shown for a failed opening; empty when there is none.
  static std::string MessageFor(OpenResult result);

 private:
  platform::MappedFile file_;
  std::size_t packageOffset_ = 0;
  MemoryZip zip_;
};

}  // namespace configuration
