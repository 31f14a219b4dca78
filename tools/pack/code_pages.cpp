#include "tools/pack/code_pages.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace pack {
namespace {

// Converts `text` from `from`; calls `onBad(offset)` for each sequence iconv refuses and
// goes on `skip` bytes later. False when the converter is missing.
template <typename OnBad>
bool Convert(const char* from, std::string_view text, std::size_t skip, OnBad onBad) {
  iconv_t converter = iconv_open("UTF-32LE", from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    onBad(text.size() - inLeft);
    const std::size_t step = std::min(skip, inLeft);
    in += step;
    inLeft -= step;
  }
  iconv_close(converter);
  return true;
}

}  // namespace

std::vector<std::size_t> UnassignedGbkCharacters(std::string_view gbk) {
  std::vector<std::size_t> offsets;
  // A refused pair is skipped whole: the trail byte starts no character of its own.
  Convert("CP936", gbk, 2, [&](std::size_t offset) { offsets.push_back(offset); });
  return offsets;
}

bool IsNonAsciiUtf8(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return false;
  }
  bool valid = true;
  return Convert("UTF-8", text, text.size(), [&](std::size_t) { valid = false; }) && valid;
}

}  // namespace pack
