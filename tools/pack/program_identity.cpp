/*
 * Builds the program's mark by joining the two halves from app/program_mark.h. It then searches
 * for the mark with a Boyer–Moore–Horspool searcher, only in the bytes before imageEnd, clamped to
 * the buffer's size.
 */
#include "tools/pack/program_identity.h"

#include <algorithm>
#include <functional>

#include "app/program_mark.h"

namespace pack {

std::string ProgramMark() {
  std::string mark = app::kProgramMarkHead;
  mark += app::kProgramMarkTail;
  return mark;
}

bool CarriesProgramMark(const std::vector<std::uint8_t>& bytes, std::size_t imageEnd) {
  const std::string mark = ProgramMark();
  const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(imageEnd, bytes.size()));
  return std::search(bytes.begin(), end, std::boyer_moore_horspool_searcher(mark.begin(), mark.end())) != end;
}

}  // namespace pack
