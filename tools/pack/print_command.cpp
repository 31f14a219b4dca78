#include "tools/pack/print_command.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "tools/pack/config_json.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/product_check.h"

namespace pack {
namespace {

using configuration::ConfigPackage;

// The configuration text of a packed executable, read the way the program reads it.
bool ReadPackedText(const std::string& path, std::string& text, std::string& error) {
  // Only a regular file is opened: opening a FIFO would wait for a writer.
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = path + ": not a regular file";
    return false;
  }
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
  const std::optional<configuration::ByteBuffer> entry =
      package.ReadEntry("config/cg.txt", configuration::kMaxConfigTextBytes);
  if (!entry) {
    error = path + ": the package holds no readable config/cg.txt";
    return false;
  }
  text.assign(reinterpret_cast<const char*>(entry->data()), entry->size());
  return true;
}

bool ReadDirectoryText(const std::filesystem::path& directory, std::string& text, std::string& error) {
  const std::filesystem::path path = directory / "cg.txt";
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, configuration::kMaxConfigTextBytes, bytes, error)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

int PrintConfiguration(const std::string& source, std::ostream& out, std::ostream& err) {
  std::string text;
  std::string error;
  std::error_code unused;
  const bool read = std::filesystem::is_directory(source, unused) ? ReadDirectoryText(source, text, error)
                                                                  : ReadPackedText(source, text, error);
  if (!read) {
    err << "launcher-pack: error: " << error << "\n";
    return kRefused;
  }
  configuration::LauncherConfig config;
  if (!config.LoadConfigData(text.data(), text.size())) {
    err << "launcher-pack: error: " << source << ": config/cg.txt cannot be loaded\n";
    return kRefused;
  }
  if (!config.ParseConfig()) {
    err << "launcher-pack: error: " << source << ": " << RecordCountProblem(config) << "\n";
    return kRefused;
  }
  out << ConfigToJson(config);
  return kDone;
}

}  // namespace pack
