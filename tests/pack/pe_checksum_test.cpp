// The checksum field of a Windows executable.
#include "tools/pack/pe_checksum.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/pack/pack_fixture.h"

namespace {

TEST(PeChecksum, MatchesTheTextbookSumWhateverThePieces) {
  // A fixed seed, so every run sums the same bytes.
  std::mt19937 random(7);
  // 4097 is odd, leaving a final byte with no partner in its 16-bit word.
  for (const std::size_t size : {std::size_t{0x200}, std::size_t{4097}, std::size_t{100000}}) {
    std::vector<std::uint8_t> file(size);
    for (auto& byte : file) byte = static_cast<std::uint8_t>(random());
    // Mostly 0xFF bytes make the carries work hard.
    if (size == 4097) std::fill(file.begin(), file.end(), 0xFF);
    const std::size_t field = 0xD8;
    // The splits fall at the start, at an odd offset (1), inside the checksum field at 0xD9, in
    // the middle (2049 for the odd size) and at the end. Each must give the one-shot sum.
    for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{0xD9}, size / 2 + 1, size}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", split at " + std::to_string(split));
      pack::PeChecksum checksum(field);
      checksum.Add(std::span(file).first(split));
      checksum.Add(std::span(file).subspan(split));
      EXPECT_EQ(checksum.Finish(), pack_test::PeChecksumOf(file, field));
    }
  }
}

TEST(PeChecksum, TheFieldItselfDoesNotCount) {
  std::vector<std::uint8_t> file(0x400, 0x11);
  pack::PeChecksum before(0x40);
  before.Add(file);
  // Bytes 0x40 to 0x43 form the field, so changes there must not alter the sum.
  file[0x40] = 0x12;
  file[0x43] = 0x99;
  pack::PeChecksum after(0x40);
  after.Add(file);
  EXPECT_EQ(before.Finish(), after.Finish());
  // 0x44 is the first byte past the field, so a change there must count.
  file[0x44] = 0x12;
  pack::PeChecksum changed(0x40);
  changed.Add(file);
  EXPECT_NE(before.Finish(), changed.Finish());
}

TEST(PeChecksumOffset, OnlyForPeHeaders) {
  std::vector<std::uint8_t> file(0x200, 0);
  file[0] = 'M';
  file[1] = 'Z';
  // Offset 0x3C holds the position of the PE headers, here 0x80.
  file[0x3C] = 0x80;
  EXPECT_FALSE(pack::PeChecksumOffset(file).has_value()) << "no PE signature";
  file[0x80] = 'P';
  file[0x81] = 'E';
  // The 4-byte signature plus the 20-byte file header put the optional header at 0x80 + 24. The
  // checksum sits 64 bytes into it.
  EXPECT_EQ(pack::PeChecksumOffset(file), std::optional<std::size_t>(0x80 + 24 + 64));
  // The file is 0x200 bytes long, so headers at 0x1C0 leave too little room for the optional
  // header.
  file[0x3C] = 0xC0;  // headers at 0x1C0: the optional header would pass the end
  file[0x3D] = 0x01;
  file[0x1C0] = 'P';
  file[0x1C1] = 'E';
  EXPECT_FALSE(pack::PeChecksumOffset(file).has_value()) << "headers beyond the file";
  EXPECT_FALSE(pack::PeChecksumOffset(std::vector<std::uint8_t>{0x7F, 'E', 'L', 'F'}).has_value());
}

}  // namespace
