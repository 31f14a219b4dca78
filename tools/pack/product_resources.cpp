/*
 * Rewrites the resource section of a PE image held in memory. ReadLayout turns the headers and
 * section table into a PeLayout. WriteProductResources finds the section that starts at the
 * resource directory's address and parses it into a ResourceTree. WriteVersion and WriteIcon then
 * edit the tree, and the serialized tree is spliced back in. At most one section may follow the
 * resources: the base relocations, which are copied after the new data at shifted addresses.
 * Section table, data directories and size fields are patched in a rebuilt copy, and that copy
 * replaces `image` only once every check has passed.
 */
#include "tools/pack/product_resources.h"

#include <algorithm>
#include <set>

#include "tools/pack/resource_tree.h"
#include "tools/pack/version_resource.h"

namespace pack {
namespace {

// Indices into the data directory array, as the PE format numbers them: 2 is the resource table
// and 5 the base relocation table.
constexpr std::size_t kResourceDirectory = 2;
constexpr std::size_t kRelocationDirectory = 5;

// Reads a little-endian value without a bounds check, so the caller keeps at + 3 inside the
// vector.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
         (std::uint32_t{bytes[at + 3]} << 24);
}

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rounds up to a multiple of the alignment, and an alignment of 0 leaves the value unchanged.
// Example: AlignUp(0x1234, 0x200) is 0x1600 / 0x200 * 0x200, which is 0x1400.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// The four section-table fields the rewrite uses, read from offsets 8, 12, 16 and 20 of the
// 40-byte entry.
struct Section {
  std::size_t header = 0;  // file offset of its section-table entry
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

// The headers the rewrite reads and changes.
struct PeLayout {
  std::size_t optionalHeader = 0;
  // Each directory is 8 bytes, an RVA then a size, so directory i's RVA lies at directories + 8 *
  // i.
  std::size_t directories = 0;  // file offset of data directory 0
  std::uint32_t directoryCount = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t fileAlignment = 0;
  std::vector<Section> sections;

