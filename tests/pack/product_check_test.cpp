// What launcher-pack refuses (nothing written) and what it only warns about (still packed).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

// One table row: the test's name, how the good product is changed, and what the tool's output must
// and must not contain. A case with empty expected and absent lists asserts only the exit status
// and the file comparison made by the test body.
struct ProductCase {
  // Becomes the test's name through the name generator passed to each INSTANTIATE_TEST_SUITE_P, so
  // it must be unique within its suite and hold only letters, digits and underscores, as
  // googletest requires of parameter names.
  const char* name;
  // Called once in SetUp, after the good product is written and before the program file exists, so
  // it can only edit files under the config directory. An ASSERT inside the lambda returns from
  // the lambda alone; the failure is still recorded.
  std::function<void(const fs::path& configDir)> spoil;
  // The match is by substring, so a text can be a fragment of a longer message, and two texts may
  // be found in the same line or in different lines.
  std::vector<std::string> expected;     // each must appear in one message
  // Checked against the whole of stderr, not just lines of the expected kind, so a text listed
  // here must not appear in a warning, an error or any other line.
  std::vector<std::string> absent = {};  // must not appear in any message
  // A plain function pointer rather than std::function so that the default of nullptr can be
  // tested directly in SetUp.
  Bytes (*program)() = nullptr;          // the program packed into; null: the Windows one
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }

// fs::remove returns false without throwing when the file does not exist, so a spoiler that
// removes an absent file leaves the product unchanged.
void Remove(const fs::path& path) { fs::remove(path); }

// UTF-8 of "你好": E4BD A0E5 A5BD, three characters when read as GBK.
const std::string kHelloUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";

// The product's Chinese text replaced by `text`, as an editor saving UTF-8 would write it.
void SaveChineseAs(const fs::path& d, const std::string& text) {
  // Read as bytes rather than text so that GBK bytes above 0x7F pass through unchanged into the
  // string.
  const Bytes gbk = ReadFile(d / "cg.txt");
  std::string content(gbk.begin(), gbk.end());
  // Each search starts again at the beginning, so the loop replaces every occurrence and ends once
  // no GBK copy of the Chinese text remains.
  for (std::size_t at; (at = content.find(kChineseGbk)) != std::string::npos;) {
    content.replace(at, kChineseGbk.size(), text);
  }
  // The result holds the same ASCII around the replaced text, so only the encoding of the Chinese
  // words differs from the good product.
  WriteText(d / "cg.txt", content);
}

// Keeps the picture's start, so that it still looks like a PNG.
void Truncate(const fs::path& path) {
  // Cuts the file to half its size, rounding down: a 1001-byte file keeps its first 500 bytes. The
  // signature and header chunk survive, so the file still starts like a PNG but its image data
  // ends early.
  Bytes bytes = ReadFile(path);
  bytes.resize(bytes.size() / 2);
  WriteFile(path, bytes);
}

// A whole-image RGB picture (colour type 2) without alpha, with `extra` chunks before the data.
Bytes RgbPng(std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& extra = {}) {
  // The extra chunks come first, so a chunk such as tRNS precedes IDAT, where the PNG format
  // requires ancillary chunks of that kind to be.
  std::vector<Bytes> chunks = extra;
  // Each row is one filter byte followed by three bytes per pixel, all zero (filter none, black).
  // For 420x240 that is 240 * (1 + 1260) = 302640 bytes before deflating.
  chunks.push_back(PngChunk("IDAT", Deflate(Bytes(height * (1 + width * 3), 0))));
  // Bit depth 8 and colour type 2 give three 8-bit samples per pixel and no alpha channel.
  return PngFile(PngHeader(width, height, 8, 2), chunks);
}

// The Linux program, stripped, and as built without stripping (its one section header
// becomes a symbol table).
Bytes StrippedLinuxProgram() { return ElfProgram({"libc.so.6"}); }
// The stripped program with one byte changed, so the two variants differ only in the type of their
// single section header.
Bytes UnstrippedLinuxProgram() {
  Bytes elf = StrippedLinuxProgram();
  // In a 64-bit ELF header the section header table's file offset (e_shoff) is the eight bytes at
  // 0x28, stored little-endian for these programs.
  std::uint64_t sections = 0;
  // Builds the offset from the most significant byte down: if the eight bytes read 00 01 00 00 00
  // 00 00 00, the loop yields 0x100. This relies on ElfProgram placing a section header table
  // inside the returned bytes, since operator[] checks no bounds.
  for (int i = 7; i >= 0; --i) sections = sections << 8 | elf[0x28 + static_cast<std::size_t>(i)];
  // The section type (sh_type) is the 32-bit field at offset 4 of a section header; setting its
  // low byte to 2 is enough here only because the rest of the field is already zero in the
  // stripped program.
  elf[sections + 4] = 2;  // SHT_SYMTAB
  return elf;
}

