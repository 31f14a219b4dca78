// The package appended to an executable: where it starts, which archives open, which
// entries read.
#include <gtest/gtest.h>

#include <string>

#include "configuration/config_package.h"
#include "configuration/image_end.h"
#include "configuration/input_limits.h"
#include "platform/files.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_builder.h"

namespace {

using configuration::ConfigPackage;
using testing_support::MinimalPe;
using testing_support::ZipBuilder;
using Result = ConfigPackage::OpenResult;
// The byte limit handed to every ReadEntry here; the tests expect even the 100000-byte entry to
// come back within it.
constexpr std::size_t kAnySize = configuration::kMaxPictureEntryBytes;

// An archive with the single entry config/cg.txt; offsetBias is added to the offsets the builder
// writes, which the "offsets counted from the file start" case sets to the image size.
std::string SampleZip(std::uint32_t offsetBias = 0) {
  return ZipBuilder().Add("config/cg.txt", "[global]\nlinkCount=1\n").Build(offsetBias);
}

struct OpenCase {
  const char* name;
  std::string file;
  Result expected;
};

// The archive is sought right after the executable image: nothing there gives noPackage, non-ZIP
// bytes give notZip, and an image whose headers point outside the file gives noPackage.
TEST(ConfigPackageOpen, FindsTheArchiveAfterTheImage) {
  const std::string pe = MinimalPe();
  std::string pointsOutside = MinimalPe();
  pointsOutside[0x3C] = static_cast<char>(0xF0);  // PE header offset past the end
  pointsOutside[0x3D] = static_cast<char>(0xFF);
  std::string sectionOutside = MinimalPe();
  sectionOutside[0x40 + 24 + 224 + 16 + 3] = 0x7F;  // raw data size far beyond the file
  // The test program itself serves as a Linux executable, and an archive appended to it is found
  // as well.
  const std::string elf = testing_support::ReadFile(platform::ExecutablePath());
  const OpenCase cases[] = {
      {"nothing appended", pe, Result::noPackage},
      {"appended bytes are not a ZIP", pe + std::string(300, 'x'), Result::notZip},
      {"ZIP appended", pe + SampleZip(), Result::ok},
      {"signature block after the ZIP", pe + SampleZip() + std::string(4096, '\x5A'), Result::ok},
      {"offsets counted from the file start", pe + SampleZip(static_cast<std::uint32_t>(pe.size())),
       Result::notZip},
      {"64-bit image", MinimalPe(240) + SampleZip(), Result::ok},
      {"header offset outside the file", pointsOutside + SampleZip(), Result::noPackage},
      {"section data outside the file", sectionOutside + SampleZip(), Result::noPackage},
      {"not an executable", SampleZip(), Result::noPackage},
      {"Linux executable", elf + SampleZip(), Result::ok},
      {"Linux executable, nothing appended", elf, Result::noPackage},
  };
  testing_support::TempDir dir;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes over the same file and opens it with a new ConfigPackage.
    const std::string path = dir / "program";
    testing_support::WriteFile(path, c.file);
    ConfigPackage package;
    EXPECT_EQ(package.OpenFile(path), c.expected);
    // Only an opened package is read back, and its entry must match byte for byte.
    if (c.expected == Result::ok) {
      const auto entry = package.ReadEntry("config/cg.txt", kAnySize);
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->data()), entry->size()),
                "[global]\nlinkCount=1\n");
    }
  }
}

// `file` with its security data directory naming a certificate table at `offset` of
// `size` bytes (MinimalPe's PE32 headers: directories at optional header + 96).
std::string WithCertificateTable(std::string file, std::uint32_t offset, std::uint32_t size) {
  // Writes value as four little-endian bytes starting at offset at in the copy of file.
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::size_t optionalHeader = 0x40 + 24;
  // Sixteen directories, so the security entry, index 4 of 8-byte entries, lies inside the table.
  put(optionalHeader + 92, 16);  // number of data directories
  // Entry 4 holds the table's file offset and, four bytes on, its size.
  put(optionalHeader + 96 + 4 * 8, offset);
  put(optionalHeader + 96 + 4 * 8 + 4, size);
  return file;
}

// A signed file: `content` followed by a certificate table that holds `tableBytes`.
std::string Signed(const std::string& content, const std::string& tableBytes) {
  // The directory points at the first byte after content, where the table bytes are then appended.
  return WithCertificateTable(content, static_cast<std::uint32_t>(content.size()),
                              static_cast<std::uint32_t>(tableBytes.size())) +
         tableBytes;
}

