// Arbitrary bytes as an executable with an appended package: finding the image end, opening
// the archive and reading entries must never read out of bounds or crash.
#include <cstddef>
#include <cstdint>

#include "configuration/image_end.h"
#include "configuration/memory_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t start = 0;
  if (const auto end = configuration::FindImageEnd(data, size); end && *end < size) start = *end;
  configuration::MemoryZip zip;
  if (zip.Open(data + start, size - start)) {
    for (const char* name : {"config/cg.txt", "config/main1.png", "config/1_n.png"}) zip.Read(name);
  }
  return 0;
}
