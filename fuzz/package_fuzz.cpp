// Arbitrary bytes as an executable with an appended package: finding the image end, opening
// the archive and reading entries must never read out of bounds, crash, or hand out more
// than the size limit of the entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "configuration/image_end.h"
#include "configuration/input_limits.h"
#include "configuration/memory_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t start = 0;
  if (const auto end = configuration::FindImageEnd(data, size); end && *end < size) start = *end;
  configuration::MemoryZip zip;
  if (zip.Open(data + start, size - start)) {
    const struct {
      const char* name;
      std::size_t limit;
    } entries[] = {{"config/cg.txt", configuration::kMaxConfigTextBytes},
                   {"config/main1.png", configuration::kMaxPictureEntryBytes},
                   {"config/1_n.png", 16}};
    for (const auto& entry : entries) {
      const auto bytes = zip.Read(entry.name, entry.limit);
      if (bytes && bytes->size() > entry.limit) std::abort();
    }
  }
  return 0;
}
