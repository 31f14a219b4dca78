#pragma once
// Writes the product's identity into a Windows executable's resource section: the version
// resource (the product's name and version) and, when the product has one, its icon.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/icon_images.h"

namespace pack {

struct ProductIdentity {
  std::string title;     // UTF-8; the product's name
  std::string version;   // as written in the configuration, "1.30"
  std::string fileName;  // the packed executable's file name
  std::optional<RgbaPicture> icon;  // square, at least 256 px
};

enum class ResourceRewrite { done, noResources };

// Rebuilds the resource section of the PE image in `image` (the whole file, nothing after
// the image): the version resource gets the product's name and version beside the
// program's own file version, and the icon group 128 the product's icon at 256, 48, 32 and
// 16 px. The section is the image's last, or is followed by the base relocations only,
// which move after it; section table, image size and data directories follow. The
// checksum field is left for the caller to set over the finished file.
// noResources: the image has no resource section, nothing is changed. Nothing, with the
// reason in `error`, when the section cannot be rebuilt in place.
std::optional<ResourceRewrite> WriteProductResources(std::vector<std::uint8_t>& image,
                                                     const ProductIdentity& identity, std::string& error);

// The id of the program's icon group: the icon the system shows for the file and the one
// the program loads for its windows and tray icon.
inline constexpr std::uint16_t kProgramIconGroup = 128;

}  // namespace pack
