/*
 * Converts GBK text to UTF-8 with iconv's CP936 converter. Each byte that iconv rejects becomes
 * U+FFFD, and conversion resumes after it. When no converter can be opened, the input comes back
 * unchanged. NarrowTextBytes counts UTF-8 bytes as they are.
 */
#include <iconv.h>

#include <string>

#include "platform/text_encoding.h"

namespace platform {

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  if (gbk.empty()) return out;
  iconv_t converter = iconv_open("UTF-8", "CP936");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(gbk);
  // Three output bytes per input byte covers both cases: a two-byte GBK character yields at most
  // three bytes, and a replaced byte yields exactly three.
  out.resize(gbk.size() * 3 + 4);
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) break;
    // A byte that starts no GBK character (or a cut-off one): replace it and go on.
    if (destLeft < 3) break;
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    for (int i = 0; i < 3; ++i) *dest++ = kReplacement[i];
    destLeft -= 3;
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  // Trims the buffer to the bytes actually written.
  out.resize(out.size() - destLeft);
  return out;
}

std::size_t NarrowTextBytes(std::string_view utf8) { return utf8.size(); }

}  // namespace platform