  // A directory beyond NumberOfRvaAndSizes reads as 0, which the callers treat as absent.
  std::uint32_t DirectoryRva(std::size_t index) const {
    return index < directoryCount ? rva[index] : 0;
  }
  std::vector<std::uint32_t> rva;
};

// Headers already passed configuration::FindImageEnd; the optional header's own size and
// the directory count are checked here.
bool ReadLayout(const std::vector<std::uint8_t>& image, PeLayout& layout) {
  // The dword at 0x3C gives the file offset of the PE signature. The 20-byte file header follows
  // the signature's 4 bytes.
  const std::size_t pe = Le32(image, 0x3C);
  const std::size_t fileHeader = pe + 4;
  if (fileHeader + 20 > image.size()) return false;
  // NumberOfSections is at +2 and SizeOfOptionalHeader at +16 of the file header.
  const std::size_t count = Le16(image, fileHeader + 2);
  const std::size_t optionalSize = Le16(image, fileHeader + 16);
  layout.optionalHeader = fileHeader + 20;
  if (layout.optionalHeader + optionalSize > image.size() || optionalSize < 96) return false;
  const unsigned magic = Le16(image, layout.optionalHeader);
  // 0x10B marks PE32 and 0x20B marks PE32+. Only the offset of the data directories differs
  // between the two here: 96 or 112.
  if (magic != 0x10B && magic != 0x20B) return false;
  const std::size_t directoriesAt = magic == 0x20B ? 112 : 96;
  layout.directories = layout.optionalHeader + directoriesAt;
  // NumberOfRvaAndSizes is the dword just before the first directory.
  layout.directoryCount = Le32(image, layout.directories - 4);
  // Accepts at most 16 directories, all inside the declared optional header. Example: PE32 with 16
  // directories needs 96 + 128 = 224 bytes.
  if (layout.directoryCount > 16 || directoriesAt + std::size_t{layout.directoryCount} * 8 > optionalSize) return false;
  for (std::size_t i = 0; i < layout.directoryCount; ++i) layout.rva.push_back(Le32(image, layout.directories + 8 * i));
  layout.sectionAlignment = Le32(image, layout.optionalHeader + 32);
  layout.fileAlignment = Le32(image, layout.optionalHeader + 36);
  const std::size_t table = layout.optionalHeader + optionalSize;
  // The section table starts right after the optional header, with 40 bytes per entry.
  if (table + count * 40 > image.size()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = table + i * 40;
    layout.sections.push_back({at, Le32(image, at + 8), Le32(image, at + 12), Le32(image, at + 16), Le32(image, at + 20)});
  }
  return true;
}

// Returns the first listed language of a numbered resource, which after Parse is the lowest.
// Returns 0 when the type, the name or any language is missing.
std::uint16_t LanguageOf(const ResourceTree& tree, std::uint16_t type, std::uint16_t id) {
  if (const ResourceType* found = tree.FindType(type)) {
    if (const ResourceName* name = FindName(*found, id); name != nullptr && !name->languages.empty()) {
      return name->languages.front().language;
    }
  }
  return 0;
}

// Every language of resource `type`/`id` gets `bytes`; a missing resource is added in
// `language`.
void SetResource(ResourceTree& tree, std::uint16_t type, std::uint16_t id, std::uint16_t language,
                 const std::vector<std::uint8_t>& bytes) {
  // NameIn adds the type and the name when they are missing.
  ResourceName& name = NameIn(tree.Type(type), id);
  // A new resource gets one language entry with code page 0.
  if (name.languages.empty()) name.languages.push_back({language, 0, {}});
  // Every language variant receives the same bytes, so no localized copy keeps the old data.
  for (ResourceData& data : name.languages) data.bytes = bytes;
}

// Starts from the fixed part of version resource 1 when it can be read, otherwise from a default
// FixedVersion. Only the product-version words and the strings change.
void WriteVersion(ResourceTree& tree, const ProductIdentity& identity) {
  std::optional<FixedVersion> fixed;
  if (const ResourceType* type = tree.FindType(kResourceVersion)) {
    if (const ResourceName* name = FindName(*type, 1); name != nullptr && !name->languages.empty()) {
      fixed = ReadFixedVersion(name->languages.front().bytes);
    }
  }
  if (!fixed) fixed = FixedVersion{};
  VersionNumbers(identity.version, fixed->productMs, fixed->productLs);
  VersionStrings strings;
  strings.fileDescription = identity.title;
  strings.fileVersion = std::to_string(fixed->fileMs >> 16) + "." + std::to_string(fixed->fileMs & 0xFFFF) + "." +
                        std::to_string(fixed->fileLs >> 16) + "." + std::to_string(fixed->fileLs & 0xFFFF);
  strings.originalFilename = identity.fileName;
  strings.productName = identity.title;
  strings.productVersion = identity.version;
  // The language argument matters only when version resource 1 did not exist. Existing variants
  // keep their languages.
  SetResource(tree, kResourceVersion, 1, LanguageOf(tree, kResourceVersion, 1), BuildVersionResource(*fixed, strings));
}

// Replaces the images of the program's icon group: the old group's images go, the new
// ones take the lowest free ids.
void WriteIcon(ResourceTree& tree, const RgbaPicture& picture) {
  const std::uint16_t language = LanguageOf(tree, kResourceGroupIcon, kProgramIconGroup);
  std::set<std::uint16_t> oldImages;
  if (const ResourceType* groups = tree.FindType(kResourceGroupIcon)) {
    if (const ResourceName* group = FindName(*groups, kProgramIconGroup)) {
      for (const ResourceData& data : group->languages) {
        const std::vector<std::uint8_t>& bytes = data.bytes;
        // A group resource is a 6-byte header with its entry count at offset 4, then 14-byte
        // entries whose last two bytes hold an icon id. The loop stops at entries that would run
        // past the buffer. Example: a count of 2 needs 34 bytes.
        const std::size_t count = bytes.size() >= 6 ? Le16(bytes, 4) : 0;
        for (std::size_t i = 0; i < count && 6 + (i + 1) * 14 <= bytes.size(); ++i) {
          oldImages.insert(Le16(bytes, 6 + i * 14 + 12));
        }
      }
    }
  }
  ResourceType& icons = tree.Type(kResourceIcon);
  // Removes only numbered icons named by the old group's entries. Other icons stay.
  std::erase_if(icons.names, [&](const ResourceName& name) {
    return name.key.name.empty() && oldImages.count(name.key.id) != 0;
  });
  const std::vector<IconImage> images = MakeIconImages(picture);
  std::vector<std::uint16_t> ids;
  // Takes the lowest ids from 1 up that are free after the removal. Example: if icons 1 and 3
  // remain, four images get ids 2, 4, 5 and 6.
  for (std::uint16_t id = 1; ids.size() < images.size(); ++id) {
    if (FindName(icons, id) == nullptr) ids.push_back(id);
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    NameIn(icons, ids[i]).languages = {ResourceData{language, 0, images[i].bytes}};
  }
  // The group is built from the same ids, so its entries point at the icons just written.
  SetResource(tree, kResourceGroupIcon, kProgramIconGroup, language, IconGroup(images, ids));
}

}  // namespace

std::optional<ResourceRewrite> WriteProductResources(std::vector<std::uint8_t>& image,
                                                     const ProductIdentity& identity, std::string& error) {
  PeLayout layout;
  if (!ReadLayout(image, layout)) {
    error = "its PE headers cannot be read";
    return std::nullopt;
  }
  const std::uint32_t resourceRva = layout.DirectoryRva(kResourceDirectory);
  // With no resource directory, the image is returned unchanged.
  if (resourceRva == 0) return ResourceRewrite::noResources;
  const auto found = std::find_if(layout.sections.begin(), layout.sections.end(),
                                  [&](const Section& s) { return s.virtualAddress == resourceRva; });
  if (found == layout.sections.end()) {
    error = "its resource directory does not start a section";
    return std::nullopt;
  }
  const std::size_t index = static_cast<std::size_t>(found - layout.sections.begin());
  // What follows the resources must be movable: base relocations are a list of addresses
  // elsewhere in the image and do not depend on where they lie themselves.
  for (std::size_t i = index + 1; i < layout.sections.size(); ++i) {
    const Section& after = layout.sections[i];
    // Fails when the relocation directory is absent, when a following section is not the one at
    // its address, or when more than one section follows.
    if (after.virtualAddress != layout.DirectoryRva(kRelocationDirectory) || i != layout.sections.size() - 1) {
      error = "a section other than the base relocations follows its resource section";
      return std::nullopt;
    }
  }
  Section& resources = layout.sections[index];
  // Parses only bytes that are both mapped and stored in the file.
  const std::uint32_t oldLength = std::min(resources.virtualSize, resources.rawSize);
  if (std::size_t{resources.rawOffset} + resources.rawSize > image.size()) {
    error = "its resource section lies outside the file";
    return std::nullopt;
  }
  // Parse copies each data blob into the tree, so the tree does not depend on `image` once it has
  // been built.
  std::optional<ResourceTree> tree = ResourceTree::Parse(
      std::span(image).subspan(resources.rawOffset, oldLength), resources.virtualAddress);
  if (!tree) {
    error = "its resource directory is damaged";
    return std::nullopt;
  }

  WriteVersion(*tree, identity);
  if (identity.icon) WriteIcon(*tree, *identity.icon);

  std::vector<std::uint8_t> data = tree->Serialize(resources.virtualAddress);
  const auto dataSize = static_cast<std::uint32_t>(data.size());
  // The raw size is rounded to FileAlignment and zero-padded. Example: 0x1234 bytes with
  // FileAlignment 0x200 take 0x1400.
  const std::uint32_t rawSize = AlignUp(dataSize, layout.fileAlignment);
  data.resize(rawSize, 0);

  // The new file: everything before the resources, the new resources, then the relocations.
  std::vector<std::uint8_t> rebuilt(image.begin(), image.begin() + resources.rawOffset);
  rebuilt.insert(rebuilt.end(), data.begin(), data.end());
  std::uint32_t nextRaw = resources.rawOffset + rawSize;
  // The following section starts at the new resource data's end rounded up to SectionAlignment.
  // Its raw data starts right after the resources' padded data.
  std::uint32_t nextVirtual = AlignUp(resources.virtualAddress + dataSize, layout.sectionAlignment);
  for (std::size_t i = index + 1; i < layout.sections.size(); ++i) {
    Section& after = layout.sections[i];
    const auto from = image.begin() + after.rawOffset;
    rebuilt.insert(rebuilt.end(), from, from + after.rawSize);
    Put32(rebuilt, after.header + 12, nextVirtual);
    // Writes VirtualAddress (+12) and PointerToRawData (+20). A section with no raw data keeps
    // pointer 0.
    Put32(rebuilt, after.header + 20, after.rawSize == 0 ? 0 : nextRaw);
    // The relocation directory's RVA follows the moved section. Its size at +4 stays as it was.
    Put32(rebuilt, layout.directories + 8 * kRelocationDirectory, nextVirtual);
    after.virtualAddress = nextVirtual;
    nextRaw += after.rawSize;
    nextVirtual = AlignUp(nextVirtual + after.virtualSize, layout.sectionAlignment);
  }
  // Writes the resource section's exact VirtualSize and its aligned SizeOfRawData. Its file offset
  // and virtual address do not change.
  Put32(rebuilt, resources.header + 8, dataSize);
  Put32(rebuilt, resources.header + 16, rawSize);
  // The resource directory keeps its RVA and gets the new size.
  Put32(rebuilt, layout.directories + 8 * kResourceDirectory + 4, dataSize);
  // SizeOfInitializedData, SizeOfImage, CheckSum.
  Put32(rebuilt, layout.optionalHeader + 8, Le32(image, layout.optionalHeader + 8) - resources.rawSize + rawSize);
  // nextVirtual now holds the aligned end of the last section, which becomes SizeOfImage.
  Put32(rebuilt, layout.optionalHeader + 56, nextVirtual);
  Put32(rebuilt, layout.optionalHeader + 64, 0);
  image = std::move(rebuilt);
  return ResourceRewrite::done;
}

}  // namespace pack
