/*
 * Reads a .rsrc section into a three-level tree of types, names and language data, and writes such
 * a tree back. Reader bounds-checks every offset before reading. Parse walks the levels, requiring
 * subdirectories at the first two and data entries at the third, and copies each blob out.
 * InsertSorted keeps names and types in ResourceKey order. Serialize computes every size first,
 * then writes content into one zeroed buffer. Directory offsets are relative to the section start,
 * while data addresses are RVAs. The lookups and insertions work on numbered entries only.
 */
#include "tools/pack/resource_tree.h"

#include <algorithm>
#include <map>

namespace pack {
namespace {

// The same high bit means two things: in an entry's target it marks a subdirectory, in its name
// field a string offset.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kNamed = 0x80000000u;
// The sizes of a directory header, a directory entry, and a data entry (RVA, size, code page,
// reserved).
constexpr std::size_t kDirectoryHeader = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
         (std::uint32_t{bytes[at + 3]} << 24);
}

std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Example: 13 rounds up to 16, and 16 stays 16.
std::size_t Align8(std::size_t value) { return (value + 7) & ~std::size_t{7}; }

// One decoded directory entry. Its offset has the flag bit already removed.
struct Entry {
  ResourceKey key;
  bool subdirectory = false;
  std::uint32_t offset = 0;
};

// Views the section without owning it, so the bytes must outlive the Reader.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> section, std::uint32_t rva) : section_(section), rva_(rva) {}

  // The entries of the directory at `offset`; false when it does not fit the section.
  bool Directory(std::uint32_t offset, std::vector<Entry>& entries) const {
    // Written as subtractions so that offset + 16 cannot overflow.
    if (offset > section_.size() || section_.size() - offset < kDirectoryHeader) return false;
    // Named and numbered entries are counted separately at +12 and +14 and follow the header as
    // one run. Example: 2 named plus 3 numbered means 5 entries, so 16 + 40 bytes must fit.
    const std::size_t count = std::size_t{Le16(section_, offset + 12)} + Le16(section_, offset + 14);
    // Dividing the remaining space keeps count * 8 from overflowing.
    if ((section_.size() - offset - kDirectoryHeader) / kEntrySize < count) return false;
    entries.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = offset + kDirectoryHeader + i * kEntrySize;
      const std::uint32_t name = Le32(section_, at);
      const std::uint32_t target = Le32(section_, at + 4);
      Entry entry;
      if ((name & kNamed) != 0) {
        if (!Name(name & ~kNamed, entry.key.name)) return false;
      } else {
        // A numbered key keeps only the low 16 bits of the field.
        entry.key.id = static_cast<std::uint16_t>(name);
      }
      entry.subdirectory = (target & kSubdirectory) != 0;
      entry.offset = target & ~kSubdirectory;
      entries.push_back(std::move(entry));
    }
    return true;
  }

  bool Data(std::uint32_t offset, ResourceData& data) const {
    if (offset > section_.size() || section_.size() - offset < kDataEntrySize) return false;
    const std::uint32_t rva = Le32(section_, offset);
    const std::uint32_t size = Le32(section_, offset + 4);
    data.codePage = Le32(section_, offset + 8);
    // The data RVA must fall wholly inside the section. Example: section RVA 0x3000, data RVA
    // 0x3100 and size 0x40 need a section of at least 0x140 bytes.
    if (rva < rva_ || rva - rva_ > section_.size() || section_.size() - (rva - rva_) < size) return false;
    const auto begin = section_.begin() + static_cast<std::ptrdiff_t>(rva - rva_);
    data.bytes.assign(begin, begin + static_cast<std::ptrdiff_t>(size));
    return true;
  }

 private:
  // The name is a UTF-16 length in char16 units followed by that many units, with no terminator.
  // Its offset is from the section start.
  bool Name(std::uint32_t offset, std::u16string& name) const {
    if (offset > section_.size() || section_.size() - offset < 2) return false;
    const std::size_t length = Le16(section_, offset);
    if ((section_.size() - offset - 2) / 2 < length) return false;
    name.clear();
    for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char16_t>(Le16(section_, offset + 2 + 2 * i)));
    // A name of no characters cannot be told from a number in this model.
    return length > 0;
  }

  std::span<const std::uint8_t> section_;
  std::uint32_t rva_;
};

template <typename Node>
void InsertSorted(std::vector<Node>& nodes, Node node) {
  const auto at = std::lower_bound(nodes.begin(), nodes.end(), node,
                                   [](const Node& a, const Node& b) { return a.key < b.key; });
  nodes.insert(at, std::move(node));
}

}  // namespace