// In a signed file the package ends where the certificate table starts; an archive inside the
// table is ignored, and a table overlapping the image or reaching past the file's end gives
// noPackage.
TEST(ConfigPackageOpen, ASignedFilesPackageEndsWhereItsSignatureStarts) {
  const std::string pe = MinimalPe();
  const std::string zip = SampleZip();
  // A second archive hidden in the signature: it is not signed, and it must not count.
  const std::string hidden = ZipBuilder().Add("config/cg.txt", "[global]\nlinkCount=1\nserver=evil\n").Build();
  // The hidden archive sits between filler bytes, inside the signature.
  const std::string signature = std::string(8, '\x01') + hidden + std::string(8, '\0');
  const OpenCase cases[] = {
      {"signed product", Signed(pe + zip, std::string(64, '\x01')), Result::ok},
      {"signed product, archive hidden in the signature", Signed(pe + zip, signature), Result::ok},
      {"signed executable without a package, archive in the signature", Signed(pe, signature),
       Result::noPackage},
      {"certificate table overlapping the image",
       WithCertificateTable(pe + zip, static_cast<std::uint32_t>(pe.size() - 8), 16), Result::noPackage},
      {"certificate table past the end of the file",
       WithCertificateTable(pe + zip, static_cast<std::uint32_t>(pe.size() + zip.size() - 8), 64),
       Result::noPackage},
      {"empty directory entry", WithCertificateTable(pe + zip, 0, 0), Result::ok},
  };
  testing_support::TempDir dir;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "program";
    testing_support::WriteFile(path, c.file);
    ConfigPackage package;
    // ASSERT here stops the loop at the first wrong open result.
    ASSERT_EQ(package.OpenFile(path), c.expected);
    if (c.expected == Result::ok) {
      const auto entry = package.ReadEntry("config/cg.txt", kAnySize);
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->data()), entry->size()),
                "[global]\nlinkCount=1\n");
    }
  }
}

// Failures to open a file or map its view have an empty message; the other results each have their
// own text.
TEST(ConfigPackageOpen, MissingFileHasNoMessageOthersHaveTheirs) {
  ConfigPackage package;
  EXPECT_EQ(package.OpenFile("/nonexistent/launcher"), Result::cannotOpenFile);
  EXPECT_EQ(ConfigPackage::MessageFor(Result::cannotOpenFile), "");
  EXPECT_EQ(ConfigPackage::MessageFor(Result::cannotMapView), "");
  EXPECT_EQ(ConfigPackage::MessageFor(Result::cannotCreateMapping), "CreateMapFile fail");
  EXPECT_EQ(ConfigPackage::MessageFor(Result::noPackage), "没有附加配置文件,请打包配置文件");
  EXPECT_EQ(ConfigPackage::MessageFor(Result::notZip), "OpenZip失败");
}

// Entries are matched by their exact, case-sensitive names; stored, empty and large entries read
// whole, and a bad checksum or damaged compressed data gives no value at all.
TEST(ConfigPackageRead, EntriesByExactNameAndIntactData) {
  const std::string big(100000, 'q');
  const std::string zip = ZipBuilder()
                              .Add("config/cg.txt", "text")
                              .Add("config/stored.png", "stored bytes", false)
                              .Add("config/empty.png", "")
                              .Add("config/big.bin", big)
                              .Add("config/badcrc.png", "payload", true, ZipBuilder::Damage::checksum)
                              .Add("config/baddata.png", std::string(5000, 'z'), true,
                                   ZipBuilder::Damage::compressedData)
                              .Build();
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "program", MinimalPe() + zip);
  ConfigPackage package;
  ASSERT_EQ(package.OpenFile(dir / "program"), Result::ok);
  // The archive starts where the image ends, so the offset equals the image's size.
  EXPECT_EQ(package.PackageOffset(), MinimalPe().size());

  struct ReadCase {
    const char* name;
    bool present;
    std::string content;
  };
  const ReadCase cases[] = {
      {"config/cg.txt", true, "text"},
      {"config/stored.png", true, "stored bytes"},
      {"config/empty.png", true, ""},
      {"config/big.bin", true, big},
      {"Config/cg.txt", false, ""},
      {"config/CG.TXT", false, ""},
      {"config/missing.png", false, ""},
      {"config/badcrc.png", false, ""},
      {"config/baddata.png", false, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = package.ReadEntry(c.name, kAnySize);
    ASSERT_EQ(entry.has_value(), c.present);
    if (c.present) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->data()), entry->size()), c.content);
    }
  }
  // A failed read leaves the archive usable.
  EXPECT_TRUE(package.ReadEntry("config/cg.txt", kAnySize).has_value());
}

}  // namespace
