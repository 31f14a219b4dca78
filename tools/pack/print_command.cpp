#include "tools/pack/print_command.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "tools/pack/config_json.h"
#include "tools/pack/executable_image.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/product_check.h"
#include "tools/pack/product_files.h"

namespace pack {
namespace {

using configuration::ConfigPackage;

// The files of a packed executable's package the program reads: the configuration text
// and the pictures it names, read the way the program reads them.
bool ReadPackedProduct(const std::string& path, ProductFiles& files, std::string& error) {
  // Only a regular file is opened: opening a FIFO would wait for a writer.
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = path + ": not a regular file";
    return false;
  }
  // Only the program reads a package; whatever another file carries is not a product.
  ExecutableImage image;
  if (!image.Load(path, error)) return false;
  ConfigPackage package;
  switch (package.OpenFile(path)) {
    case ConfigPackage::OpenResult::ok: break;
    case ConfigPackage::OpenResult::noPackage:
      error = path +
              ": no package: nothing follows the program's image (stripping a packed program removes its "
              "package: strip before packing, never after)";
      return false;
    case ConfigPackage::OpenResult::notZip:
      error = path + ": the bytes after the image are not a ZIP archive";
      return false;
    default: error = path + ": cannot read the file"; return false;
  }
  const auto take = [&](const std::string& name, std::size_t limit) {
    std::optional<configuration::ByteBuffer> entry = package.ReadEntry(name, limit);
    if (entry) files.entries[name].bytes.assign(entry->data(), entry->data() + entry->size());
    return entry.has_value();
  };
  if (!take(kConfigText, configuration::kMaxConfigTextBytes)) {
    error = path + ": the package holds no readable config/cg.txt";
    return false;
  }
  for (const char* picture : {kLauncherSkin, kGameSkin, kGameLogo}) take(picture, configuration::kMaxPictureEntryBytes);
  // The launcher's button pictures, for as many links as the text names.
  configuration::LauncherConfig config;
  const ProductEntry& text = files.entries[kConfigText];
  if (config.LoadConfigData(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()) &&
      config.ParseConfig()) {
    for (std::size_t n = 1; n <= config.Links().size(); ++n) {
      for (const bool pressed : {false, true}) take(LinkPictureName(n, pressed), configuration::kMaxPictureEntryBytes);
    }
  }
  return true;
}

}  // namespace

int PrintConfiguration(const std::string& source, std::ostream& out, std::ostream& err) {
  ProductFiles files;
  std::string error;
  std::error_code unused;
  const bool read = std::filesystem::is_directory(source, unused) ? ReadProductDirectory(source, files, error)
                                                                  : ReadPackedProduct(source, files, error);
  if (!read) {
    err << "launcher-pack: error: " << error << "\n";
    return kRefused;
  }
  // A product with problems is still printed as the program reads it (a value too long
  // for its field cut to the field): that reading is what an operator needs to see then.
  const Findings findings = CheckProduct(files);
  for (const std::string& warning : findings.warnings) err << "launcher-pack: warning: " << warning << "\n";
  for (const std::string& problem : findings.errors) err << "launcher-pack: error: " << problem << "\n";
  const ProductEntry& text = files.entries[kConfigText];
  configuration::LauncherConfig config;
  if (!config.LoadConfigData(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()) ||
      !config.ParseConfig()) {
    err << "launcher-pack: error: " << source << ": " << RecordCountProblem(config)
        << "; the program would end at start, so there is nothing to print\n";
    return kRefused;
  }
  out << ConfigToJson(config);
  if (!findings.errors.empty()) {
    err << "launcher-pack: " << source << ": printed as the program reads it, but packing refuses it ("
        << findings.errors.size() << (findings.errors.size() == 1 ? " problem" : " problems") << ")\n";
    return kRefused;
  }
  return kDone;
}

}  // namespace pack
