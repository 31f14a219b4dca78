/*
 * Carries out the Windows-only packing steps. For a PE image, WriteWindowsIdentity reads the title
 * and version from the packed configuration text, adds the output file's name and the packed icon,
 * and has the resource section rebuilt with them. SetPeChecksum then writes the checksum over the
 * image plus the bytes appended after it, so it has to run after the resources are rewritten.
 * Images without a findable checksum field pass through both steps unchanged.
 */
#include "tools/pack/windows_product.h"

#include <filesystem>

#include "configuration/launcher_config.h"
#include "tools/pack/pe_checksum.h"
#include "tools/pack/product_icon.h"
#include "tools/pack/product_resources.h"

namespace pack {
namespace {

bool IsPe(const std::vector<std::uint8_t>& image) { return PeChecksumOffset(image).has_value(); }

// The title and version as the program reads them (the check has parsed the text already).
void ReadNames(const ProductFiles& files, ProductIdentity& identity) {
  const ProductEntry* text = files.Find(kConfigText);
  if (text == nullptr) return;
  configuration::LauncherConfig config;
  // A configuration that cannot be loaded leaves the title and version empty rather than failing
  // the pack.
  if (!config.LoadConfigData(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size())) return;
  config.ParseConfig();
  identity.title = config.Global().title;
  identity.version = config.Global().version;
}

}  // namespace

bool WriteWindowsIdentity(std::vector<std::uint8_t>& image, const ProductFiles& files, const std::string& outputPath,
                          std::ostream& err, std::string& error) {
  if (!IsPe(image)) return true;
  ProductIdentity identity;
  ReadNames(files, identity);
  identity.fileName = std::filesystem::path(outputPath).filename().string();
  identity.icon = ReadProductIcon(files);
  const std::optional<ResourceRewrite> rewrite = WriteProductResources(image, identity, error);
  if (!rewrite) {
    error += "; the product's name, version and icon cannot be written into it";
    return false;
  }
  if (*rewrite == ResourceRewrite::noResources && identity.icon) {
    err << "launcher-pack: warning: the executable has no resources; " << kProductIcon
        << " is packed but the file keeps no icon of its own\n";
  }
  return true;
}

void SetPeChecksum(std::vector<std::uint8_t>& image, std::span<const std::uint8_t> appended) {
  const std::optional<std::size_t> field = PeChecksumOffset(image);
  if (!field) return;
  PeChecksum checksum(*field);
  checksum.Add(image);
  checksum.Add(appended);
  const std::uint32_t value = checksum.Finish();
  // Stored little-endian, byte i taking bits 8i to 8i+7: 0x00012345 becomes 45 23 01 00.
  for (std::size_t i = 0; i < 4; ++i) image[*field + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace pack
