// Executables and paths launcher-pack must refuse at once, with and without --replace:
// PE files where the program's rule for the package's start would cut into the image, and
// files that are not regular files. The executable stays exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

// One section-table entry. The name is copied without its terminator into the 8-byte name field,
// so it must be at most 8 characters; rawSize and rawPointer go to entry offsets 16 and 20.
struct Section {
  const char* name;
  std::uint32_t rawPointer;
  std::uint32_t rawSize;
};

// A 32-bit PE file with the given section table (in table order), its file as long as the
// furthest raw data reaches.
Bytes PeWithSections(const std::vector<Section>& sections) {
  // MinimalPe's 1024 bytes are the base; its single .text entry is cleared and overwritten by the
  // first entry below.
  Bytes file = MinimalPe(false);
  const std::size_t fileHeader = 0x80 + 4;
  // The table follows the PE signature (0x80), the 20-byte file header and the 224-byte 32-bit
  // optional header, so it starts at 0x178.
  const std::size_t table = fileHeader + 20 + 224;
  std::size_t end = 0x200;
  // Only the low byte of NumberOfSections is written, so fewer than 256 sections; MinimalPe
  // already zeroed the high byte.
  file[fileHeader + 2] = static_cast<std::uint8_t>(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t entry = table + 40 * i;
    // Each entry is cleared first so that no field left by MinimalPe survives into a field this
    // call does not set.
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(entry), 40, 0);
    std::copy_n(sections[i].name, std::strlen(sections[i].name), file.begin() + static_cast<std::ptrdiff_t>(entry));
    for (int b = 0; b < 4; ++b) {
      file[entry + 16 + b] = static_cast<std::uint8_t>(sections[i].rawSize >> (8 * b));
      file[entry + 20 + b] = static_cast<std::uint8_t>(sections[i].rawPointer >> (8 * b));
    }
    // The file must reach the furthest raw data. For {.data, 0x400, 0x200}, end becomes 0x600 =
    // 1536, so the 1024-byte base grows with 0xCC filler; an entry with pointer 0 and size 0 never
    // lowers end.
    end = std::max<std::size_t>(end, std::size_t{sections[i].rawPointer} + sections[i].rawSize);
  }
  file.resize(std::max(file.size(), end), 0xCC);
  return file;
}

// Points PointerToSymbolTable (file header +8) at the old end of the file, 1024, which is the
// offset the refusal message names. It then appends two 18-byte symbols and a 4-byte string-table
// size, all zero.
Bytes WithSymbolTable() {
  Bytes file = MinimalPe(false);
  const std::uint32_t symbols = static_cast<std::uint32_t>(file.size());
  for (int b = 0; b < 4; ++b) file[0x80 + 4 + 8 + b] = static_cast<std::uint8_t>(symbols >> (8 * b));
  file[0x80 + 4 + 12] = 2;  // two symbols of 18 bytes, then the string table's size
  file.resize(file.size() + 2 * 18 + 4, 0);
  return file;
}

// name becomes the test's name once its spaces are removed, make creates whatever sits at the
// executable path, and message must appear somewhere in the tool's error output.
struct ExecutableCase {
  const char* name;
  std::function<void(const fs::path& executable)> make;
  const char* message;
};

// googletest calls this to print the parameter, so failure messages show the case name rather than
// the struct's raw bytes.
void PrintTo(const ExecutableCase& c, std::ostream* os) { *os << c.name; }

class ExecutableRefusal : public testing::TestWithParam<ExecutableCase> {
 protected:
  // The product is written before the executable, so each case differs from a good run only in its
  // executable.
  void SetUp() override {
    WriteGoodProduct(configDir_);
    GetParam().make(executable_);
  }
  // temp_ must be declared before configDir_ and executable_, because their initialisers read
  // temp_.path().
  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path executable_ = temp_.path() / "Launcher.exe";
};

