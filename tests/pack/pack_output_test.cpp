// What launcher-pack writes: executables of each kind that the program's own package reader
// opens, packages replaced rather than stacked, and the configuration printed back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "tests/pack/pack_fixture.h"
#include "tools/pack/pe_checksum.h"

namespace pack_test {
namespace {

using configuration::ConfigPackage;

// Every file of the product directory must come back from the packed file, unchanged.
void ExpectPackageHoldsProduct(const fs::path& packed, std::size_t imageEnd, const fs::path& configDir) {
  // A failed ASSERT in this helper returns from the helper only, so the calling test goes on and
  // reports its own later checks as well.
  ConfigPackage package;
  ASSERT_EQ(package.OpenFile(packed.string()), ConfigPackage::OpenResult::ok);
  // The package must begin exactly where the bare image ends, so nothing may be inserted between
  // the image and the archive.
  EXPECT_EQ(package.PackageOffset(), imageEnd);
  for (const auto& file : fs::recursive_directory_iterator(configDir)) {
    if (!file.is_regular_file()) continue;
    // Entry names are "config/" plus the path relative to the product directory with forward
    // slashes, e.g. config/cg.txt, so files in subdirectories are looked up too.
    const std::string name = "config/" + file.path().lexically_relative(configDir).generic_string();
    // The picture-size limit is passed for every entry, cg.txt included, as the largest size the
    // reader will return.
    const auto entry = package.ReadEntry(name, configuration::kMaxPictureEntryBytes);
    ASSERT_TRUE(entry.has_value()) << name;
    const Bytes expected = ReadFile(file.path());
    EXPECT_EQ(Bytes(entry->data(), entry->data() + entry->size()), expected) << name;
  }
}

// The top byte is widened to 32 bits before its shift of 24; shifted as a promoted int, a byte of
// 0x80 or more would overflow. For example, bytes 78 56 34 12 give 0x12345678.
std::uint32_t ReadLe32(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// Returns the permission bits together with the setuid, setgid and sticky bits. The stat result is
// not checked: for a missing file the zero-initialised record gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The real Linux program as shipped: stripped (the build's own keeps its symbols).
Bytes StrippedLauncher() {
  // strip writes its result into a temporary directory, so the program the build produced keeps
  // its symbols. If the command fails, the function returns empty bytes.
  TempDir temp;
  const fs::path stripped = temp.path() / "launcher";
  const std::string command = std::string("strip -o '") + stripped.string() + "' '" + LAUNCHER_PROGRAM + "'";
  if (std::system(command.c_str()) != 0) return {};
  return ReadFile(stripped);
}

// `name` names the test case and its printout. `make` builds the executable afresh for each run.
struct Target {
  const char* name;
  std::function<Bytes()> make;
};

const Target kTargets[] = {
    {"WindowsI686", [] { return MinimalPe(false); }},
    {"WindowsX64", [] { return MinimalPe(true); }},
    {"LinuxElf", [] { return StrippedLauncher(); }},
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

// temp_ is declared before the two paths, and members are initialised in declaration order, so
// temp_.path() already exists when they are built.
class PackTargetTest : public testing::TestWithParam<Target> {
 protected:
  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path executable_ = temp_.path() / "launcher";
};

TEST_P(PackTargetTest, PackedFileOpensWithEveryEntryAndKeepsItsMode) {
  WriteGoodProduct(configDir_);
  const Bytes original = GetParam().make();
  WriteFile(executable_, original);
  fs::permissions(executable_, static_cast<fs::perms>(0751));

  // Without -o the executable itself is rewritten.
  const RunResult result = RunPack({executable_.string(), configDir_.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;

  Bytes packed = ReadFile(executable_);
  // Checked first so that the std::equal below, which reads original.size() bytes of packed, stays
  // within packed.
  ASSERT_GT(packed.size(), original.size());
  // A Windows image gets its checksum over the finished file; nothing else of it changes.
  if (const std::optional<std::size_t> field = pack::PeChecksumOffset(original)) {
    // The stored checksum must equal the sum over the finished file, package included.
    EXPECT_EQ(ReadLe32(packed, *field), PeChecksumOf(packed, *field));
    // Zeroing the field lets the comparison below pass, provided the original's field is zero as
    // well.
    std::fill_n(packed.begin() + static_cast<std::ptrdiff_t>(*field), 4, 0);
  }
  EXPECT_TRUE(std::equal(original.begin(), original.end(), packed.begin()))
      << "the image itself must not change";
  // original.size() is where the image ends and the package must start.
  ExpectPackageHoldsProduct(executable_, original.size(), configDir_);
  EXPECT_EQ(ModeOf(executable_), 0751u);
}

// Names each case after its Target, e.g.
// Executables/PackTargetTest.PackedFileOpensWithEveryEntryAndKeepsItsMode/WindowsX64.
INSTANTIATE_TEST_SUITE_P(Executables, PackTargetTest, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

// A copy of the Linux program, packed by the real tool into another file.
TEST(PackProgram, PacksIntoOutputAndLeavesTheExecutableAlone) {
  TempDir temp;
  const fs::path configDir = temp.path() / "config";
  const fs::path executable = temp.path() / "launcher";
  const fs::path output = temp.path() / "packed";
  WriteGoodProduct(configDir);
  // The build's program is copied unstripped, which draws the "not stripped" warning (see
  // PackedElf); the 2>/dev/null in the command hides that warning.
  fs::copy_file(LAUNCHER_PROGRAM, executable);
  fs::permissions(executable, static_cast<fs::perms>(0750));
  const Bytes original = ReadFile(executable);

  // Runs the real tool binary through the shell, with each path in single quotes, instead of
  // calling it in-process.
  const std::string command = std::string("'") + LAUNCHER_PACK_BINARY + "' -o '" + output.string() + "' '" +
                              executable.string() + "' '" + configDir.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status; WEXITSTATUS only means something after WIFEXITED confirms a
  // normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // With -o the input executable must stay byte for byte as it was.
  EXPECT_EQ(ReadFile(executable), original);
  ExpectPackageHoldsProduct(output, original.size(), configDir);
  // The output takes the executable's mode, 0750, not the default for a new file.
  EXPECT_EQ(ModeOf(output), 0750u);
}

// An output that cannot be replaced by a file is refused before anything is written: no
// temporary file is left and nothing else changes.
TEST(PackOutput, FailedReplacementLeavesNoTemporaryFile) {
  TempDir temp;
  const fs::path configDir = temp.path() / "config";
  const fs::path executable = temp.path() / "Launcher.exe";
  const fs::path occupied = temp.path() / "packed";
  WriteGoodProduct(configDir);
  WriteFile(executable, MinimalPe(false));
  // A directory holding a file sits at the output path, so it cannot be swapped for a file.
  fs::create_directory(occupied);
  WriteText(occupied / "keep", "x");

  const RunResult result = RunPack({"-o", occupied.string(), executable.string(), configDir.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("packed: not a regular file but a directory"), std::string::npos) << result.err;
  // The directory is listed and sorted so that any extra name, such as a left-over temporary file
  // beside the output, makes the list differ from the three expected names.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Launcher.exe", "config", "packed"}));
  EXPECT_EQ(ReadFile(executable), MinimalPe(false));
}

// Describes what the executable already carries after its image before it is packed again.
// `described` is the text the refusal must contain.
struct EarlierAppendix {
  const char* name;
  std::function<void(const fs::path& executable)> add;
  const char* described;
};

const EarlierAppendix kAppendices[] = {
    {"Package",
     [](const fs::path& executable) {
       TempDir temp;
       WriteGoodProduct(temp.path() / "config");
       // A failed ASSERT here returns from the lambda only. SetUp then goes on with the file as it
       // stands.
       ASSERT_EQ(RunPack({executable.string(), (temp.path() / "config").string()}).status, 0);
     },
     "already carries a configuration package"},
    {"OtherBytes",
     [](const fs::path& executable) {
       Bytes bytes = ReadFile(executable);
       bytes.resize(bytes.size() + 100, 0x5A);
       WriteFile(executable, bytes);
     },
     "has 100 bytes after its image"},
};

void PrintTo(const EarlierAppendix& a, std::ostream* os) { *os << a.name; }

class RepackTest : public testing::TestWithParam<EarlierAppendix> {
 protected:
  // The order matters: the product must exist before the Package appendix packs it, and the bare
  // PE must be written before either appendix adds to it.
  void SetUp() override {
    WriteGoodProduct(configDir_);
    WriteFile(executable_, MinimalPe(false));
    GetParam().add(executable_);
  }
  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path executable_ = temp_.path() / "Launcher.exe";
  // The size of the bare PE, which is where every package written here must begin.
  const std::size_t imageEnd_ = MinimalPe(false).size();
};

TEST_P(RepackTest, RefusedWithoutReplace) {
  const Bytes before = ReadFile(executable_);
  const RunResult result = RunPack({executable_.string(), configDir_.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(GetParam().described), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--replace"), std::string::npos) << result.err;
  // A refused run must leave the file byte for byte unchanged.
  EXPECT_EQ(ReadFile(executable_), before);
}

TEST_P(RepackTest, ReplaceLeavesExactlyTheNewPackage) {
  EditConfig(configDir_, " Game", " Game 2");
  const RunResult result = RunPack({"--replace", executable_.string(), configDir_.string()});
  ASSERT_EQ(result.status, 0) << result.err;

  const Bytes packed = ReadFile(executable_);
  // Only one ZIP end-of-central-directory signature after the image means the earlier package was
  // dropped, not kept alongside the new one.
  EXPECT_EQ(CountOccurrences(packed, "PK\x05\x06", imageEnd_), 1u) << "one end-of-directory record";
  EXPECT_EQ(CountOccurrences(packed, "PK\x03\x04", imageEnd_), 6u) << "the product's six files, once each";
  // No run of the OtherBytes filler remains, so the foreign trailer was removed as well.
  EXPECT_EQ(CountOccurrences(packed, "\x5A\x5A\x5A\x5A", imageEnd_), 0u);
  ExpectPackageHoldsProduct(executable_, imageEnd_, configDir_);
}

// The suite prefix and the case name form names such as
// AfterThe/RepackTest.RefusedWithoutReplace/OtherBytes.
INSTANTIATE_TEST_SUITE_P(AfterThe, RepackTest, testing::ValuesIn(kAppendices),
                         [](const testing::TestParamInfo<EarlierAppendix>& info) {
                           return std::string(info.param.name);
                         });

// Packed, then signed (a certificate table appended and named in the PE headers), then
// packed anew: the old signature goes with the old package, and so must its header entry,
// which would otherwise name bytes of the new package as the file's signature.
TEST(Repack, SignedExecutableLosesItsStaleCertificateEntry) {
  // Runs the same steps for PE32 and PE32+, whose certificate entries sit at different offsets.
  for (const bool x64 : {false, true}) {
    SCOPED_TRACE(x64 ? "PE32+" : "PE32");
    TempDir temp;
    const fs::path configDir = temp.path() / "config";
    const fs::path executable = temp.path() / "Launcher.exe";
    WriteGoodProduct(configDir);
    WriteFile(executable, MinimalPe(x64));
    ASSERT_EQ(RunPack({executable.string(), configDir.string()}).status, 0);

    Bytes signedFile = ReadFile(executable);
    // Pads the file to a multiple of 8, e.g. 1029 bytes become 1032, so the appended table starts
    // on an 8-byte boundary.
    signedFile.resize((signedFile.size() + 7) / 8 * 8, 0);
    const std::uint32_t certificateOffset = static_cast<std::uint32_t>(signedFile.size());
    const std::uint32_t certificateSize = 2048;
    signedFile.resize(signedFile.size() + certificateSize, 0x30);
    // The entry holds two 4-byte values, the table's file offset and then its size. Both are
    // copied in the host's byte order.
    const std::size_t entry = PeCertificateEntry(x64);
    std::memcpy(&signedFile[entry], &certificateOffset, 4);
    std::memcpy(&signedFile[entry + 4], &certificateSize, 4);
    WriteFile(executable, signedFile);

    const RunResult result = RunPack({"--replace", executable.string(), configDir.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const Bytes packed = ReadFile(executable);
    // After repacking, all eight bytes of the entry must be zero, so the headers name no
    // signature.
    EXPECT_EQ(Bytes(packed.begin() + static_cast<std::ptrdiff_t>(entry),
                    packed.begin() + static_cast<std::ptrdiff_t>(entry + 8)),
              Bytes(8, 0));
    // One end-of-directory record after the image: the package that was signed is gone along with
    // the table appended after it.
    EXPECT_EQ(CountOccurrences(packed, "PK\x05\x06", MinimalPe(x64).size()), 1u);
    ExpectPackageHoldsProduct(executable, MinimalPe(x64).size(), configDir);
  }
}

TEST(Print, PackedFileAndDirectoryGiveTheSameJson) {
  TempDir temp;
  const fs::path configDir = temp.path() / "config";
  const fs::path executable = temp.path() / "Launcher.exe";
  WriteGoodProduct(configDir);
  WriteFile(executable, MinimalPe(false));
  ASSERT_EQ(RunPack({executable.string(), configDir.string()}).status, 0);

  // The same configuration, read once from the packed file and once from the directory, must print
  // identical text.
  const RunResult fromPackage = RunPack({"--print", executable.string()});
  const RunResult fromDirectory = RunPack({"--print", configDir.string()});
  ASSERT_EQ(fromPackage.status, 0) << fromPackage.err;
  ASSERT_EQ(fromDirectory.status, 0) << fromDirectory.err;
  EXPECT_EQ(fromPackage.out, fromDirectory.out);
  // Texts converted from GBK; records as parsed.
  const nlohmann::json json = nlohmann::json::parse(fromPackage.out);
  // The GBK title bytes come out as UTF-8, followed by the ASCII " Game".
  EXPECT_EQ(json["global"]["title"], kChineseUtf8 + " Game");
  EXPECT_EQ(json["global"]["minGameWidth"], 800);
  EXPECT_EQ(json["gameheader"], "client://loadgame|");
  EXPECT_EQ(json["edgeImages"], nlohmann::json::parse("[1, 2, 3, 4, 5, 6, 7, 8]"));
  EXPECT_EQ(json["links"][0], nlohmann::json::parse(R"({"url": "http://127.0.0.1/start.html", "x": 10,
                                                          "y": 20, "width": 300, "height": 200, "type": 4})"));
  EXPECT_EQ(json["menus"][0], nlohmann::json({{"title", kChineseUtf8}, {"type", 3}, {"shortCut", 11}}));
  EXPECT_EQ(json["gameButtons"][0]["tips"], kChineseUtf8);
  // Members keep the configuration's order.
  EXPECT_LT(fromPackage.out.find("\"top\""), fromPackage.out.find("\"minGameHeight\""));
  EXPECT_LT(fromPackage.out.find("\"global\""), fromPackage.out.find("\"gameButtons\""));
}

// A signed product whose certificate table carries a second archive (bytes there are not
// covered by the signature): --print reads the package the program reads, before the table.
TEST(Print, ReadsThePackageBeforeTheSignature) {
  TempDir temp;
  const fs::path configDir = temp.path() / "config";
  const fs::path hiddenDir = temp.path() / "hidden";
  const fs::path executable = temp.path() / "Launcher.exe";
  const fs::path hiddenProduct = temp.path() / "Hidden.exe";
  WriteGoodProduct(configDir);
  WriteGoodProduct(hiddenDir);
  // "9.99" marks the hidden product, so any output that contains it shows that the hidden package
  // was read.
  EditConfig(hiddenDir, "gameheader=client://loadgame|", "gameheader=client://hidden9.99|");
  WriteFile(executable, MinimalPe(false));
  WriteFile(hiddenProduct, MinimalPe(false));
  ASSERT_EQ(RunPack({executable.string(), configDir.string()}).status, 0);
  // Packing the second product yields its package bytes, which are spliced into the table below.
  ASSERT_EQ(RunPack({hiddenProduct.string(), hiddenDir.string()}).status, 0);
  const RunResult before = RunPack({"--print", executable.string()});
  ASSERT_EQ(before.status, 0) << before.err;

  Bytes signedFile = ReadFile(executable);
  signedFile.resize((signedFile.size() + 7) / 8 * 8, 0);
  const Bytes hidden = ReadFile(hiddenProduct);
  Bytes table = {0, 0, 0, 0, 0x00, 0x02, 0x02, 0x00, 0x30, 0x03, 1, 2, 3};
  // Appends the hidden product's package: everything after the bare PE image.
  table.insert(table.end(), hidden.begin() + static_cast<std::ptrdiff_t>(MinimalPe(false).size()), hidden.end());
  // Pads the table to a multiple of 8 before its size is taken, so the size recorded in the table
  // and in the header entry includes the padding.
  table.resize((table.size() + 7) / 8 * 8, 0);
  const std::uint32_t tableOffset = static_cast<std::uint32_t>(signedFile.size());
  const std::uint32_t tableSize = static_cast<std::uint32_t>(table.size());
  std::memcpy(&table[0], &tableSize, 4);
  signedFile.insert(signedFile.end(), table.begin(), table.end());
  const std::size_t entry = PeCertificateEntry(false);
  // The header entry now points at the table, which begins right after the first package.
  std::memcpy(&signedFile[entry], &tableOffset, 4);
  std::memcpy(&signedFile[entry + 4], &tableSize, 4);
  WriteFile(executable, signedFile);

  const RunResult after = RunPack({"--print", executable.string()});
  ASSERT_EQ(after.status, 0) << after.err;
  // Output unchanged from before the table was added, so the package before the table is the one
  // read.
  EXPECT_EQ(after.out, before.out);
  EXPECT_EQ(after.out.find("9.99"), std::string::npos) << after.out;
  const RunResult hiddenPrinted = RunPack({"--print", hiddenProduct.string()});
  EXPECT_NE(hiddenPrinted.out.find("9.99"), std::string::npos) << hiddenPrinted.out;
}

// A product packing refuses is still printed as the program reads it (a web colour reads
// as black, a value too long for its field is cut to the field), with the findings on
// standard error and a failure status. A text the program cannot parse prints nothing.
TEST(Print, PrintsTheProgramsReadingOfAProductWithProblems) {
  // One entry per spoiled product. `printed` is a substring expected on standard output.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* message;
    const char* printed;  // in standard output; null: nothing is printed
  } cases[] = {
      {"WebColour", [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=#FFD870"); },
       "titleColor: \"#FFD870\" is not a colour", "\"titleColor\": 0,"},
      {"TitleTooLong",
       [](const fs::path& d) { EditConfig(d, "title=X", "title=" + std::string(40, 'x')); },
       "[gamebutton1] title: the value is 40 bytes long; at most 32 bytes fit",
       "\"title\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\","},
      {"Utf16Text",
       [](const fs::path& d) {
         // Each GBK byte becomes a 16-bit unit with a zero high byte, behind the FF FE
         // little-endian byte-order mark.
         const Bytes gbk = ReadFile(d / "cg.txt");
         Bytes utf16 = {0xFF, 0xFE};
         for (const std::uint8_t byte : gbk) utf16.insert(utf16.end(), {byte, 0});
         WriteFile(d / "cg.txt", utf16);
       },
       "config/cg.txt: the file is saved as UTF-16 (little-endian)", nullptr},
  };
  // A fresh directory for each case, so one spoiling never carries over into the next.
  for (const auto& c : cases) {
    TempDir temp;
    const fs::path configDir = temp.path() / "config";
    WriteGoodProduct(configDir);
    c.spoil(configDir);
    const RunResult printed = RunPack({"--print", configDir.string()});
    // The status is 1 even when the configuration is printed.
    EXPECT_EQ(printed.status, 1) << c.name;
    EXPECT_NE(printed.err.find("launcher-pack: error: "), std::string::npos) << c.name;
    EXPECT_NE(printed.err.find(c.message), std::string::npos) << c.name << ": " << printed.err;
    if (c.printed == nullptr) {
      EXPECT_EQ(printed.out, "") << c.name;
      EXPECT_NE(printed.err.find("nothing to print"), std::string::npos) << c.name << ": " << printed.err;
    } else {
      EXPECT_NE(printed.out.find(c.printed), std::string::npos) << c.name << ": " << printed.out;
      EXPECT_NE(printed.err.find("printed as the program reads it, but packing refuses it"), std::string::npos)
          << c.name << ": " << printed.err;
    }
  }
}

// `status` is the expected exit status: in these cases 0 for help, 2 for misuse of the command
// line and 1 for a failure on a file.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // "EXE", "DIR" and "TEXT" stand for files of the fixture
  int status;
  const char* message;  // in standard error, or for --help in standard output
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, ExitStatusAndMessage) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  WriteFile(temp.path() / "Launcher.exe", MinimalPe(false));
  WriteText(temp.path() / "notes.txt", "not an executable");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    // Placeholders become fixture paths. "NONE" names a path that is never created.
    args.push_back(arg == "EXE"    ? (temp.path() / "Launcher.exe").string()
                   : arg == "DIR"  ? (temp.path() / "config").string()
                   : arg == "TEXT" ? (temp.path() / "notes.txt").string()
                   : arg == "NONE" ? (temp.path() / "none").string()
                                   : arg);
  }
  const RunResult result = RunPack(args);
  EXPECT_EQ(result.status, GetParam().status) << result.err;
  // Searched in both streams because --help writes to standard output and the errors go to
  // standard error.
  EXPECT_NE((result.err + result.out).find(GetParam().message), std::string::npos)
      << result.err << result.out;
}

// The program as the build leaves it keeps its symbol table: packing says to strip it
// (lintian refuses a Debian package of it); the stripped one packs without a word.
TEST(PackedElf, UnstrippedProgramIsWarnedAbout) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  // -o writes elsewhere, so the build's own program is read but not changed. The warning still
  // leaves status 0.
  const RunResult result =
      RunPack({"-o", (temp.path() / "packed").string(), LAUNCHER_PROGRAM, (temp.path() / "config").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("launcher-pack: warning: the program is not stripped"), std::string::npos) << result.err;
}

// strip rewrites a program without what follows its image: the package is gone, and
// --print says so.
TEST(PackedElf, StrippedAfterPackingHasNoPackage) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  const fs::path packed = temp.path() / "packed";
  const fs::path stripped = temp.path() / "stripped";
  ASSERT_EQ(RunPack({"-o", packed.string(), LAUNCHER_PROGRAM, (temp.path() / "config").string()}).status, 0);
  // Before stripping, the packed file prints successfully, so the later failure comes from strip
  // alone.
  ASSERT_EQ(RunPack({"--print", packed.string()}).status, 0);
  const std::string command = "strip -o '" + stripped.string() + "' '" + packed.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RunResult print = RunPack({"--print", stripped.string()});
  // The stripped copy has no package, so --print fails with status 1 and advises stripping before
  // packing.
  EXPECT_EQ(print.status, 1);
  EXPECT_NE(print.err.find("stripped: no package"), std::string::npos) << print.err;
  EXPECT_NE(print.err.find("strip before packing"), std::string::npos) << print.err;
}

// The suite instance is named Uses, and each case takes the name from its CommandCase.
INSTANTIATE_TEST_SUITE_P(
    Uses, CommandLineTest,
    testing::Values(
        CommandCase{
            "Help", {"--help"}, 0, "Usage: launcher-pack [--replace] [-o OUTPUT] EXECUTABLE CONFIG_DIR"},
        CommandCase{"NoArguments", {}, 2, "EXECUTABLE and CONFIG_DIR are needed"},
        CommandCase{"OneOperand", {"EXE"}, 2, "EXECUTABLE and CONFIG_DIR are needed"},
        CommandCase{"ThreeOperands", {"EXE", "DIR", "DIR"}, 2, "too many arguments"},
        CommandCase{"UnknownOption", {"--force", "EXE", "DIR"}, 2, "unknown option --force"},
        CommandCase{"OutputWithoutName", {"EXE", "DIR", "-o"}, 2, "option -o needs a file name"},
        CommandCase{"PrintWithoutFile", {"--print"}, 2, "--print needs exactly one FILE"},
        CommandCase{"PrintWithReplace", {"--print", "--replace", "EXE"}, 2, "--print takes no other option"},
        CommandCase{"ExecutableMissing", {"NONE", "DIR"}, 1, "none: cannot read the file"},
        CommandCase{"NotAnExecutable", {"TEXT", "DIR"}, 1, "not a Windows (PE) or Linux (ELF) executable"},
        CommandCase{"ConfigDirMissing", {"EXE", "NONE"}, 1, "none: not a directory"},
        CommandCase{"PrintUnpacked", {"--print", "EXE"}, 1, "Launcher.exe: no package"},
        // Only the Linux program starts here; a Windows one is named as such instead of failing silently.
        CommandCase{"RunWindowsProgram", {"run", "DIR", "EXE"}, 1, "Launcher.exe is a Windows program, which cannot run here"},
        CommandCase{"PrintMissing", {"--print", "NONE"}, 1, "none: cannot read the file"},
        CommandCase{"VerifyReleaseWithoutProduct", {"verify-release"}, 2, "verify-release needs exactly one PRODUCT"},
        CommandCase{"VerifyReleaseTwoProducts", {"verify-release", "EXE", "EXE"}, 2,
                    "verify-release needs exactly one PRODUCT"},
        CommandCase{"VerifyReleaseUnknownOption", {"verify-release", "EXE", "--replace"}, 2,
                    "unknown option --replace for verify-release"},
        CommandCase{"VerifyReleaseSourceWithoutValue", {"verify-release", "EXE", "--executable"}, 2,
                    "option --executable needs a file or an address"},
        CommandCase{"VerifyReleaseSourceTwice", {"verify-release", "EXE", "--signature", "TEXT", "--signature", "TEXT"},
                    2, "option --signature is given twice"},
        CommandCase{"VerifyReleaseUnpacked", {"verify-release", "EXE"}, 1, "Launcher.exe: no package"},
        CommandCase{"VerifyReleaseMissing", {"verify-release", "NONE"}, 1, "none: cannot read the file"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pack_test
