// The program's mark (program_mark.h) as one run of bytes in its read-only data, where
// stripping leaves it: strip removes symbols and debug information, never loaded data.
#include <array>
#include <cstddef>

#include "app/program_mark.h"

namespace {

constexpr std::size_t kHeadLength = sizeof(app::kProgramMarkHead) - 1;
constexpr std::size_t kTailLength = sizeof(app::kProgramMarkTail) - 1;

constexpr std::array<char, kHeadLength + kTailLength> JoinMark() {
  std::array<char, kHeadLength + kTailLength> mark{};
  for (std::size_t i = 0; i < kHeadLength; ++i) mark[i] = app::kProgramMarkHead[i];
  for (std::size_t i = 0; i < kTailLength; ++i) mark[kHeadLength + i] = app::kProgramMarkTail[i];
  return mark;
}

[[gnu::used]] constexpr std::array<char, kHeadLength + kTailLength> kProgramMark = JoinMark();

// Nothing reads the mark at run time. A start-up object takes its address so that a link
// that drops unreferenced sections keeps it too.
struct KeepMark {
  KeepMark() { asm volatile("" : : "r"(kProgramMark.data())); }
} keepMark;

}  // namespace
