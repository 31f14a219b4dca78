// What a downloaded release must be besides signed: its certificate table holds the
// signature and nothing else (Windows), and its own package names the offered version,
// newer than the running one. And the memory of a refused release.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/zip_builder.h"
#include "update/certificate_table_check.h"
#include "update/refused_release.h"
#include "update/release_version.h"

namespace {

namespace fs = std::filesystem;

void Put(std::string& bytes, std::size_t at, std::uint32_t value, int width = 4) {
  // Little-endian: Put(bytes, at, 0x14C, 2) writes 0x4C then 0x01.
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PE32 file: headers and one section of 0x200 bytes at 0x200, then `appended`.
std::string Pe(const std::string& appended = "") {
  std::string pe(0x400, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  // The PE header offset at 0x3C points to 0x40, where "PE\0\0" is written.
  Put(pe, 0x3C, 0x40);
  Put(pe, 0x40, 0x00004550);
  // Machine 0x14C and one section; 0x54 is the size of the optional header (224) and 0x58 is where
  // that header starts (0x40 + 4 + 20), with the PE32 magic 0x10B.
  Put(pe, 0x44, 0x14C, 2);
  Put(pe, 0x46, 1, 2);
  Put(pe, 0x54, 224, 2);
  Put(pe, 0x58, 0x10B, 2);
  Put(pe, 0x58 + 92, 16);  // data directories
  // The section header follows the 224-byte optional header; its raw size and file offset are both
  // 0x200, so the image ends at 0x400.
  const std::size_t section = 0x58 + 224;
  pe.replace(section, 5, ".text");
  Put(pe, section + 16, 0x200);
  Put(pe, section + 20, 0x200);
  return pe + appended;
}

// `file` with a certificate table of `table` bytes appended and named in its headers.
std::string SignedWith(std::string file, const std::string& table, std::uint32_t namedSize = 0) {
  // Data directories start 96 bytes into the optional header, 8 bytes each; entry 4 is the
  // certificate table, whose address is a file offset. It points at the end of the current file,
  // where the table is appended.
  Put(file, 0x58 + 96 + 4 * 8, static_cast<std::uint32_t>(file.size()));
  // namedSize lets a case claim a table size that differs from the bytes actually appended.
  Put(file, 0x58 + 96 + 4 * 8 + 4, namedSize != 0 ? namedSize : static_cast<std::uint32_t>(table.size()));
  return file + table;
}

// A DER SEQUENCE (long length form) of `content` bytes standing in for PKCS #7 data.
std::string Sequence(std::size_t content) {
  // Tag 0x30 with 0x82 means two big-endian length bytes follow; Sequence(1001) is 4 + 1001 = 1005
  // bytes.
  std::string der = {'\x30', '\x82', static_cast<char>(content >> 8), static_cast<char>(content & 0xFF)};
  return der + std::string(content, '\x42');
}

// A certificate entry: its header (dwLength, revision 2.0, PKCS signed data) and `body`.
std::string Entry(const std::string& body, std::uint32_t length) {
  std::string header(8, '\0');
  Put(header, 0, length);
  Put(header, 4, 0x0200, 2);
  Put(header, 6, 0x0002, 2);
  return header + body;
}

std::string Padded(std::string bytes) {
  // Rounds the size up to a multiple of 8: 1013 becomes 1016.
  bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
  return bytes;
}

TEST(CertificateTable, HoldsOneSignatureAndNothingElse) {
  const std::string zip = testing_support::ZipBuilder().Add("config/cg.txt", "[global]\nversion=9.9\n").Build();
  const std::string der = Sequence(1001);            // 1005 bytes: the entry is 1013, padded to 1016
  // dwLength counts the 8-byte entry header plus the DER bytes.
  const std::uint32_t exact = 8 + 1005;
  const struct {
    const char* name;
    std::string file;
    bool accepted;
  } cases[] = {
      {"unsigned", Pe("package"), true},
      {"signature padded with zeros", SignedWith(Pe("package"), Padded(Entry(der, exact))), true},
      {"entry length counting the padding", SignedWith(Pe("package"), Padded(Entry(der, exact + 3))), true},
      {"archive inside the entry", SignedWith(Pe("package"), Padded(Entry(der + zip, exact + zip.size()))), false},
      {"archive in the table after the entry",
       SignedWith(Pe("package"), Padded(Entry(der, exact)) + Padded(zip)), false},
      {"padding not zeros", SignedWith(Pe("package"), Entry(der, exact) + "\x01\x01\x01"), false},
      {"entry claims more than the file holds", SignedWith(Pe("package"), Padded(Entry(der, exact + 4096))), false},
      {"table claims more than the file holds",
       SignedWith(Pe("package"), Padded(Entry(der, exact)), 1016 + 4096), false},
      {"not a signature", SignedWith(Pe("package"), Padded(Entry(std::string(1005, '\x42'), exact))), false},
  };
  // An empty problem means the table was accepted; the problem text is printed when a case fails.
  for (const auto& c : cases) {
    const std::string problem =
        update::CertificateTableProblem(reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size());
    EXPECT_EQ(problem.empty(), c.accepted) << c.name << ": " << problem;
  }
}

class ReleaseFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs from sharing a directory.
    dir_ = fs::temp_directory_path() / ("release-checks-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& bytes) {
    const std::string path = (dir_ / "download").string();
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

// A PE image with a zip appended whose config/cg.txt names `version`, using CR LF line ends.
std::string Product(const std::string& version) {
  return Pe(testing_support::ZipBuilder()
                .Add("config/cg.txt", "[global]\r\nlinkCount=1\r\nversion=" + version + "\r\n")
                .Build());
}

TEST_F(ReleaseFile, ItsOwnPackageNamesItsVersion) {
  EXPECT_EQ(update::PackagedVersion(Write(Product("1.30"))), "1.30");
  // What the program would read: the package before the signature, not an archive in it.
  const std::string hidden = testing_support::ZipBuilder().Add("config/cg.txt", "[global]\nlinkCount=1\nversion=9.0\n").Build();
  // 68 bytes of DER, so the entry length is 8 + 68 + the archive size: the archive sits inside the
  // signature entry.
  const std::string der = Sequence(64);
  // The version comes from the package that follows the image, not from the archive hidden in the
  // certificate table.
  EXPECT_EQ(update::PackagedVersion(Write(SignedWith(Product("1.30"), Padded(Entry(der + hidden, 8 + 68 + hidden.size()))))),
            "1.30");
  // Nothing after the image, an appendix that is not a zip, and a zip without config/cg.txt all
  // give no version.
  EXPECT_EQ(update::PackagedVersion(Write(Pe())), std::nullopt) << "no package";
  EXPECT_EQ(update::PackagedVersion(Write(Pe("MZ not a zip"))), std::nullopt);
  EXPECT_EQ(update::PackagedVersion(Write(Pe(testing_support::ZipBuilder().Add("other.txt", "x").Build()))),
            std::nullopt)
      << "no configuration text";
}

TEST(ReleaseVersion, MustBeTheOfferedOneAndNewer) {
  const struct {
    std::optional<std::string> packaged;
    const char* offered;
    const char* running;
    // Text that must appear in the problem, not the whole message.
    const char* problem;  // part of the reason, or "" when accepted
  } cases[] = {
      {"1.30", "1.30", "1.4", ""},
      {"2.0", "2.0", "1.4", ""},
      {"1.4", "1.30", "1.4", "the file is version 1.4, not the offered 1.30"},
      {"1.31", "1.30", "1.4", "not the offered 1.30"},
      {"1.30", "1.30", "1.30", "not newer than the running 1.30"},
      {"1.30", "1.30", "2.0", "not newer than the running 2.0"},
      {"", "1.30", "1.4", "not the offered"},
      {std::nullopt, "1.30", "1.4", "no readable configuration package"},
      // One form, compared as text: a release packed under another spelling is not the
      // offered one, and an offer in another form is never taken.
      {"1.030", "1.30", "1.4", "the file is version 1.030, not the offered 1.30"},
      {"1.8-beta", "1.8", "1.4", "the file is version 1.8-beta, not the offered 1.8"},
      {"1.30", "1.30\tbuild 7", "1.4", "which is not a version"},
      {"2", "2", "1.4", "which is not a version"},
      {"1.30", "01.30", "1.4", "which is not a version"},
      {"1.2.3", "1.2.3", "1.1", "which is not a version"},
  };
  for (const auto& c : cases) {
    const std::string problem = update::ReleaseVersionProblem(c.packaged, c.offered, c.running);
    // An empty expected problem means the release must be accepted with an empty problem string.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.offered;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

TEST_F(ReleaseFile, ARefusalIsRememberedForOneInstallAndOneOfferForADay) {
  update::RefusedRelease refused;
  refused.install = "/home/player/games/Launcher";
  refused.offered = "1.30";
  refused.refusedAt = 1'800'000'000;
  // The size goes past 32 bits and must come back unchanged.
  refused.size = 123456789012ull;
  refused.sha256 = std::string(64, 'a');
  // The newline in the reason comes back as a space, so a reason cannot add a line to the saved
  // file.
  refused.reason = "signature made with another key\nforged line";
  const std::string path = (dir_ / "state" / "refused-update.txt").string();
  ASSERT_TRUE(update::SaveRefusedRelease(path, refused));
  const std::optional<update::RefusedRelease> loaded = update::LoadRefusedRelease(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size, refused.size);
  EXPECT_EQ(loaded->sha256, refused.sha256);
  EXPECT_EQ(loaded->refusedAt, refused.refusedAt);
  EXPECT_EQ(loaded->reason, "signature made with another key forged line");

  const std::int64_t at = refused.refusedAt;
  const struct {
    const char* install;
    const char* offered;
    std::int64_t now;
    bool refuses;
  } cases[] = {
      {"/home/player/games/Launcher", "1.30", at, true},
      {"/home/player/games/Launcher", "1.30", at + update::kRefusalLifetimeSeconds - 1, true},
      {"/home/player/games/Launcher", "1.30", at + update::kRefusalLifetimeSeconds, false},  // a day later
      {"/home/player/games/Launcher", "1.30", at - 60, false},  // the clock went back
      {"/home/player/games/Launcher", "1.31", at, false},       // another offer
      {"/home/player/other/Launcher", "1.30", at, false},       // another install of the same name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update::StillRefuses(*loaded, c.install, c.offered, c.now), c.refuses)
        << c.install << " " << c.offered << " " << c.now - at;
  }

  // A missing file loads as nothing.
  EXPECT_FALSE(update::LoadRefusedRelease((dir_ / "none").string()));
  // A record needs both `install` and `offered`; an empty offered value still parses.
  EXPECT_FALSE(update::ParseRefusedRelease("install=/a\nsize=1\nreason=x\n")) << "no offer named";
  EXPECT_FALSE(update::ParseRefusedRelease("offered=1.30\nsize=1\n")) << "no install named";
  EXPECT_EQ(update::ParseRefusedRelease("install=/a\noffered=\n")->offered, "");
}

TEST(RefusedReleasePath, EachInstallHasItsOwn) {
  // XDG_STATE_HOME is saved and restored so this test does not change the environment of later
  // tests.
  const char* before = getenv("XDG_STATE_HOME");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_STATE_HOME", "/tmp/state", 1);
  // The path lies under XDG_STATE_HOME, is the same each time for a given install, and differs
  // between installs; an empty install gives an empty path.
  const std::string first = update::RefusedReleasePath("/opt/a/Launcher");
  const std::string second = update::RefusedReleasePath("/opt/b/Launcher");
  EXPECT_NE(first, second);
  EXPECT_EQ(first, update::RefusedReleasePath("/opt/a/Launcher"));
  EXPECT_EQ(first.rfind("/tmp/state/", 0), 0u) << first;
  EXPECT_EQ(update::RefusedReleasePath(""), "");
  if (before != nullptr) {
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
