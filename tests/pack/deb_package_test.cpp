// launcher-pack deb: the libraries a program loads, the packages that ship them, and the
// Debian package itself as dpkg-deb and desktop-file-validate read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "tests/pack/pack_fixture.h"
#include "tools/pack/deb_relations.h"
#include "tools/pack/elf_needs.h"

namespace pack_test {
namespace {

// The status stays -1 when the pipe cannot be opened. Otherwise it is pclose's wait status, which
// is 0 only for a command that exited with 0.
struct CommandResult {
  int status = -1;
  std::string output;
};

// Wraps text in single quotes for the shell, turning each quote inside into '\'' (close, escaped
// quote, reopen): it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // Standard error is merged into the output so that a failing command's message reaches the
  // assertion messages.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  result.status = pclose(pipe);
  return result;
}

// What the launcher loads on Debian 12 through its dynamic section; the web engine it
// opens itself.
const std::vector<std::string> kLauncherLibraries = {"libgtk-3.so.0", "libgdk-3.so.0",       "libcairo.so.2",
                                                     "libglib-2.0.so.0", "libgobject-2.0.so.0", "libcurl.so.4",
                                                     "libstdc++.so.6",  "libgcc_s.so.1",       "libc.so.6"};
// The engine is not in the program's dynamic section. The fixture's program names it separately,
// as a library opened at run time.
const std::string kEngine = "libwebkit2gtk-4.1.so.0";

// Takes the bytes by value, so the program it cuts short is a copy.
Bytes Truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(ElfNeeds, LibrariesAndMachineOfAProgram) {
  struct Case {
    const char* what;
    Bytes file;
    bool read;
    const char* architecture;
    std::vector<std::string> libraries;
  };
  const Case cases[] = {
      {"x86-64", ElfProgram({"libc.so.6", "libgtk-3.so.0"}), true, "amd64", {"libc.so.6", "libgtk-3.so.0"}},
      {"i386", ElfProgram({"libcurl.so.4"}, false, 3), true, "i386", {"libcurl.so.4"}},
      {"arm64", ElfProgram({}, true, 183), true, "arm64", {}},
      {"armhf", ElfProgram({"libc.so.6"}, false, 40), true, "armhf", {"libc.so.6"}},
      {"a 32-bit file claiming x86-64", ElfProgram({"libc.so.6"}, false, 62), false, "", {}},
      {"an unknown machine", ElfProgram({"libc.so.6"}, true, 0x1234), false, "", {}},
      {"a Windows program", MinimalPe(true), false, "", {}},
      {"a truncated program", Truncated(ElfProgram({"libc.so.6"}), 150), false, "", {}},
  };
  for (const Case& c : cases) {
    pack::ElfNeeds needs;
    std::string error;
    // Every refused file must come with an error message. For files that are read, the
    // architecture is compared in Debian's names and the libraries in the order given.
    EXPECT_EQ(pack::ReadElfNeeds(c.file, needs, error), c.read) << c.what << ": " << error;
    if (!c.read) {
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(needs.architecture, c.architecture) << c.what;
    EXPECT_EQ(needs.libraries, c.libraries) << c.what;
  }
}

TEST(ElfNeeds, AsReadelfReadsARealProgram) {
  pack::ElfNeeds needs;
  std::string error;
  ASSERT_TRUE(pack::ReadElfNeeds(ReadFile(LAUNCHER_PACK_BINARY), needs, error)) << error;
  // Checks ReadElfNeeds against readelf's reading of a program built by the real toolchain, not
  // only against the files ElfProgram makes.
  const CommandResult readelf = RunCommand(std::string("readelf -d ") + Quote(LAUNCHER_PACK_BINARY));
  ASSERT_EQ(readelf.status, 0) << readelf.output;
  std::vector<std::string> expected;
  std::istringstream lines(readelf.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find("Shared library: [");
    // 17 is the length of "Shared library: [", so the name runs from there to the closing bracket.
    // The two vectors are compared in order.
    if (open != std::string::npos) expected.push_back(line.substr(open + 17, line.find(']', open) - open - 17));
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(needs.libraries, expected);
}

TEST(DebRelations, EveryLoadedLibraryBecomesADependency) {
  pack::DebRelations relations;
  std::string error;
  std::vector<std::string> libraries = kLauncherLibraries;
  libraries.push_back(kEngine);
  ASSERT_TRUE(pack::DebRelationsFor(libraries, relations, error)) << error;
  // There is one clause per library in the order given, with alternatives where a package goes by
  // two names. A Chinese font clause comes at the end, though no library in the list names it.
  EXPECT_EQ(relations.depends,
            "libgtk-3-0t64 | libgtk-3-0, libcairo2, libglib2.0-0t64 | libglib2.0-0, libcurl4t64 | libcurl4, "
            "libstdc++6, libgcc-s1, libc6, libwebkit2gtk-4.1-0, "
            "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk");
  EXPECT_EQ(relations.recommends, "libayatana-appindicator3-1");

  // A library no known package ships: refused by name rather than left out.
  EXPECT_FALSE(pack::DebRelationsFor({"libc.so.6", "libsodium.so.23"}, relations, error));
  EXPECT_NE(error.find("libsodium.so.23"), std::string::npos) << error;
}

// Builds a product and a program in a temporary directory, which the deb command packs into deb_.
// The refusal test calls SetUp again so that each case starts from an unchanged product.
class DebPackage : public testing::Test {
 public:  // the refusal cases change the product through these
  void SetUp() override {
    WriteGoodProduct(configDir_);
    // The product's configuration uses CRLF line ends, so edits must match the text including the
    // carriage return.
    EditConfig(configDir_, "[global]\r\n", "[global]\r\nversion=1.30\r\n");
    // The program needs the launcher's libraries and names the web engine as opened at run time,
    // so the package's dependencies must cover both.
    WriteFile(program_, ElfProgram(kLauncherLibraries, true, 62, {kEngine}));
  }

  RunResult Deb(const std::string& package = "mygame", const std::string& maintainer = "Game Maker <games@example.com>") {
    return RunPack({"deb", "-o", deb_.string(), "--package", package, "--maintainer", maintainer, program_.string(),
                    configDir_.string()});
  }

  std::string Field(const std::string& name) {
    const CommandResult field = RunCommand("dpkg-deb -f " + Quote(deb_.string()) + " " + name);
    EXPECT_EQ(field.status, 0) << field.output;
    // dpkg-deb -f prints the value followed by a newline, which is dropped here; an empty output
    // is answered as it is.
    return field.output.empty() ? field.output : field.output.substr(0, field.output.size() - 1);
  }

  // Unpacks the package with dpkg-deb; answers the root it went to.
  fs::path Extract() {
    const fs::path root = temp_.path() / "root";
    const CommandResult extracted = RunCommand("dpkg-deb -x " + Quote(deb_.string()) + " " + Quote(root.string()));
    EXPECT_EQ(extracted.status, 0) << extracted.output;
    return root;
  }

  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path program_ = temp_.path() / "launcher";
  fs::path deb_ = temp_.path() / "mygame.deb";
};

TEST(DebRelations, TheWebEngineWhenTheProgramOpensIt) {
  EXPECT_EQ(pack::LibrariesOpenedAtRunTime(ElfProgram({"libc.so.6"}, true, 62, {kEngine})),
            std::vector<std::string>{kEngine});
  EXPECT_EQ(pack::LibrariesOpenedAtRunTime(ElfProgram({"libc.so.6"})), std::vector<std::string>{});
  // Only the whole name counts.
  EXPECT_EQ(pack::LibrariesOpenedAtRunTime(ElfProgram({"libc.so.6"}, true, 62, {kEngine + ".1", "x" + kEngine})),
            std::vector<std::string>{});
}

TEST_F(DebPackage, ControlFieldsFromTheProductAndTheProgram) {
  const RunResult run = Deb();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Field("Package"), "mygame");
  // Version comes from the version line SetUp adds, and Architecture from the program's machine.
  EXPECT_EQ(Field("Version"), "1.30");
  EXPECT_EQ(Field("Architecture"), "amd64");
  EXPECT_EQ(Field("Maintainer"), "Game Maker <games@example.com>");
  pack::DebRelations relations;
  std::string error;
  // The expected Depends comes from DebRelationsFor itself, so this only checks that the package
  // carries it.
  std::vector<std::string> libraries = kLauncherLibraries;
  libraries.push_back(kEngine);
  ASSERT_TRUE(pack::DebRelationsFor(libraries, relations, error));
  EXPECT_EQ(Field("Depends"), relations.depends);
  EXPECT_NE(relations.depends.find("libwebkit2gtk-4.1-0"), std::string::npos);
  EXPECT_EQ(Field("Recommends"), "libayatana-appindicator3-1");
  // The title in the configuration is the GBK text followed by " Game". The description holds it
  // in UTF-8 and must start with it.
  EXPECT_EQ(Field("Description").find(kChineseUtf8 + " Game launcher\n"), 0u) << Field("Description");

  // The members in dpkg's order, with nothing after the last (binutils' ar reads it whole).
  const CommandResult members = RunCommand("ar t " + Quote(deb_.string()));
  EXPECT_EQ(members.status, 0) << members.output;
  EXPECT_EQ(members.output, "debian-binary\ncontrol.tar.gz\ndata.tar.gz\n");
  for (const char* member : {"control.tar.gz", "data.tar.gz"}) {
    // gzip -t checks that each member decompresses completely.
    const CommandResult whole = RunCommand("ar p " + Quote(deb_.string()) + " " + member + " | gzip -t");
    EXPECT_EQ(whole.status, 0) << member << ": " << whole.output;
  }

  // dpkg checks the whole archive when it lists it.
  const CommandResult listing = RunCommand("dpkg-deb -c " + Quote(deb_.string()));
  ASSERT_EQ(listing.status, 0) << listing.output;
  for (const char* path : {"./usr/bin/mygame", "./usr/lib/mygame/mygame", "./usr/share/applications/mygame.desktop",
                           "./usr/share/icons/hicolor/256x256/apps/mygame.png",
                           "./usr/share/doc/mygame/copyright", "./usr/share/doc/mygame/changelog.gz",
                           "./usr/share/man/man6/mygame.6.gz"}) {
    // The path is looked for between the blank before it and the line end, so only an entry with
    // exactly that path matches.
    EXPECT_NE(listing.output.find(std::string(" ") + path + "\n"), std::string::npos) << path << "\n" << listing.output;
  }
  // At least one entry must be owned by root and be executable by everyone.
  EXPECT_NE(listing.output.find("-rwxr-xr-x root/root"), std::string::npos) << listing.output;
}

TEST_F(DebPackage, HoldsThePackedProgramAMenuEntryAndTheIcon) {
  const Bytes icon = RgbaPng(256, 256);
  WriteFile(configDir_ / "icon.png", icon);
  ASSERT_EQ(Deb().status, 0);
  const fs::path root = Extract();

  // The program exactly as packing it alone gives it.
  const fs::path packed = temp_.path() / "packed";
  // Packing without the deb command writes the packed program to the -o path, and the package must
  // hold the same bytes.
  ASSERT_EQ(RunPack({"-o", packed.string(), program_.string(), configDir_.string()}).status, 0);
  EXPECT_EQ(ReadFile(root / "usr/lib/mygame/mygame"), ReadFile(packed));
  EXPECT_EQ(ReadFile(root / "usr/share/icons/hicolor/256x256/apps/mygame.png"), icon);

  const fs::path entry = root / "usr/share/applications/mygame.desktop";
  const CommandResult valid = RunCommand("desktop-file-validate " + Quote(entry.string()));
  EXPECT_EQ(valid.status, 0) << valid.output;
  // desktop-file-validate can print warnings and still exit with 0, so the empty output is checked
  // as well.
  EXPECT_EQ(valid.output, "");
  const Bytes text = ReadFile(entry);
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "[Desktop Entry]\nType=Application\nName=" + kChineseUtf8 +
                " Game\nExec=mygame\nIcon=mygame\nTerminal=false\nCategories=Game;\nKeywords=game;launcher;\n");
}

TEST_F(DebPackage, TheBuiltInIconWithoutTheProductsOwn) {
  ASSERT_EQ(Deb().status, 0);
  const Bytes icon = ReadFile(Extract() / "usr/share/icons/hicolor/256x256/apps/mygame.png");
  ASSERT_GT(icon.size(), 24u);
  // A PNG file starts with one byte before "PNG". Its header chunk holds width and height as
  // big-endian 32-bit numbers at bytes 16 to 23, here 256 and 256.
  EXPECT_EQ(Bytes(icon.begin() + 1, icon.begin() + 4), ToBytes("PNG"));
  EXPECT_EQ(Bytes(icon.begin() + 16, icon.begin() + 24), Bytes({0, 0, 1, 0, 0, 0, 1, 0}));  // 256 x 256
}

// The manual page as man shows it: the title as the product writes it, whatever roff would
// make of its backslashes, hyphens and a leading dot.
TEST_F(DebPackage, TheManualPageShowsTheTitleAsWritten) {
  // The title holds roff escapes, hyphens and quotes, and starts with a dot that would begin a
  // request at the start of a line.
  const std::string title = R"(.SH \fBbold\fR \e \(em a-b -- 'q' "x" \)";
  EditConfig(configDir_, "title=" + kChineseGbk + " Game\r\n", "title=" + title + "\r\n");
  const RunResult run = Deb();
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path page = Extract() / "usr/share/man/man6/mygame.6.gz";
  const CommandResult shown =
      RunCommand("gzip -dc " + Quote(page.string()) + " | groff -man -Tutf8 -P-cbou -rLL=200n -ww");
  ASSERT_EQ(shown.status, 0) << shown.output;
  EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
  std::string text;  // runs of blanks as one, as the title has them
  for (const char c : shown.output) {
    // Blanks and line ends become a single blank, and none is added at the start.
    if (c == ' ' || c == '\n') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  EXPECT_NE(text.find("mygame - " + title + " launcher"), std::string::npos) << shown.output;
  EXPECT_NE(text.find("starts " + title + " from the player's own copy"), std::string::npos) << shown.output;
  EXPECT_NE(text.find("DESCRIPTION"), std::string::npos) << shown.output;
}

TEST_F(DebPackage, RefusedWithoutWritingAnything) {
  struct Case {
    const char* what;
    std::function<void(DebPackage&)> change;
    std::string package;
    std::string maintainer;
    const char* named;
  };
  // A null change leaves the product as SetUp wrote it. named is the text the error output must
  // contain.
  const Case cases[] = {
      {"upper case in the name", nullptr, "MyGame", "A <a@example.com>", "--package MyGame"},
      {"a one-letter name", nullptr, "g", "A <a@example.com>", "--package g"},
      {"a maintainer without address", nullptr, "mygame", "Game Maker", "--maintainer"},
      {"no version", [](DebPackage& t) { EditConfig(t.configDir_, "version=1.30\r\n", ""); }, "mygame",
       "A <a@example.com>", "version"},
      {"a version that is no package version", [](DebPackage& t) { EditConfig(t.configDir_, "=1.30", "=v1.30"); },
       "mygame", "A <a@example.com>", "version: \"v1.30\" is not a version"},
      {"a library no package ships",
       [](DebPackage& t) { WriteFile(t.program_, ElfProgram({"libc.so.6", "libfancy.so.2"})); }, "mygame",
       "A <a@example.com>", "libfancy.so.2"},
      {"a Windows program", [](DebPackage& t) { WriteFile(t.program_, MinimalPe(false)); }, "mygame",
       "A <a@example.com>", "ELF"},
      {"a product that does not pack", [](DebPackage& t) { fs::remove(t.configDir_ / "style.png"); }, "mygame",
       "A <a@example.com>", "style.png"},
      // No control character in any text the package holds, and none echoed back.
      {"a line break in the maintainer", nullptr, "mygame", "A <a@example.com>\nEssential: yes",
       "--maintainer: holds a control character (U+000A)"},
      {"an escape in the maintainer", nullptr, "mygame", "A\x1b]2;x\x07 <a@example.com>",
       "--maintainer: holds a control character (U+001B)"},
      {"a C1 control in the maintainer", nullptr, "mygame", "A\xc2\x9b" "2J <a@example.com>",
       "--maintainer: holds a control character (U+009B)"},
      {"an escape in the package name", nullptr, "my\x1bgame", "A <a@example.com>",
       "--package: holds a control character (U+001B)"},
      {"a tab in the title", [](DebPackage& t) { EditConfig(t.configDir_, " Game\r\n", " \tGame\r\n"); }, "mygame",
       "A <a@example.com>", "title holds a control character (U+0009)"},
      {"an escape in the title", [](DebPackage& t) { EditConfig(t.configDir_, " Game\r\n", " Game\x1b[2J\r\n"); },
       "mygame", "A <a@example.com>", "title holds a control character (U+001B)"},
  };
  // The packing's temporary files go to a directory of this test's own.
  const fs::path temporary = temp_.path() / "tmp";
  fs::create_directory(temporary);
  const char* previous = std::getenv("TMPDIR");
  // The old value is copied before setenv, which may replace the string that getenv pointed to.
  const std::string restore = previous != nullptr ? previous : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  for (const Case& c : cases) {
    // SetUp rewrites the product and the program, undoing the previous case's change.
    SetUp();
    if (c.change) c.change(*this);
    // Each case must exit with 1 and name what was refused. It must echo no escape byte, even when
    // the input held one, and leave no package at the -o path.
    const RunResult run = Deb(c.package, c.maintainer);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what;
    EXPECT_FALSE(fs::exists(deb_)) << c.what;
  }
  // Nothing was left in the temporary directory either.
  EXPECT_TRUE(fs::is_empty(temporary));
  // Restores TMPDIR as it was, unsetting it when it had no value.
  if (previous != nullptr) setenv("TMPDIR", restore.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(DebOptions, UsageErrors) {
  const std::vector<std::vector<std::string>> uses = {
      {"deb", "--package", "g2", "--maintainer", "A <a@b.c>", "launcher", "config"},  // no -o
      {"deb", "-o", "x.deb", "--maintainer", "A <a@b.c>", "launcher", "config"},       // no --package
      {"deb", "-o", "x.deb", "--package", "g2", "launcher", "config"},                 // no --maintainer
      {"deb", "-o", "x.deb", "--package", "g2", "--maintainer", "A <a@b.c>", "launcher"},
      {"deb", "-o", "x.deb", "--package", "g2", "--maintainer", "A <a@b.c>", "--print", "launcher"},
      {"-o", "x.deb", "--package", "g2", "launcher", "config"},  // --package only with deb
  };
  for (const auto& use : uses) {
    const RunResult run = RunPack(use);
    // Usage errors end with status 2, apart from the 1 of a refused package.
    EXPECT_EQ(run.status, 2) << run.err;
  }
}

}  // namespace
}  // namespace pack_test
