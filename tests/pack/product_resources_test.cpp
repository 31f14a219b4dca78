// The product's name, version and icon written into a Windows executable's resources by
// launcher-pack, with the sections after them moved and the headers following.
#include <gtest/gtest.h>

#include <cstring>

#include "configuration/config_package.h"
#include "tests/pack/pack_fixture.h"
#include "tools/pack/pe_checksum.h"
#include "tools/pack/program_identity.h"
#include "tools/pack/resource_tree.h"
#include "tools/pack/version_resource.h"

namespace pack_test {
namespace {

using pack::ResourceData;
using pack::ResourceTree;

// Offset of the PE signature: PeWithResources stores it at 0x3C, but ReadPe assumes it here
// instead of reading 0x3C back.
constexpr std::size_t kPeHeader = 0x80;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
// The relocation bytes get a fill of their own so the test can find them unchanged after packing
// moves the section.
constexpr std::uint8_t kRelocationFill = 0x5C;

// Bytes promote to int, so the top byte is widened to uint32 before the shift, keeping a value of
// 0x80 or more out of int's sign bit.
std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// Writes the low `size` bytes of value, least significant first: Put(f, at, 0x0102, 2) stores 02
// 01.
void Put(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rounds up to a multiple of alignment: Align(12, 0x200) is 0x200, Align(0x200, 0x200) stays 0x200
// and Align(0x2310, 0x1000) is 0x3000.
std::uint32_t Align(std::uint32_t value, std::uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The resources of the program as built: version 1.2.3, icon group 128 of images 1 and 2,
// an icon 7 outside the group, a dialog and a manifest.
ResourceTree ProgramResources() {
  ResourceTree tree;
  pack::FixedVersion fixed;
  fixed.fileMs = 0x00010002;
  fixed.fileLs = 0x00030000;
  pack::NameIn(tree.Type(pack::kResourceVersion), 1).languages = {
      ResourceData{1033, 0, pack::BuildVersionResource(fixed, {"Launcher", "1.2.3", "", "Launcher", "1.2.3"})}};
  pack::NameIn(tree.Type(pack::kResourceIcon), 1).languages = {ResourceData{1033, 0, Bytes(100, 0x01)}};
  pack::NameIn(tree.Type(pack::kResourceIcon), 2).languages = {ResourceData{1033, 0, Bytes(200, 0x02)}};
  pack::NameIn(tree.Type(pack::kResourceIcon), 7).languages = {ResourceData{1033, 0, Bytes(70, 0x07)}};
  // Group icon header: reserved 0, type 1, then an image count of 2.
  Bytes group = {0, 0, 1, 0, 2, 0};
  for (const std::uint16_t id : {1, 2}) {
    // One 14-byte entry: 16x16 pixels, 1 plane, 32 bits, a 4-byte size, and then the id of the
    // RT_ICON it names.
    const Bytes entry = {16, 16, 0, 0, 1, 0, 32, 0, 100, 0, 0, 0, static_cast<std::uint8_t>(id), 0};
    group.insert(group.end(), entry.begin(), entry.end());
  }
  pack::NameIn(tree.Type(pack::kResourceGroupIcon), 128).languages = {ResourceData{1033, 0, group}};
  // Type 5 is the dialog and type 24 the manifest. Each must come through packing byte for byte.
  pack::NameIn(tree.Type(5), 129).languages = {ResourceData{1033, 0, Bytes(33, 0x55)}};
  pack::NameIn(tree.Type(24), 1).languages = {ResourceData{1033, 0, ToBytes("<assembly/>")}};
  return tree;
}


// Fields follow the section header: virtual size at +8, address at +12, raw size at +16 and raw
// offset at +20.
struct SectionInfo {
  std::string name;
  std::uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

// Built once on first use. The reference stays valid, so callers can take begin() and end() from
// the same buffer.
const Bytes& ProgramMarkBytes() {
  static const Bytes kMark = ToBytes(pack::ProgramMark());
  return kMark;
}

// A PE file laid out as the linker does: headers, .text, then `after` (.rsrc, .reloc, ...)
// in order, each section's raw data aligned to 512 bytes and its address to 4096.
Bytes PeWithResources(bool x64, const std::vector<std::string>& after) {
  // The optional header is 224 bytes for PE32 and 240 for PE32+.
  const std::size_t optionalSize = x64 ? 240 : 224;
  // The optional header follows the 4-byte signature and the 20-byte COFF header.
  const std::size_t optional = kPeHeader + 24;
  // The data directories start 96 or 112 bytes into the optional header.
  const std::size_t directories = optional + (x64 ? 112 : 96);
  const std::size_t table = optional + optionalSize;
  const std::size_t count = 1 + after.size();
  // The headers fill 0x400 bytes. That is SizeOfHeaders, a multiple of kFileAlignment and the raw
  // offset of .text. The section table stays under it: for x64 with four sections it ends at
  // 0x210.
  Bytes file(0x400, 0);
  file[0] = 'M', file[1] = 'Z';
  Put(file, 0x3C, kPeHeader, 4);
  file[kPeHeader] = 'P', file[kPeHeader + 1] = 'E';
  Put(file, kPeHeader + 4, x64 ? 0x8664 : 0x14C, 2);
  Put(file, kPeHeader + 6, static_cast<std::uint32_t>(count), 2);
  Put(file, kPeHeader + 20, static_cast<std::uint32_t>(optionalSize), 2);
  // Executable image plus 32-bit machine flags.
  Put(file, kPeHeader + 22, 0x0102, 2);
  // Optional header magic, which ReadPe uses to tell x64 apart.
  Put(file, optional, x64 ? 0x20B : 0x10B, 2);
  Put(file, optional + 32, kSectionAlignment, 4);
  Put(file, optional + 36, kFileAlignment, 4);
  Put(file, optional + 60, 0x400, 4);  // SizeOfHeaders
  // NumberOfRvaAndSizes, the last field before the directories.
  Put(file, directories - 4, 16, 4);

  // The headers take the first 4096-byte page, so the first section is placed at RVA 0x1000.
  std::uint32_t address = 0x1000;
  // Sum of the raw sizes of every section after .text, stored as SizeOfInitializedData. The first
  // test checks that it changes by exactly the growth of .rsrc.
  std::uint32_t initialized = 0;
  std::vector<std::string> names = {".text"};
  names.insert(names.end(), after.begin(), after.end());
  for (std::size_t i = 0; i < count; ++i) {
    Bytes data;
    std::uint32_t virtualSize = 0;
    if (names[i] == ".rsrc") {
      // Serialized for the address it is placed at, because the data entries hold RVAs into the
      // image. Directory 2 is the resource table.
      data = ProgramResources().Serialize(address);
      Put(file, directories + 2 * 8, address, 4);
      Put(file, directories + 2 * 8 + 4, static_cast<std::uint32_t>(data.size()), 4);
    } else if (names[i] == ".reloc") {
      data = Bytes(12, kRelocationFill);
      // Directory 5 is the base relocation table.
      Put(file, directories + 5 * 8, address, 4);
      Put(file, directories + 5 * 8 + 4, 12, 4);
    } else {
      // Each other section gets a different fill, so a moved or overwritten section shows up.
      data = Bytes(0x30, static_cast<std::uint8_t>(0xC3 + i));
      // The program's mark, which its code section stands in for here.
      if (i == 0) data.insert(data.end(), ProgramMarkBytes().begin(), ProgramMarkBytes().end());
    }
    // The virtual size is the unpadded data size and the raw size is rounded up: the 12 relocation
    // bytes take 0x200 in the file.
    virtualSize = static_cast<std::uint32_t>(data.size());
    const std::uint32_t raw = Align(virtualSize, kFileAlignment);
    const std::size_t entry = table + i * 40;
    // Names are at most 8 bytes. Unused name bytes stay zero from the zero-filled headers.
    std::memcpy(&file[entry], names[i].data(), names[i].size());
    Put(file, entry + 8, virtualSize, 4);
    Put(file, entry + 12, address, 4);
    Put(file, entry + 16, raw, 4);
    // Sections are appended in order, so each one's raw offset is the file's current end.
    Put(file, entry + 20, static_cast<std::uint32_t>(file.size()), 4);
    data.resize(raw, 0);
    file.insert(file.end(), data.begin(), data.end());
    if (i > 0) initialized += raw;
    // The next section starts at the page after this one ends: .text at 0x1000 with about 0x30
    // bytes moves the next address to 0x2000.
    address = Align(address + virtualSize, kSectionAlignment);
  }
  Put(file, optional + 8, initialized, 4);
  // The address after the last section is the image size.
  Put(file, optional + 56, address, 4);  // SizeOfImage
  return file;
}

struct Pe {
  bool x64 = false;
  std::vector<SectionInfo> sections;
  std::size_t optional = 0;
  std::size_t directories = 0;
  // RVA and size of data directory i as read from the file, 2 for resources and 5 for relocations.
  std::uint32_t Directory(std::size_t i) const { return directoryRva[i]; }
  std::uint32_t DirectorySize(std::size_t i) const { return directorySize[i]; }
  std::uint32_t directoryRva[16] = {};
  std::uint32_t directorySize[16] = {};
  // Throws rather than returning a dangling reference, so a missing section fails the test with
  // its name.
  const SectionInfo& Section(const std::string& name) const {
    for (const SectionInfo& s : sections) {
      if (s.name == name) return s;
    }
    throw std::runtime_error("no section " + name);
  }
};

Pe ReadPe(const Bytes& file) {
  Pe pe;
  pe.optional = kPeHeader + 24;
  // No signatures are checked. The layout written by PeWithResources is assumed.
  pe.x64 = (file[pe.optional] | (file[pe.optional + 1] << 8)) == 0x20B;
  pe.directories = pe.optional + (pe.x64 ? 112 : 96);
  for (std::size_t i = 0; i < 16; ++i) {
    pe.directoryRva[i] = Le32(file, pe.directories + 8 * i);
    pe.directorySize[i] = Le32(file, pe.directories + 8 * i + 4);
  }
  const std::size_t count = file[kPeHeader + 6] | (file[kPeHeader + 7] << 8);
  // The section table starts after SizeOfOptionalHeader bytes of optional header.
  const std::size_t table = pe.optional + (file[kPeHeader + 20] | (file[kPeHeader + 21] << 8));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = table + i * 40;
    // An 8-character name has no NUL, so find returns npos and substr keeps the whole name.
    std::string name(reinterpret_cast<const char*>(&file[at]), 8);
    pe.sections.push_back({name.substr(0, name.find('\0')), Le32(file, at + 8), Le32(file, at + 12),
                           Le32(file, at + 16), Le32(file, at + 20)});
  }
  return pe;
}

ResourceTree ResourcesOf(const Bytes& file, const Pe& pe) {
  const SectionInfo& rsrc = pe.Section(".rsrc");
  std::optional<ResourceTree> tree =
      ResourceTree::Parse(std::span(file).subspan(rsrc.rawOffset, rsrc.virtualSize), rsrc.virtualAddress);
  if (!tree) throw std::runtime_error("the written resources do not parse");
  return *tree;
}

const Bytes& Resource(const ResourceTree& tree, std::uint16_t type, std::uint16_t id) {
  // A missing type or name yields this empty buffer, so a comparison with it fails instead of
  // crashing.
  static const Bytes kNone;
  const pack::ResourceType* found = tree.FindType(type);
  const pack::ResourceName* name = found ? pack::FindName(*found, id) : nullptr;
  // at(0) throws if the name has no languages.
  return name ? name->languages.at(0).bytes : kNone;
}

std::u16string Utf16(const Bytes& bytes) {
  // Reads the bytes as UTF-16 units in host order and drops an odd last byte. This lets the
  // version block's strings be searched.
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

// The parameter selects x64 (PE32+) or i686 (PE32).
class ProductResourcesTest : public testing::TestWithParam<bool> {
 protected:
  void Pack(const std::vector<std::string>& after, bool withIcon) {
    WriteGoodProduct(configDir_);
    // version=1.30 becomes productMs 0x0001001E: 1 in the high word and 30 (0x1E) in the low.
    EditConfig(configDir_, "linkCount=2\r\n", "version=1.30\r\nlinkCount=2\r\n");
    if (withIcon) WriteFile(configDir_ / "icon.png", RgbaPng(300, 300));
    original_ = PeWithResources(GetParam(), after);
    WriteFile(executable_, original_);
    // Packs in place, with no -o, so packed_ is the same file read back.
    result_ = RunPack({executable_.string(), configDir_.string()});
    packed_ = ReadFile(executable_);
  }

  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path executable_ = temp_.path() / "Game.exe";
  Bytes original_;
  Bytes packed_;
  RunResult result_;
};

TEST_P(ProductResourcesTest, IconAndVersionReplacedAndRelocationsMovedAfterThem) {
  Pack({".rsrc", ".reloc"}, true);
  ASSERT_EQ(result_.status, 0) << result_.err;
  EXPECT_EQ(result_.err.find("warning"), std::string::npos) << result_.err;
  const Pe pe = ReadPe(packed_);
  const ResourceTree tree = ResourcesOf(packed_, pe);
  const ResourceTree before = ProgramResources();

  // The group: four images, 256 (stored as 0), 48, 32, 16 px, each an RT_ICON of its size.
  const Bytes& group = Resource(tree, pack::kResourceGroupIcon, 128);
  // A 6-byte header and four 14-byte entries, 62 bytes in all. group[4] is the low byte of the
  // image count.
  ASSERT_EQ(group.size(), 6u + 4 * 14);
  ASSERT_EQ(group[4], 4);
  const std::uint8_t sides[] = {0, 48, 32, 16};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t entry = 6 + i * 14;
    const std::uint16_t id = static_cast<std::uint16_t>(group[entry + 12] | (group[entry + 13] << 8));
    SCOPED_TRACE("image " + std::to_string(id));
    EXPECT_EQ(group[entry], sides[i]);
    EXPECT_NE(id, 7) << "icon 7 belongs to no group and stays";
    // The size at entry+8 must match the RT_ICON it names.
    EXPECT_EQ(Resource(tree, pack::kResourceIcon, id).size(), Le32(group, entry + 8));
  }
  EXPECT_EQ(Resource(tree, pack::kResourceIcon, 7), Resource(before, pack::kResourceIcon, 7));
  // Four new images plus icon 7. If images 1 and 2 had been kept there would be seven.
  EXPECT_EQ(tree.FindType(pack::kResourceIcon)->names.size(), 5u) << "the old group's two images are gone";
  EXPECT_EQ(tree.FindType(pack::kResourceGroupIcon)->names[0].languages[0].language, 1033);
  // Everything else as it was.
  EXPECT_EQ(Resource(tree, 5, 129), Resource(before, 5, 129));
  EXPECT_EQ(Resource(tree, 24, 1), Resource(before, 24, 1));

  // The version: the program's own file version, the product's name and version.
  const Bytes& version = Resource(tree, pack::kResourceVersion, 1);
  const std::optional<pack::FixedVersion> fixed = pack::ReadFixedVersion(version);
  ASSERT_TRUE(fixed.has_value());
  EXPECT_EQ(fixed->fileMs, 0x00010002u);
  EXPECT_EQ(fixed->fileLs, 0x00030000u);
  EXPECT_EQ(fixed->productMs, 0x0001001Eu);
  const std::u16string texts = Utf16(version);
  EXPECT_NE(texts.find(u"ProductName"), std::u16string::npos);
  EXPECT_NE(texts.find(u"\u4E2D\u6587 Game"), std::u16string::npos) << "the title, from GBK";
  EXPECT_NE(texts.find(u"1.30"), std::u16string::npos);
  // The file version, unchanged from ProgramResources.
  EXPECT_NE(texts.find(u"1.2.3.0"), std::u16string::npos);
  EXPECT_NE(texts.find(u"Game.exe"), std::u16string::npos);

  // The layout: the resources where they were, the relocations right after them in the file
  // and in memory, the directories and the image size following.
  const SectionInfo& rsrc = pe.Section(".rsrc");
  const SectionInfo& reloc = pe.Section(".reloc");
  const Pe old = ReadPe(original_);
  // The resources grow in place. Only the sections after them move.
  EXPECT_EQ(rsrc.rawOffset, old.Section(".rsrc").rawOffset);
  EXPECT_EQ(rsrc.virtualAddress, old.Section(".rsrc").virtualAddress);
  EXPECT_GT(rsrc.virtualSize, old.Section(".rsrc").virtualSize);
  EXPECT_EQ(rsrc.rawSize, Align(rsrc.virtualSize, kFileAlignment));
  EXPECT_EQ(pe.Directory(2), rsrc.virtualAddress);
  EXPECT_EQ(pe.DirectorySize(2), rsrc.virtualSize);
  // The relocations follow the resources directly in the file, and at the next page in memory.
  EXPECT_EQ(reloc.rawOffset, rsrc.rawOffset + rsrc.rawSize);
  EXPECT_EQ(reloc.virtualAddress, Align(rsrc.virtualAddress + rsrc.virtualSize, kSectionAlignment));
  EXPECT_EQ(pe.Directory(5), reloc.virtualAddress);
  EXPECT_EQ(pe.DirectorySize(5), 12u);
  EXPECT_EQ(Bytes(packed_.begin() + reloc.rawOffset, packed_.begin() + reloc.rawOffset + 12), Bytes(12, kRelocationFill));
  EXPECT_EQ(Le32(packed_, pe.optional + 56), Align(reloc.virtualAddress + reloc.virtualSize, kSectionAlignment));
  // Only .rsrc changed raw size, so SizeOfInitializedData moves by that difference alone.
  EXPECT_EQ(Le32(packed_, pe.optional + 8),
            Le32(original_, pe.optional + 8) + rsrc.rawSize - old.Section(".rsrc").rawSize);
  // The package follows the moved relocations; the checksum covers the whole file.
  configuration::ConfigPackage package;
  ASSERT_EQ(package.OpenFile(executable_.string()), configuration::ConfigPackage::OpenResult::ok);
  // The configuration package starts right after the last section's raw data.
  EXPECT_EQ(package.PackageOffset(), reloc.rawOffset + reloc.rawSize);
  // optional+64 is the CheckSum field, computed over the whole packed file.
  EXPECT_EQ(Le32(packed_, pe.optional + 64), PeChecksumOf(packed_, pe.optional + 64));
}

TEST_P(ProductResourcesTest, WithoutAnIconTheProgramsIconStays) {
  // With no icon in the configuration, only the version is replaced.
  Pack({".rsrc"}, false);
  ASSERT_EQ(result_.status, 0) << result_.err;
  const Pe pe = ReadPe(packed_);
  const ResourceTree tree = ResourcesOf(packed_, pe);
  const ResourceTree before = ProgramResources();
  for (const std::uint16_t id : {1, 2, 7}) {
    EXPECT_EQ(Resource(tree, pack::kResourceIcon, id), Resource(before, pack::kResourceIcon, id)) << id;
  }
  EXPECT_EQ(Resource(tree, pack::kResourceGroupIcon, 128), Resource(before, pack::kResourceGroupIcon, 128));
  EXPECT_NE(Utf16(Resource(tree, pack::kResourceVersion, 1)).find(u"\u4E2D\u6587 Game"), std::u16string::npos);
  // The resources were the last section: the image now ends with them.
  const SectionInfo& rsrc = pe.Section(".rsrc");
  // .rsrc is the last section here, so SizeOfImage is aligned from its new end.
  EXPECT_EQ(Le32(packed_, pe.optional + 56), Align(rsrc.virtualAddress + rsrc.virtualSize, kSectionAlignment));
  configuration::ConfigPackage package;
  ASSERT_EQ(package.OpenFile(executable_.string()), configuration::ConfigPackage::OpenResult::ok);
  EXPECT_EQ(package.PackageOffset(), rsrc.rawOffset + rsrc.rawSize);
}

TEST_P(ProductResourcesTest, SectionThatCannotMoveIsRefused) {
  // .data sits between .rsrc and .reloc, and packing must refuse to move it.
  Pack({".rsrc", ".data", ".reloc"}, true);
  EXPECT_NE(result_.status, 0);
  EXPECT_NE(result_.err.find("a section other than the base relocations follows its resource section"),
            std::string::npos)
      << result_.err;
  // The refusal leaves the executable byte for byte as it was.
  EXPECT_EQ(packed_, original_) << "nothing written";
}

// Every test runs for both formats, with names ending in i686 or x64.
INSTANTIATE_TEST_SUITE_P(Pe, ProductResourcesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "x64" : "i686"; });

}  // namespace
}  // namespace pack_test