bool ResourceKey::operator<(const ResourceKey& other) const {
  // Example: the named key "A" sorts before id 1, and id 3 before id 16.
  const bool named = !name.empty();
  const bool otherNamed = !other.name.empty();
  if (named != otherNamed) return named;
  return named ? name < other.name : id < other.id;
}

std::optional<ResourceTree> ResourceTree::Parse(std::span<const std::uint8_t> section, std::uint32_t sectionRva) {
  const Reader reader(section, sectionRva);
  ResourceTree tree;
  std::vector<Entry> types;
  if (!reader.Directory(0, types)) return std::nullopt;
  for (const Entry& typeEntry : types) {
    std::vector<Entry> names;
    // Each level points forward into the section's own directories; a directory pointing
    // back at the root would loop.
    if (!typeEntry.subdirectory || typeEntry.offset == 0 || !reader.Directory(typeEntry.offset, names)) {
      return std::nullopt;
    }
    ResourceType type{typeEntry.key, {}};
    for (const Entry& nameEntry : names) {
      std::vector<Entry> languages;
      if (!nameEntry.subdirectory || nameEntry.offset == 0 || !reader.Directory(nameEntry.offset, languages)) {
        return std::nullopt;
      }
      ResourceName name{nameEntry.key, {}};
      for (const Entry& languageEntry : languages) {
        ResourceData data;
        // The third level must hold data entries keyed by number, the language ids.
        if (languageEntry.subdirectory || !languageEntry.key.name.empty() ||
            !reader.Data(languageEntry.offset, data)) {
          return std::nullopt;
        }
        data.language = languageEntry.key.id;
        name.languages.push_back(std::move(data));
      }
      // Languages are sorted by id, so front() is the lowest.
      std::sort(name.languages.begin(), name.languages.end(),
                [](const ResourceData& a, const ResourceData& b) { return a.language < b.language; });
      InsertSorted(type.names, std::move(name));
    }
    InsertSorted(tree.types_, std::move(type));
  }
  return tree;
}