// A packing run over the good product with one thing changed.
class ProductCheckTest : public testing::TestWithParam<ProductCase> {
 protected:
  // The order matters: the product is written and spoiled first, then the program, and the
  // program's bytes are captured last so the tests can tell whether packing changed them.
  void SetUp() override {
    WriteGoodProduct(configDir_);
    // GetParam() returns the case for this run; spoil may remove, rename or add files as well as
    // edit cg.txt.
    GetParam().spoil(configDir_);
    // With no program in the case, the Windows program from MinimalPe is packed into, so every
    // case that leaves program unset tests the Windows path.
    WriteFile(executable_, GetParam().program != nullptr ? GetParam().program() : MinimalPe(false));
    // The snapshot the refusal test compares against to prove nothing was written, and the warning
    // test compares against to prove the program did change.
    before_ = ReadFile(executable_);
  }

  // The program to pack into comes first and the config directory second; both are passed as
  // absolute paths under the temporary directory.
  RunResult Pack() { return RunPack({executable_.string(), configDir_.string()}); }

  // Each expected text must be in a message of the given kind ("error" or "warning").
  void ExpectMessages(const RunResult& result, const std::string& kind) {
    // Only lines the tool marks with the given kind count as matches for the expected list, so an
    // expected error text found only in a warning line fails the check.
    std::vector<std::string> messages;
    std::istringstream lines(result.err);
    // stderr is split on newlines, so a message must keep its prefix and the expected text on the
    // same line to be matched.
    for (std::string line; std::getline(lines, line);) {
      // The prefix includes the tool name, the kind and a colon and space, e.g. "launcher-pack:
      // warning: ", so "warning" never matches an error line.
      if (line.starts_with("launcher-pack: " + kind + ": ")) messages.push_back(line);
    }
    // Each expected text is checked on its own: in ColourWrittenAsWebColour both the "is not a
    // colour" text and "write 7395583" must each appear in some error line.
    for (const std::string& text : GetParam().expected) {
      // On failure the report shows the missing text and the whole of stderr, which is where a
      // maintainer sees the message the tool actually printed.
      EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                              [&](const std::string& m) { return m.find(text) != std::string::npos; }))
          << "no " << kind << " with: " << text << "\n"
          << result.err;
    }
    // Absent texts are searched in the raw stderr, so they also catch output lines without the
    // launcher-pack prefix.
    for (const std::string& text : GetParam().absent) {
      // For example, UpdateKeyIsTheSecretKey lists part of the value here to check that the tool
      // names the key without repeating it.
      EXPECT_EQ(result.err.find(text), std::string::npos) << "unexpected: " << text << "\n" << result.err;
    }
  }

  // Declared before the two paths because members are initialised in declaration order; configDir_
  // and executable_ call temp_.path() while being built.
  TempDir temp_;
  // The product's config directory sits under a product directory, matching the "config/..." paths
  // the expected messages name.
  fs::path configDir_ = temp_.path() / "product" / "config";
  // Alone in its directory, which the refusal test's count of one entry relies on to detect a
  // temporary file left behind.
  fs::path executable_ = temp_.path() / "out" / "Launcher.exe";
  // Filled in SetUp; empty until then.
  Bytes before_;
};

using RefusalTest = ProductCheckTest;
using WarningTest = ProductCheckTest;

// A refusal must do three things at once: exit with status 1, name the cause in an error line, and
// leave the program file exactly as it was.
TEST_P(RefusalTest, RefusesNamingTheCauseAndWritesNothing) {
  const RunResult result = Pack();
  // Status 1 specifically, so a crash or another nonzero exit does not pass as a refusal.
  EXPECT_EQ(result.status, 1);
  ExpectMessages(result, "error");
  // Searched in the whole of stderr; the text may come on its own line or at the end of an error.
  EXPECT_NE(result.err.find("nothing was written"), std::string::npos);
  // A byte-for-byte comparison, so even a partial write or a changed timestamp section in the
  // program would fail here.
  EXPECT_EQ(ReadFile(executable_), before_);
  // No temporary file left behind either.
  EXPECT_EQ(std::distance(fs::directory_iterator(executable_.parent_path()), fs::directory_iterator()), 1);
}

// 128 single-byte characters, so its byte length and character count agree in the expected
// message.
const std::string kTooLong128(128, 'a');  // one byte more than a 128-byte field holds

