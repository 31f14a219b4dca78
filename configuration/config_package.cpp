/*
 * Opens the configuration package from an executable file. OpenFile maps the file,
 * FindPackageBounds finds the bytes after the executable image (stopping before a PE certificate
 * table), and the ZIP reader is opened over that slice. OpenPackage applies this to the running
 * executable and turns a failure into a start-up message through MessageFor.
 */
#include "configuration/config_package.h"

#include "configuration/image_end.h"
#include "configuration/startup_failure.h"
#include "platform/files.h"

namespace configuration {

ConfigPackage::OpenResult ConfigPackage::OpenFile(const std::string& path) {
  using Status = platform::MappedFile::Status;
  switch (file_.Open(path)) {
    case Status::ok: break;
    case Status::cannotOpen: return OpenResult::cannotOpenFile;
    case Status::cannotCreateMapping: return OpenResult::cannotCreateMapping;
    case Status::cannotMapView: return OpenResult::cannotMapView;
  }
  // Headers that cannot be read, or that point outside the file, mean no package.
  const std::optional<PackageBounds> bounds = FindPackageBounds(file_.data(), file_.size());
  // An empty range also counts as no package, as for an executable with nothing appended, whose
  // image end equals its file size.
  if (!bounds || bounds->begin >= bounds->end) return OpenResult::noPackage;
  packageOffset_ = bounds->begin;
  if (!zip_.Open(file_.data() + bounds->begin, bounds->end - bounds->begin)) {
    return OpenResult::notZip;
  }
  return OpenResult::ok;
}

std::string ConfigPackage::MessageFor(OpenResult result) {
  switch (result) {
    case OpenResult::cannotCreateMapping: return "CreateMapFile fail";
    case OpenResult::noPackage: return "没有附加配置文件,请打包配置文件";
    case OpenResult::notZip: return "OpenZip失败";
    case OpenResult::ok:
    case OpenResult::cannotOpenFile:
    case OpenResult::cannotMapView: break;
  }
  // The results that have no message come here; OpenPackage shows nothing for the empty text.
  return {};
}

bool ConfigPackage::OpenPackage() {
  const OpenResult result = OpenFile(platform::ExecutablePath());
  if (result == OpenResult::ok) return true;
  const std::string message = MessageFor(result);
  if (!message.empty()) ReportStartupFailure(message);
  return false;
}

std::optional<ByteBuffer> ConfigPackage::ReadEntry(const std::string& name, std::size_t sizeLimit) {
  return zip_.Read(name, sizeLimit);
}

}  // namespace configuration
