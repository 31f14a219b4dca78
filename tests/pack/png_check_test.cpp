// The PNG check must accept what the program's decoder reads and name what it would reject.
#include "tools/pack/png_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

// `problem` and `warning` are substrings expected in the check's result.
struct PngCase {
  const char* name;
  std::function<Bytes()> build;
  const char* problem;           // nullptr: the picture decodes
  const char* warning = nullptr;  // what libpng warns of while decoding it
};

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// RGBA 5x3 with its scanlines given raw (filter byte first).
Bytes Rgba5x3(const Bytes& raw) { return PngFile(PngHeader(5, 3, 8, 6), {PngChunk("IDAT", Deflate(raw))}); }

// A 3x3 RGBA picture interlaced with Adam7 has 6 scanlines in passes 1, 4, 5, 6 (two) and
// 7, of 1, 1, 2, 1 and 3 pixels: 5 + 5 + 9 + 2 * 5 + 13 = 42 bytes.
constexpr std::size_t kInterlaced3x3Bytes = 42;

// Rows are 1 + the row's bytes: 2 pixels of 16-bit RGB give 1 + 12; 9 pixels at 1 bit round up to
// 2 bytes; 5 pixels at 4 bits round up to 3 bytes.
const PngCase kCases[] = {
    {"Rgba8", [] { return RgbaPng(5, 3); }, nullptr},
    {"Rgb16",
     [] { return PngFile(PngHeader(2, 2, 16, 2), {PngChunk("IDAT", Deflate(Zeros(2 * (1 + 12))))}); },
     nullptr},
    {"Grey1BitRowsRoundUp",
     [] { return PngFile(PngHeader(9, 2, 1, 0), {PngChunk("IDAT", Deflate(Zeros(2 * (1 + 2))))}); }, nullptr},
    {"Palette4Bit",
     [] {
       // 6 PLTE bytes are two RGB palette entries of 3 bytes each.
       return PngFile(PngHeader(5, 2, 4, 3),
                      {PngChunk("PLTE", Zeros(6)), PngChunk("IDAT", Deflate(Zeros(2 * (1 + 3))))});
     },
     nullptr},
    {"Interlaced",
     [] {
       return PngFile(PngHeader(3, 3, 8, 6, 1), {PngChunk("IDAT", Deflate(Zeros(kInterlaced3x3Bytes)))});
     },
     nullptr},
    {"DataSplitOverTwoIdat",
     [] {
       const Bytes packed = Deflate(Zeros(3 * (1 + 20)));
       const auto half = packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2);
       return PngFile(PngHeader(5, 3, 8, 6), {PngChunk("IDAT", Bytes(packed.begin(), half)),
                                              PngChunk("IDAT", Bytes(half, packed.end()))});
     },
     nullptr},
    {"InterlacedDataShort",
     [] {
       return PngFile(PngHeader(3, 3, 8, 6, 1), {PngChunk("IDAT", Deflate(Zeros(kInterlaced3x3Bytes - 1)))});
     },
     "Not enough image data"},
    {"DataShort", [] { return Rgba5x3(Zeros(3 * (1 + 20) - 1)); }, "Not enough image data"},
    // libpng, and so the program's decoder, takes a picture with data left over.
    {"DataLong", [] { return Rgba5x3(Zeros(3 * (1 + 20) + 1)); }, nullptr, "Too much image data"},
    {"BadFilterByte",
     [] {
       Bytes raw = Zeros(3 * (1 + 20));
       // Byte 42 is the filter byte of the third row. Filter types stop at 4, so 5 is invalid.
       raw[2 * 21] = 5;
       return Rgba5x3(raw);
     },
     "bad adaptive filter value"},
    {"DataNotDeflate",
     [] { return PngFile(PngHeader(5, 3, 8, 6), {PngChunk("IDAT", ToBytes("not deflate data"))}); },
     "IDAT: incorrect header check"},
    {"WrongCrc",
     [] {
       Bytes file = RgbaPng(5, 3);
       // IEND is 12 bytes (length, type and CRC, with no data), so this byte is the last CRC byte
       // of the IDAT chunk before it.
       file[file.size() - 12 - 1] ^= 0xFF;  // last CRC byte of the chunk before IEND
       return file;
     },
     "IDAT: CRC error"},
    {"NoIend",
     [] {
       Bytes file = RgbaPng(5, 3);
       // Cutting the final 12 bytes removes exactly the IEND chunk.
       file.resize(file.size() - 12);
       return file;
     },
     "the file ends early"},
    {"NoSignature", [] { return ToBytes("GIF89a........................"); }, "no PNG signature"},
    {"Empty", [] { return Bytes(); }, "no PNG signature"},
    {"PaletteWithoutPlte",
     [] { return PngFile(PngHeader(5, 2, 4, 3), {PngChunk("IDAT", Deflate(Zeros(2 * (1 + 3))))}); },
     "Missing PLTE before IDAT"},
    {"DepthNotAllowedForRgb",
     [] { return PngFile(PngHeader(2, 2, 4, 2), {PngChunk("IDAT", Deflate(Zeros(2 * (1 + 3))))}); },
     "Invalid IHDR data"},
    {"ZeroWidth", [] { return PngFile(PngHeader(0, 2, 8, 6), {PngChunk("IDAT", Deflate(Zeros(2)))}); },
     "Invalid IHDR data"},
    {"NoImageData", [] { return PngFile(PngHeader(5, 3, 8, 6), {}); }, "IEND: out of place"},
    {"IdatNotConsecutive",
     [] {
       const Bytes packed = Deflate(Zeros(3 * (1 + 20)));
       const auto half = packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2);
       // The tEXt chunk splits the IDAT run, and only the first part counts as image data, so too
       // few bytes inflate.
       return PngFile(PngHeader(5, 3, 8, 6),
                      {PngChunk("IDAT", Bytes(packed.begin(), half)), PngChunk("tEXt", ToBytes("a")),
                       PngChunk("IDAT", Bytes(half, packed.end()))});
     },
     "Not enough image data"},
    {"UnknownCriticalChunk",
     [] {
       // An uppercase first letter marks a chunk as critical in PNG, so an unknown chunk of this
       // kind cannot be skipped.
       return PngFile(PngHeader(5, 3, 8, 6), {PngChunk("ABCD", {}), PngChunk("IDAT", Deflate(Zeros(63)))});
     },
     "ABCD: unhandled critical chunk"},
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngCheckTest : public testing::TestWithParam<PngCase> {};

TEST_P(PngCheckTest, DecodesOrNamesTheProblem) {
  const PngCase& c = GetParam();
  const pack::PngCheck result = pack::CheckPng(c.build());
  if (c.problem == nullptr) {
    EXPECT_TRUE(result.ok) << result.problem;
    // A picture that decodes must report its size.
    EXPECT_GT(result.width, 0u);
    std::string warnings;
    for (const std::string& warning : result.warnings) warnings += warning + "\n";
    if (c.warning == nullptr) {
      EXPECT_TRUE(result.warnings.empty()) << warnings;
    } else {
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PngCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PngCheck, LargePictureIsCheckedPieceByPiece) {
  // 1000 x 1000 RGBA inflates to 4 MB, far more than one piece of the inflater's buffer.
  const pack::PngCheck result = pack::CheckPng(RgbaPng(1000, 1000));
  // Checking the inflated data piece by piece must accept all 4,001,000 bytes, 1000 rows of 4000
  // bytes each plus a filter byte.
  EXPECT_TRUE(result.ok) << result.problem;
  EXPECT_EQ(result.width, 1000u);
  EXPECT_EQ(result.height, 1000u);
}

}  // namespace
}  // namespace pack_test