// Cases that must be refused because the product is wrong; the name generator turns each case's
// name into the test name, e.g. Products/RefusalTest.NoLogo.
INSTANTIATE_TEST_SUITE_P(
    Products, RefusalTest,
    testing::Values(
        ProductCase{"SavedAsUtf16BigEndianWithoutMark",
                    [](const fs::path& d) {
                      // The good product's cg.txt is GBK, so this starts from its real bytes.
                      const Bytes gbk = ReadFile(d / "cg.txt");
                      // Built without a byte-order mark, so the tool has to recognise the encoding
                      // from the byte pattern alone.
                      Bytes utf16;
                      // Puts a zero byte before every byte, which is big-endian UTF-16 for ASCII;
                      // the GBK pairs are split the same way. The absent "NUL byte" checks that
                      // the tool names the encoding instead of reporting the first zero byte.
                      for (const std::uint8_t byte : gbk) utf16.insert(utf16.end(), {0, byte});
                      // Written with WriteFile, not WriteText, since the content is raw bytes full
                      // of zeros.
                      WriteFile(d / "cg.txt", utf16);
                    },
                    {"config/cg.txt: the file is saved as UTF-16 (big-endian)"},
                    {"NUL byte"}},
        ProductCase{
            "ButtonFramesOutsideSheet",
            [](const fs::path& d) {
              // The only change is interval from 0 to 1 on the gamePic9 piece; the expected
              // message gives the sheet as 72x24, and the spacing pushes the three frames beyond
              // it.
              EditConfig(d, "x=64\r\ny=0\r\nwidth=8\r\nheight=8\r\ninterval=0",
                         "x=64\r\ny=0\r\nwidth=8\r\nheight=8\r\ninterval=1");
            },
            {"config/cg.txt [gamePic9]: the button's three frames reach outside config/style.png (72x24)"}},
        ProductCase{"EmptyGameHeaderInTheLauncherFlow",
                    [](const fs::path& d) { EditConfig(d, "gameheader=client://loadgame|", "gameheader="); },
                    {"config/cg.txt [global] gameheader: empty, so every address starts the game"}},
        // Colours are decimal 0x00BBGGRR; what a web page or a paint program writes is refused with
        // the number to write instead.
        ProductCase{"ColourWrittenAsWebColour",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=#FFD870"); },
                    {"config/cg.txt [global] titleColor: \"#FFD870\" is not a colour", "write 7395583"}},
        ProductCase{"ColourWrittenInHexadecimal",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nloginCenterColor=0xFFD870"); },
                    {"[global] loginCenterColor: \"0xFFD870\" is not a colour",
                     "bytes read 0x00BBGGRR (blue, green, red",
                     "reads two ways: as a web colour RRGGBB (red 255, green 216, blue 112) write 7395583",
                     "as BBGGRR (red 112, green 216, blue 255) write 16767088"}},
        ProductCase{"ColourWrittenInHexadecimalWithoutPrefix",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=FFD870"); },
                    {"[global] titleColor: \"FFD870\" is not a colour", "web colour RRGGBB", "write 7395583",
                     "as BBGGRR", "write 16767088"}},
        ProductCase{"ColourWrittenAsName",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=gold"); },
                    {"[global] titleColor: \"gold\" is not a colour", "from 0 to 16777215"}},
        ProductCase{"ColourWrittenAsRgbTriple",
                    [](const fs::path& d) { EditConfig(d, "tips=", "color=255,216,112\r\ntips="); },
                    {"[gamebutton1] color: \"255,216,112\" is not a colour", "write 7395583"}},
        ProductCase{"ColourNegative",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=-5"); },
                    {"[global] titleColor: \"-5\" is not a colour"}},
        ProductCase{"ColourBeyondWhite",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\ntitleColor=16777216"); },
                    {"[global] titleColor: \"16777216\" is larger than a colour may be"}},
        ProductCase{"PortNotANumber",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nport=http"); },
                    {"[global] port: \"http\" is not a port; write a decimal number from 1 to 65535"}},
        ProductCase{"PortBeyondRange",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nport=65536"); },
                    {"[global] port: \"65536\" is not a port"}},
        ProductCase{"PortZero",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nport=0"); },
                    {"[global] port: \"0\" is not a port"}},
        // server is a host: the program adds ":" and port after it, then the paths.
        ProductCase{"ServerWithPort",
                    [](const fs::path& d) {
                      // version and versionUrl are added too, so the tool can build the address
                      // the program would ask for and show it: the host with the port inside it,
                      // then ":80" and the path.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=127.0.0.1:18091\r\nversion=1.30\r\n"
                                                   "versionUrl=/version.txt");
                    },
                    {"config/cg.txt [global] server: \"127.0.0.1:18091\" holds a port",
                     "asks for http://127.0.0.1:18091:80/version.txt", "write server=127.0.0.1 and port=18091"}},
        ProductCase{"ServerWithPath",
                    [](const fs::path& d) {
                      // A scheme and a path on the host; the expected message tells the user to
                      // move "/game" into versionUrl and exeUrl instead.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=https://updates.example.com/game\r\n"
                                                   "version=1.30");
                    },
                    {"config/cg.txt [global] server: \"https://updates.example.com/game\" holds a path",
                     "write server=https://updates.example.com and put \"/game\" at the start of versionUrl and exeUrl"}},
        ProductCase{"ServerWithPortAndPath",
                    [](const fs::path& d) {
                      // Both a port and a path; the expected text checks that the advice names
                      // both the port and the move of the path.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=http://example.com:8080/up\r\nversion=1.30");
                    },
                    {"[global] server: \"http://example.com:8080/up\" holds a port",
                     "write server=http://example.com and port=8080, and put the path at the start"}},
        // The secret key file's second line: named for what it is, never repeated.
        ProductCase{"UpdateKeyIsTheSecretKey",
                    [](const fs::path& d) {
                      // The value is treated as opaque; the absent list checks that no part of it
                      // reaches stderr, which the message's "not shown here" promises.
                      EditConfig(d, "linkCount=2",
                                 "linkCount=2\r\nupdateKey=RWRTY0IyQmFkU2VjcmV0S2V5Rm9yVGhlVGVzdA");
                    },
                    {"[global] updateKey: this is a minisign secret key (not shown here)",
                     "use the public key's second line"},
                    {"QmFkU2VjcmV0S2V5Rm9yVGhlVGVzdA"}},
        ProductCase{"UpdateKeyIsTheSecretKeyComment",
                    [](const fs::path& d) {
                      // A value that is the comment line of a secret key file is refused with the
                      // same message as the key line itself.
                      EditConfig(d, "linkCount=2",
                                 "linkCount=2\r\nupdateKey=untrusted comment: minisign encrypted secret key");
                    },
                    {"[global] updateKey: this is a minisign secret key"}},
        ProductCase{"UpdateKeyNotAMinisignKey",
                    [](const fs::path& d) {
                      // A comment line of a public key file is still not a key, and here the tool
                      // does quote the value back because it is no secret.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nupdateKey=untrusted comment: minisign public key");
                    },
                    {"[global] updateKey: \"untrusted comment: minisign public key\" is not a minisign public key"}},
        ProductCase{"VersionLeadingZeroMinor",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=1.030"); },
                    {"[global] version: \"1.030\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionLeadingZeroMajor",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=01.30"); },
                    {"[global] version: \"01.30\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionSigned",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=+1.30"); },
                    {"[global] version: \"+1.30\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionWithSuffix",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=1.2-beta"); },
                    {"[global] version: \"1.2-beta\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionWithLetterPrefix",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=v1.2"); },
                    {"[global] version: \"v1.2\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionThreeNumbers",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=1.2.3"); },
                    {"[global] version: \"1.2.3\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionOneNumber",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion=2"); },
                    {"[global] version: \"2\" is not a version the update can compare", "such as 1.30"}},
        ProductCase{"VersionEmpty",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nversion="); },
                    {"[global] version: empty; write the product's version as two whole numbers"}},
        ProductCase{"VersionMissingWithAnUpdateServer",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=updates.example.com"); },
                    {"[global] version: missing, and the update compares it with the server's"}},
        ProductCase{"SameKeyBoundTwice",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=9\r\nshortCut=11"); },
                    {"[menu1] shortCut: F11 is already bound by [gamebutton1]"}},
        ProductCase{"ButtonOutsideTheFace",
                    [](const fs::path& d) { EditConfig(d, "x=400\r\ny=5", "x=410\r\ny=5"); },
                    {"[link2]: the button at x 410, y 5 of 12x10 does not lie on the launcher's face "
                     "(config/main1.png, 420x240)"}},
        ProductCase{"PageAreaWithoutSize",
                    [](const fs::path& d) { EditConfig(d, "width=300\r\nheight=200\r\n", ""); },
                    {"[link1]: the page area at x 10, y 20 of 0x0 does not lie on the launcher's face",
                     "give the page area a width and a height"}},
        ProductCase{"PageAreaOutsideTheFace",
                    [](const fs::path& d) { EditConfig(d, "width=300\r\nheight=200", "width=300\r\nheight=230"); },
                    {"[link1]: the page area at x 10, y 20 of 300x230 does not lie on the launcher's face"}},
        ProductCase{
            "NoConfigText", [](const fs::path& d) { Remove(d / "cg.txt"); }, {"config/cg.txt: missing"}},
        ProductCase{"ByteOrderMark",
                    [](const fs::path& d) { EditConfig(d, "[global]", "\xEF\xBB\xBF[global]"); },
                    {"config/cg.txt line 1: a UTF-8 byte-order mark comes before [global]"},
                    {"[global] linkCount"}},
        ProductCase{"NotGbk",
                    [](const fs::path& d) { EditConfig(d, "closeMsg=", "closeMsg=\xFF"); },
                    {"config/cg.txt line 5: byte 0xFF is not GBK text"}},
        ProductCase{"NoLinks",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=0"); },
                    {"config/cg.txt [global] linkCount: \"0\"; it must be at least 1"}},
        ProductCase{"LinkCountMissing",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", ""); },
                    {"config/cg.txt [global] linkCount: missing"}},
        ProductCase{"NoLauncherFace",
                    [](const fs::path& d) { Remove(d / "main1.png"); },
                    {"config/main1.png: missing"}},
        ProductCase{"LauncherFaceInWrongCase",
                    [](const fs::path& d) { fs::rename(d / "main1.png", d / "Main1.png"); },
                    {"config/main1.png: missing", "there is config/Main1.png"}},
        // The face's shape is its alpha channel.
        ProductCase{"LauncherFaceWithoutAlpha",
                    [](const fs::path& d) { WriteFile(d / "main1.png", RgbPng(420, 240)); },
                    {"config/main1.png: the picture has no alpha channel, so the launcher shows as an opaque "
                     "rectangle"}},
        ProductCase{"ButtonPictureIsAJpeg",
                    [](const fs::path& d) {
                      // Only the leading bytes of a JPEG file, with the .png name; the expected
                      // message shows the tool naming the format from the start of the file
                      // instead of just reporting a missing PNG signature.
                      WriteFile(d / "2_n.png", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0});
                    },
                    {"config/2_n.png: not a decodable PNG picture: no PNG signature: the file is a JPEG picture "
                     "named .png; save it as PNG"}},
        ProductCase{"LogoIsAWebP",
                    [](const fs::path& d) { WriteText(d / "logo.png", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)); },
                    {"config/logo.png: not a decodable PNG picture: no PNG signature: the file is a WebP picture"}},
        ProductCase{"LauncherFaceDamaged",
                    [](const fs::path& d) { Truncate(d / "main1.png"); },
                    {"config/main1.png: not a decodable PNG picture"}},
        // Link 1 is a page area: it needs no pictures, link 2 (a button) does.
        ProductCase{"ButtonWithoutPressedPicture",
                    [](const fs::path& d) { Remove(d / "2_d.png"); },
                    {"config/2_d.png: missing ([link2] is a close button"},
                    {"1_n.png", "1_d.png", "2_n.png"}},
        ProductCase{"ButtonPictureDamaged",
                    [](const fs::path& d) { Truncate(d / "2_n.png"); },
                    {"config/2_n.png: not a decodable PNG picture"}},
        ProductCase{
            "NoSkinSheet", [](const fs::path& d) { Remove(d / "style.png"); }, {"config/style.png: missing"}},
        ProductCase{
            "NoLogo", [](const fs::path& d) { Remove(d / "logo.png"); }, {"config/logo.png: missing"}},
        ProductCase{"EdgeImageBeyondPictures",
                    [](const fs::path& d) { EditConfig(d, "edgeImage3=3", "edgeImage3=10"); },
                    {"config/cg.txt [global] edgeImage3: picture 10 does not exist (picCount is 9)"}},
        ProductCase{"EdgeImageDefaultBeyondPictures",
                    [](const fs::path& d) {
                      // Removes the whole line with its line ending, so edgeImage8 falls back to
                      // its default of 9 and no empty line is left behind.
                      EditConfig(d, "edgeImage8=8\r\n", "");
                      // Run second: with picCount lowered to 8 the default picture 9 no longer
                      // exists, which is the case the message calls "defaults to 9".
                      EditConfig(d, "picCount=9", "picCount=8");
                    },
                    {"config/cg.txt [global] edgeImage8: picture 9 does not exist", "defaults to 9"}},
        ProductCase{"GameButtonPictureBeyondPictures",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=10"); },
                    {"config/cg.txt [gamebutton1] image: picture 10 does not exist"}},
        ProductCase{"TitleTooLong",
                    [](const fs::path& d) {
                      // Matches the global title, which starts with the GBK Chinese text, rather
                      // than the game button's "title=X".
                      EditConfig(d, "title=" + kChineseGbk + " Game", "title=" + kTooLong128);
                    },
                    {"config/cg.txt [global] title: the value is 128 bytes long; at most 127 bytes fit"}},
        // Game-button texts may fill their field: 32 bytes fit, 33 do not.
        ProductCase{"GameButtonTitleTooLong",
                    [](const fs::path& d) { EditConfig(d, "title=X", "title=" + std::string(33, 'x')); },
                    {"config/cg.txt [gamebutton1] title: the value is 33 bytes long; at most 32 bytes fit"}},
        // The product's icon: square, at least 256 px, decodable.
        ProductCase{"IconNotSquare",
                    [](const fs::path& d) { WriteFile(d / "icon.png", RgbaPng(256, 300)); },
                    {"config/icon.png: 256x300; the product's icon must be square"}},
        ProductCase{"IconTooSmall",
                    [](const fs::path& d) { WriteFile(d / "icon.png", RgbaPng(255, 255)); },
                    {"config/icon.png: 255x255; the product's icon must be at least 256 pixels a side"}},
        ProductCase{"IconDamaged",
                    [](const fs::path& d) {
                      // A valid square icon of the smallest allowed size, so neither the square
                      // nor the size check is what fails.
                      WriteFile(d / "icon.png", RgbaPng(256, 256));
                      // Halving keeps the header with its 256x256 size, so only decoding can fail
                      // and the message must say so.
                      Truncate(d / "icon.png");
                    },
                    {"config/icon.png: cannot be decoded"}}),
    [](const testing::TestParamInfo<ProductCase>& info) { return std::string(info.param.name); });

// Hard inputs: each refused quickly, naming what the program would do with it, without
// reading more than the limits allow.
INSTANTIATE_TEST_SUITE_P(
    HardInputs, RefusalTest,
    testing::Values(
        ProductCase{"LinkCountAtTopOf32Bits",
                    [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2147483647"); },
                    {"config/cg.txt [global] linkCount: \"2147483647\"; a product may have at most 1000 records"}},
        ProductCase{"MenuCountAtTopOf32Bits",
                    [](const fs::path& d) { EditConfig(d, "menuCount=1", "menuCount=2147483647"); },
                    {"config/cg.txt [global] menuCount: \"2147483647\"; a product may have at most 1000"}},
        ProductCase{"PicCountJustBeyondTheLimit",
                    [](const fs::path& d) { EditConfig(d, "picCount=9", "picCount=1001"); },
                    {"config/cg.txt [global] picCount: \"1001\"; a product may have at most 1000"}},
        ProductCase{"GameButtonCountBeyond32Bits",
                    [](const fs::path& d) { EditConfig(d, "gameButtonCount=1", "gameButtonCount=99999999999"); },
                    {"config/cg.txt [global] gameButtonCount: \"99999999999\"; a product may have at most 1000"}},
        ProductCase{"ConfigTextBeyondItsLimit",
                    [](const fs::path& d) {
                      // 2u << 20 is 2097152 bytes of comment text, which with the rest of cg.txt
                      // passes the 2 MiB limit; only the leading "20" of the byte count is checked
                      // because the exact total depends on the good product's text.
                      EditConfig(d, "[link1]", "; " + std::string(2u << 20, 'c') + "\r\n[link1]");
                    },
                    {"config/cg.txt: 20", "bytes; the program reads at most 2 MiB of configuration"}},
        ProductCase{"FileBeyondTheEntryLimit",
                    [](const fs::path& d) { WriteFile(d / "movie.bin", Bytes((64u << 20) + 1, 0)); },
                    {"movie.bin: 67108865 bytes; at most 64 MiB are taken"}},
        ProductCase{"FifoInTheProduct",
                    [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0); },
                    {"pipe: not a regular file"}},
        ProductCase{"PictureWiderThanCairoTakes",
                    [](const fs::path& d) { WriteFile(d / "main1.png", RgbaPng(40000, 1)); },
                    {"config/main1.png: not a decodable PNG picture: the picture is larger than a skin may be "
                     "(40000x1; at most 16384 a side and 16777216 pixels)"}},
        ProductCase{"PictureOfMorePixelsThanASkin",
                    [](const fs::path& d) { WriteFile(d / "style.png",
                                PngFile(PngHeader(5000, 5000, 8, 6), {PngChunk("IDAT", Deflate(Bytes(64, 0)))})); },
                    {"config/style.png: not a decodable PNG picture: the picture is larger than a skin may be"}},
        ProductCase{"PieceLargerThanAnyPicture",
                    [](const fs::path& d) {
                      // A width of 100000 is above the 16384 pixels a side that the picture size
                      // case shows as the limit, so the piece is refused before any picture is
                      // compared with it.
                      EditConfig(d, "x=64\r\ny=0\r\nwidth=8\r\nheight=8", "x=64\r\ny=0\r\nwidth=100000\r\nheight=8");
                    },
                    {"config/cg.txt [gamePic9]: a piece of 100000x8 is larger than a skin picture may be"}},
        ProductCase{"NulByte",
                    [](const fs::path& d) { EditConfig(d, "closeMsg=", std::string("closeMsg=a\0b", 12)); },
                    {"config/cg.txt line 5: a NUL byte (file offset", "the program reads nothing after it"}},
        ProductCase{"GbkPairNotAssigned",
                    [](const fs::path& d) { EditConfig(d, "closeMsg=", "closeMsg=\xA2\xA0"); },
                    {"config/cg.txt line 5: bytes 0xA2 0xA0 are no character of the GBK code page (936)"}},
        ProductCase{"GbkPairsInUserDefinedArea",
                    [](const fs::path& d) {
                      EditConfig(d, "closeMsg=", "closeMsg=\xAA\xA1");
                      // Anchoring on the section header edits the menu's title and not the other
                      // title lines. The second pair is only counted: the message says "1 more"
                      // and gives the line of the next.
                      EditConfig(d, "[menu1]\r\ntitle=", "[menu1]\r\ntitle=\xFE\xFE");
                    },
                    {"config/cg.txt line 5: bytes 0xAA 0xA1 are no character", "(1 more such pairs, the next on line"}},
        // "中文" in UTF-8 holds a byte pair that GBK leaves unassigned.
        ProductCase{"TextSavedAsUtf8WithUnassignedPairs", [](const fs::path& d) { SaveChineseAs(d, kChineseUtf8); },
                    {"config/cg.txt line 2: bytes 0xAD 0xE6 are no character of the GBK code page (936)",
                     "(the file looks saved as UTF-8)"}},
        ProductCase{"SectionHeaderWithoutBracket",
                    [](const fs::path& d) { EditConfig(d, "[link2]", "[link2"); },
                    {"config/cg.txt line 25: the section header [link2 has no \"]\"; the program files the keys "
                     "below it, up to the next header, under a section it never reads"}}),
    [](const testing::TestParamInfo<ProductCase>& info) { return std::string(info.param.name); });

// A warning must not stop packing: exit status 0, the warning text in a warning line, and the
// program rewritten.
TEST_P(WarningTest, WarnsAndStillPacks) {
  const RunResult result = Pack();
  // stderr is printed on failure, since a nonzero status here is usually an error that should have
  // been a warning.
  EXPECT_EQ(result.status, 0) << result.err;
  // The same ExpectMessages as the refusal test, so expected texts must be in lines marked
  // warning; a case with an empty expected list checks only status and output.
  ExpectMessages(result, "warning");
  // Proves the product was actually packed into the program, since SetUp's snapshot was taken
  // before the run.
  EXPECT_NE(ReadFile(executable_), before_);
}

// Shares the Products prefix with the refusal cases; the suites differ in name, so the full test
// names stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Products, WarningTest,
    testing::Values(
        ProductCase{"FunctionKeyBeyondF12",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=9\r\nshortCut=13"); },
                    {"[gamebutton1] shortCut: 13 is no function key; write 1 to 12 for F1 to F12, or 0 for none"}},
        ProductCase{"FunctionKeyF10",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=9\r\nshortCut=10"); },
                    {"[gamebutton1] shortCut: F10 never reaches the game window"}},
        ProductCase{"UnknownGameButtonType",
                    [](const fs::path& d) { EditConfig(d, "type=5\r\nimage=9", "type=9\r\nimage=9"); },
                    {"[gamebutton1] type: 9 is no game button"}},
        ProductCase{"UnknownMenuType",
                    [](const fs::path& d) { EditConfig(d, "type=3\r\nshortCut=11", "type=7\r\nshortCut=11"); },
                    {"[menu1] type: 7 is no menu entry"}},
        ProductCase{"PressedPictureOfAnotherSize",
                    [](const fs::path& d) { WriteFile(d / "2_d.png", RgbaPng(14, 10)); },
                    {"config/2_d.png: 14x10, but config/2_n.png is 12x10"}},
        ProductCase{"ButtonSizeOtherThanItsPicture",
                    [](const fs::path& d) { EditConfig(d, "x=400\r\ny=5", "x=400\r\ny=5\r\nwidth=20\r\nheight=10"); },
                    {"[link2]: width and height say 20x10, but a button takes the size of its picture "
                     "config/2_n.png (12x10)"}},
        ProductCase{
            "MisspeltKey",
            [](const fs::path& d) { EditConfig(d, "linkCount=2", "linkCount=2\r\nnotifyTitle=tray"); },
            {"config/cg.txt [global] notifyTitle: the program never reads this key (did you mean "
             "notityTitle?)"}},
        ProductCase{"SectionBeyondCount",
                    [](const fs::path& d) { EditConfig(d, "[menu1]", "[link3]\r\ntype=1\r\n[menu1]"); },
                    {"config/cg.txt [link3]: beyond linkCount (2)"},
                    {"3_n.png"}},
        ProductCase{"SectionWithinCountMissing",
                    [](const fs::path& d) { EditConfig(d, "menuCount=1", "menuCount=2"); },
                    {"config/cg.txt [global] menuCount is 2, but [menu2] does not exist"}},
        ProductCase{"UnknownSection",
                    [](const fs::path& d) { EditConfig(d, "[link1]", "[extra]\r\nx=1\r\n[link1]"); },
                    {"config/cg.txt [extra]: the program never reads this section"}},
        ProductCase{"FileNeverRead",
                    [](const fs::path& d) { WriteText(d / "notes" / "readme.txt", "x"); },
                    {"config/notes/readme.txt: the program never reads this file"}},
        ProductCase{"PictureOfPageArea",
                    [](const fs::path& d) { WriteFile(d / "1_n.png", RgbaPng(2, 2)); },
                    {"config/1_n.png: the program never reads this file"}},
        // "你好" in UTF-8 reads as three GBK characters, so only a warning can say so.
        ProductCase{"TextSavedAsUtf8", [](const fs::path& d) { SaveChineseAs(d, kHelloUtf8); },
                    {"config/cg.txt: the text reads as UTF-8 too"}},
        // The game window opens directly: the launcher and its button pictures are never used.
        ProductCase{"DirectGameFlowReadsNoButtonPictures",
                    [](const fs::path& d) {
                      // firstUrl makes the game window open at start, so the launcher face and its
                      // buttons are never shown.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nfirstUrl=http://127.0.0.1/game");
                      // Removing the pressed picture is refused in ButtonWithoutPressedPicture;
                      // here it only adds to the warning, which names 2_n.png as unread. The
                      // absent text checks that no separate per-file line is printed for it.
                      Remove(d / "2_d.png");
                    },
                    {"config/cg.txt [global] firstUrl is set, so the game window opens at start and the launcher "
                     "with its buttons is never shown: the program never reads the button pictures config/2_n.png"},
                    {"2_n.png: the program never reads this file"}},
        // Many button pictures: one line naming firstUrl, not one line each.
        ProductCase{"DirectGameFlowManyButtonPictures",
                    [](const fs::path& d) {
                      // The same direct flow, with five more button pictures added to the good
                      // product's two.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nfirstUrl=http://127.0.0.1/game");
                      // Seven pictures in all. Sorted by byte value "10_n.png" comes before
                      // "1_d.png" because '0' (0x30) is below '_' (0x5F), so the message names
                      // 10_n, 1_d and 1_n and counts 7 - 3 = 4 more.
                      for (const char* name : {"1_n.png", "1_d.png", "3_n.png", "3_d.png", "10_n.png"}) {
                        // Tiny valid pictures, so the only thing reported about them is that they
                        // are never read.
                        WriteFile(d / name, RgbaPng(2, 2));
                      }
                    },
                    {"config/10_n.png, config/1_d.png, config/1_n.png and 4 more; leave them out"},
                    {"the program never reads this file"}},
        ProductCase{"TrailingBlankDropped",
                    [](const fs::path& d) { EditConfig(d, "title=X", "title=Version "); },
                    {"config/cg.txt line 102: [gamebutton1] title: the blank at the end of \"Version \" is dropped "
                     "when the program reads it (it reads \"Version\")"}},
        ProductCase{"FileAddressInPageArea",
                    [](const fs::path& d) {
                      // A file URL, not a web address, so a page area pointing at it would look
                      // for the page on the player's own disk.
                      EditConfig(d, "url=http://127.0.0.1/start.html", "url=file:///C:/Games/start.html");
                    },
                    {"config/cg.txt [link1] url: \"file:///C:/Games/start.html\" is a file on the player's own disk",
                     "serve the page from a web server"}},
        ProductCase{"UnstrippedLinuxProgram", [](const fs::path&) {},
                    {"the program is not stripped (it carries its symbol table): a Debian package of it fails lintian",
                     "strip the program before packing"},
                    {},
                    UnstrippedLinuxProgram},
        ProductCase{"LinuxProgramUpdatesWithoutKey",
                    [](const fs::path& d) {
                      // A Linux program with an update server and a version but no updateKey; the
                      // absent "not stripped" confirms the stripped variant draws no strip
                      // warning.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=updates.example.com\r\nversion=1.30");
                    },
                    {"config/cg.txt [global] updateKey: empty, but server is set: the Linux program accepts only "
                     "updates signed with this key, so it never updates"},
                    {"not stripped"},
                    StrippedLinuxProgram},
        // Accepted without a word: the Windows program checks its updates' signer instead of a key;
        // a face whose transparency is a tRNS chunk has alpha.
        ProductCase{"WindowsProgramUpdatesWithoutKey",
                    [](const fs::path& d) {
                      // The same settings as the Linux case, packed into the Windows program: no
                      // line may mention updateKey or server, and the empty expected list asks for
                      // no warning.
                      EditConfig(d, "linkCount=2", "linkCount=2\r\nserver=updates.example.com\r\nversion=1.30");
                    },
                    {},
                    {"updateKey", "server"}},
        ProductCase{"LauncherFaceWithTransparentColour",
                    [](const fs::path& d) {
                      // For colour type 2 a tRNS chunk holds one 16-bit value for each of the
                      // three samples, six bytes in all; all zero marks black as transparent. The
                      // absent text checks that main1.png is not called alpha-less.
                      WriteFile(d / "main1.png", RgbPng(420, 240, {PngChunk("tRNS", Bytes(6, 0))}));
                    },
                    {},
                    {"main1.png"}},
        // Picture 0 makes no button; with a key it is a key-only command and packs without a word.
        ProductCase{"GameButtonWithoutPictureOrKey",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=0"); },
                    {"config/cg.txt [gamebutton1]: image 0 shows no button, and the record binds no key either"}},
        ProductCase{"PageAreaWithoutWebAddress",
                    [](const fs::path& d) {
                      EditConfig(d, "url=http://127.0.0.1/start.html", "url=C:\\Games\\start.html");
                    },
                    {"config/cg.txt [link1] url: \"C:\\Games\\start.html\" is not a web address"}},
        ProductCase{"KeyOnlyGameButton",
                    [](const fs::path& d) { EditConfig(d, "image=9", "image=0\r\nshortCut=2"); },
                    {},
                    {"gamebutton1"}},
        ProductCase{"PictureWithDataLeftOver",
                    [](const fs::path& d) {
                      // Each row is one filter byte plus 3 pixels of 4 bytes, 13 bytes; three rows
                      // make 39, and the extra byte gives 40.
                      Bytes raw(3 * (1 + 12) + 1, 0);  // one byte more than three rows of 3 RGBA pixels
                      // Colour type 6 is RGBA at 8 bits, matching the 4 bytes per pixel above; the
                      // picture still decodes, and libpng's complaint about the extra byte is
                      // passed on as a warning.
                      WriteFile(d / "logo.png", PngFile(PngHeader(3, 3, 8, 6), {PngChunk("IDAT", Deflate(raw))}));
                    },
                    {"config/logo.png: decodes, but libpng says: IDAT: Too much image data"}}),
    [](const testing::TestParamInfo<ProductCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pack_test
