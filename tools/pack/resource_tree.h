#pragma once
// The resource directory of a Windows executable (its .rsrc section) as a three-level
// tree, type / name / language, read from and written back to the section's bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pack {

// A directory entry's key: a number, or a name (UTF-16) when `name` is not empty.
struct ResourceKey {
  std::uint16_t id = 0;
  std::u16string name;

  bool operator==(const ResourceKey&) const = default;
  // Named entries first, by name; then numbered ones, by number: the order the directory
  // format requires.
  bool operator<(const ResourceKey& other) const;
};

struct ResourceData {
  std::uint16_t language = 0;
  std::uint32_t codePage = 0;
  std::vector<std::uint8_t> bytes;
};

struct ResourceName {
  ResourceKey key;
  std::vector<ResourceData> languages;
};

struct ResourceType {
  ResourceKey key;
  std::vector<ResourceName> names;
};

// Numbered resource types used here.
inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceGroupIcon = 14;
inline constexpr std::uint16_t kResourceVersion = 16;

class ResourceTree {
 public:
  // Reads the directory held in `section`, loaded at the relative virtual address
  // `sectionRva`. Nothing when an offset points outside the section, a data entry lies
  // outside it, or the directory nests deeper than three levels or loops.
  static std::optional<ResourceTree> Parse(std::span<const std::uint8_t> section, std::uint32_t sectionRva);

  // The section's bytes for the tree loaded at `sectionRva`: directories, data entries,
  // names, then the data, each piece aligned to 8 bytes.
  std::vector<std::uint8_t> Serialize(std::uint32_t sectionRva) const;

  ResourceType* FindType(std::uint16_t id);
  const ResourceType* FindType(std::uint16_t id) const;
  // The type's entry, added (in order) when missing.
  ResourceType& Type(std::uint16_t id);
  void RemoveType(std::uint16_t id);

  const std::vector<ResourceType>& Types() const { return types_; }

 private:
  std::vector<ResourceType> types_;
};

// The name's entry within `type`, added (in order) when missing.
ResourceName& NameIn(ResourceType& type, std::uint16_t id);
const ResourceName* FindName(const ResourceType& type, std::uint16_t id);

}  // namespace pack