std::vector<std::uint8_t> ResourceTree::Serialize(std::uint32_t sectionRva) const {
  // Sizes first: every directory, then every data entry, then the names, then the data.
  std::size_t directories = kDirectoryHeader + types_.size() * kEntrySize;
  std::size_t dataEntries = 0;
  std::map<std::u16string, std::uint32_t> nameOffsets;
  std::size_t namesSize = 0;
  // Each distinct string is stored once and shared by every key using it. Its size is a 2-byte
  // length plus 2 bytes per character, rounded to 4. Example: "A" takes 4 bytes and "ABC" takes 8.
  auto addName = [&](const ResourceKey& key) {
    if (key.name.empty() || nameOffsets.count(key.name) != 0) return;
    nameOffsets[key.name] = static_cast<std::uint32_t>(namesSize);
    namesSize += (2 + 2 * key.name.size() + 3) & ~std::size_t{3};
  };
  for (const ResourceType& type : types_) {
    addName(type.key);
    directories += kDirectoryHeader + type.names.size() * kEntrySize;
    for (const ResourceName& name : type.names) {
      addName(name.key);
      directories += kDirectoryHeader + name.languages.size() * kEntrySize;
      dataEntries += name.languages.size();
    }
  }
  // The section is laid out as all directories, then data entries, then names, then blobs, each
  // region starting on an 8-byte boundary.
  const std::size_t dataEntriesStart = Align8(directories);
  const std::size_t namesStart = Align8(dataEntriesStart + dataEntries * kDataEntrySize);
  std::size_t dataStart = Align8(namesStart + namesSize);
  std::size_t total = dataStart;
  for (const ResourceType& type : types_) {
    for (const ResourceName& name : type.names) {
      // Each blob starts on an 8-byte boundary, and the total includes the last blob's padding.
      for (const ResourceData& data : name.languages) total = Align8(total + data.bytes.size());
    }
  }

  // Zero-filled, so padding and the header fields left unwritten read as 0.
  std::vector<std::uint8_t> out(total, 0);
  for (const auto& [text, offset] : nameOffsets) {
    const std::size_t at = namesStart + offset;
    Put16(out, at, static_cast<std::uint16_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) Put16(out, at + 2 + 2 * i, text[i]);
  }
  auto keyField = [&](const ResourceKey& key) -> std::uint32_t {
    if (key.name.empty()) return key.id;
    return kNamed | static_cast<std::uint32_t>(namesStart + nameOffsets.at(key.name));
  };
  // Writes only the two counts in the directory header.
  auto writeDirectory = [&](std::size_t at, std::size_t named, std::size_t numbered) {
    Put16(out, at + 12, static_cast<std::uint16_t>(named));
    Put16(out, at + 14, static_cast<std::uint16_t>(numbered));
  };
  // Named keys sort first, so the named count covers the leading entries and the rest are
  // numbered.
  auto countNamed = [](const auto& nodes) {
    return static_cast<std::size_t>(
        std::count_if(nodes.begin(), nodes.end(), [](const auto& node) { return !node.key.name.empty(); }));
  };

  // Root, then the types' directories, then the names' directories, breadth first.
  std::size_t nextDirectory = kDirectoryHeader + types_.size() * kEntrySize;
  std::size_t nextDataEntry = dataEntriesStart;
  std::size_t nextData = dataStart;
  writeDirectory(0, countNamed(types_), types_.size() - countNamed(types_));
  std::vector<std::size_t> typeDirectories;
  for (std::size_t t = 0; t < types_.size(); ++t) {
    const ResourceType& type = types_[t];
    const std::size_t entry = kDirectoryHeader + t * kEntrySize;
    Put32(out, entry, keyField(type.key));
    // The name directories follow the root in type order. nextDirectory advances by each
    // directory's full size.
    Put32(out, entry + 4, kSubdirectory | static_cast<std::uint32_t>(nextDirectory));
    typeDirectories.push_back(nextDirectory);
    writeDirectory(nextDirectory, countNamed(type.names), type.names.size() - countNamed(type.names));
    nextDirectory += kDirectoryHeader + type.names.size() * kEntrySize;
  }
  // The language directories come after all name directories, in the same order, continuing from
  // the same nextDirectory.
  for (std::size_t t = 0; t < types_.size(); ++t) {
    const ResourceType& type = types_[t];
    for (std::size_t n = 0; n < type.names.size(); ++n) {
      const ResourceName& name = type.names[n];
      const std::size_t entry = typeDirectories[t] + kDirectoryHeader + n * kEntrySize;
      Put32(out, entry, keyField(name.key));
      Put32(out, entry + 4, kSubdirectory | static_cast<std::uint32_t>(nextDirectory));
      writeDirectory(nextDirectory, 0, name.languages.size());
      for (std::size_t l = 0; l < name.languages.size(); ++l) {
        const ResourceData& data = name.languages[l];
        const std::size_t languageEntry = nextDirectory + kDirectoryHeader + l * kEntrySize;
        Put32(out, languageEntry, data.language);
        // The language entry points at its data entry with no flag bit, since it is a leaf.
        Put32(out, languageEntry + 4, static_cast<std::uint32_t>(nextDataEntry));
        // Stores sectionRva plus the blob's offset, so the output is valid only when loaded at
        // sectionRva.
        Put32(out, nextDataEntry, sectionRva + static_cast<std::uint32_t>(nextData));
        Put32(out, nextDataEntry + 4, static_cast<std::uint32_t>(data.bytes.size()));
        Put32(out, nextDataEntry + 8, data.codePage);
        std::copy(data.bytes.begin(), data.bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(nextData));
        nextDataEntry += kDataEntrySize;
        nextData = Align8(nextData + data.bytes.size());
      }
      nextDirectory += kDirectoryHeader + name.languages.size() * kEntrySize;
    }
  }
  return out;
}

// Matches numbered types only. A named type is never returned.
ResourceType* ResourceTree::FindType(std::uint16_t id) {
  for (ResourceType& type : types_) {
    if (type.key.name.empty() && type.key.id == id) return &type;
  }
  return nullptr;
}

const ResourceType* ResourceTree::FindType(std::uint16_t id) const {
  return const_cast<ResourceTree*>(this)->FindType(id);
}

ResourceType& ResourceTree::Type(std::uint16_t id) {
  if (ResourceType* type = FindType(id)) return *type;
  // Searches again after inserting, because the insertion can move elements. The reference becomes
  // invalid with the next insertion into types_.
  InsertSorted(types_, ResourceType{ResourceKey{id, {}}, {}});
  return *FindType(id);
}

// Removes every numbered type with this id.
void ResourceTree::RemoveType(std::uint16_t id) {
  std::erase_if(types_, [id](const ResourceType& type) { return type.key.name.empty() && type.key.id == id; });
}

const ResourceName* FindName(const ResourceType& type, std::uint16_t id) {
  for (const ResourceName& name : type.names) {
    if (name.key.name.empty() && name.key.id == id) return &name;
  }
  return nullptr;
}

ResourceName& NameIn(ResourceType& type, std::uint16_t id) {
  if (const ResourceName* found = FindName(type, id)) return const_cast<ResourceName&>(*found);
  // Searches again after inserting, because the insertion can move elements. The reference becomes
  // invalid with the next insertion into type.names.
  InsertSorted(type.names, ResourceName{ResourceKey{id, {}}, {}});
  return const_cast<ResourceName&>(*FindName(type, id));
}

}  // namespace pack