TEST_P(ExecutableRefusal, RefusedWithAndWithoutReplace) {
  // The bytes are captured only for regular files: a directory cannot be read as bytes, and
  // opening a FIFO would wait for a writer.
  const bool regular = fs::is_regular_file(executable_);
  const Bytes before = regular ? ReadFile(executable_) : Bytes();
  // before is taken once, so the run with --replace is also compared against the untouched
  // original, not against what the first run left.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "--replace" : "no --replace");
    std::vector<std::string> args = {executable_.string(), configDir_.string()};
    if (replace) args.insert(args.begin(), "--replace");
    const RunResult result = RunPack(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was written"), std::string::npos) << result.err;
    if (regular) {
      EXPECT_EQ(ReadFile(executable_), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Executables, ExecutableRefusal,
    testing::Values(
        ExecutableCase{"SectionsOutOfFileOrder",
                       [](const fs::path& e) {
                         // .data (0x400 to 0x600) comes first in the table and .text (0x200 to
                         // 0x400) last. The last entry therefore ends at 1024, while .data reaches
                         // 1536.
                         WriteFile(e, PeWithSections({{".data", 0x400, 0x200}, {".text", 0x200, 0x200}}));
                       },
                       "section .data ends at offset 1536, after the end of the last section-table entry "
                       "(.text, offset 1024); the program would look for its package inside the image"},
        ExecutableCase{"LastSectionWithoutRawData",
                       [](const fs::path& e) {
                         // A last entry with no raw data ends at offset 0, which puts every
                         // section with data after it.
                         WriteFile(e, PeWithSections({{".text", 0x200, 0x200}, {".bss", 0, 0}}));
                       },
                       "section .text ends at offset 1024, after the end of the last section-table entry (.bss, "
                       "offset 0)"},
        ExecutableCase{"SymbolTableAfterSections", [](const fs::path& e) { WriteFile(e, WithSymbolTable()); },
                       "a symbol table lies after its sections (offset 1024); strip the executable first"},
        ExecutableCase{"Directory", [](const fs::path& e) { fs::create_directory(e); },
                       "Launcher.exe: not a regular file but a directory"},
        ExecutableCase{"Fifo", [](const fs::path& e) { ASSERT_EQ(mkfifo(e.c_str(), 0600), 0); },
                       "Launcher.exe: not a regular file"},
        ExecutableCase{"Larger than the program can map",
                       [](const fs::path& e) {
                         WriteFile(e, MinimalPe(false));
                         // 512 << 20 is 536870912, so the file is one byte over the limit,
                         // 536870913, as the expected message says.
                         fs::resize_file(e, (512u << 20) + 1);  // sparse: no disk taken
                       },
                       "Launcher.exe: 536870913 bytes; at most 512 MiB are taken"}),
    [](const testing::TestParamInfo<ExecutableCase>& info) {
      // Parameter names may not contain spaces, so "Larger than the program can map" becomes
      // "Largerthantheprogramcanmap".
      std::string name = info.param.name;
      std::erase(name, ' ');
      return name;
    });

// Sections out of table order are fine as long as the last entry ends the image.
TEST(ExecutableOrder, LastEntryEndingTheImagePacks) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  // .rsrc ends at 0x700, beyond every other entry (.data ends at 0x600, .text at 0x400, .bss at
  // 0). The order of the earlier entries and the empty .bss do not matter.
  const Bytes image = PeWithSections({{".bss", 0, 0}, {".data", 0x400, 0x200}, {".text", 0x200, 0x200},
                                      {".rsrc", 0x600, 0x100}});
  WriteFile(temp.path() / "Launcher.exe", image);
  const RunResult result = RunPack({(temp.path() / "Launcher.exe").string(), (temp.path() / "config").string()});
  EXPECT_EQ(result.status, 0) << result.err;
}

// Paths that are not regular files elsewhere on the command line: refused at once, never
// opened (opening a FIFO would wait for a writer).
TEST(NonRegularFiles, OutputAndPrintSourceAreRefusedAtOnce) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  WriteFile(temp.path() / "Launcher.exe", MinimalPe(false));
  // The FIFO and the directory are shared by the cases below; each case names one of them as
  // --print or -o.
  ASSERT_EQ(mkfifo((temp.path() / "pipe").c_str(), 0600), 0);
  fs::create_directory(temp.path() / "folder");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"print a FIFO", {"--print", (temp.path() / "pipe").string()}, "pipe: not a regular file"},
      {"output to a FIFO",
       {"-o", (temp.path() / "pipe").string(), (temp.path() / "Launcher.exe").string(),
        (temp.path() / "config").string()},
       "pipe: not a regular file; the packed executable cannot take its place"},
      {"output to a directory",
       {"-o", (temp.path() / "folder").string(), (temp.path() / "Launcher.exe").string(),
        (temp.path() / "config").string()},
       "folder: not a regular file but a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult result = RunPack(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // The executable was never the path being refused, yet it must still match a freshly built
  // MinimalPe after all three runs.
  EXPECT_EQ(ReadFile(temp.path() / "Launcher.exe"), MinimalPe(false));
}

}  // namespace
}  // namespace pack_test
