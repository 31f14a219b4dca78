// Skin pictures decoded from package entries.
#include "configuration/launcher_config.h"
#include "configuration/startup_failure.h"

namespace configuration {
namespace {
constexpr const char* kReadPictureFailed = "读取图片失败";
}

bool LauncherConfig::LoadImageEntry(const std::string& entryName, platform::Image& image) {
  const std::optional<ByteBuffer> bytes = package_.ReadEntry(entryName);
  if (!bytes) {
    ReportStartupFailure(kReadPictureFailed);
    return false;
  }
  return image.Load(bytes->data(), bytes->size());
}

bool LauncherConfig::LoadBitmapEntry(const std::string& entryName,
                                     std::unique_ptr<platform::AlphaBitmap>& bitmap) {
  const std::optional<ByteBuffer> bytes = package_.ReadEntry(entryName);
  std::unique_ptr<platform::AlphaBitmap> decoded;
  if (bytes) decoded = platform::AlphaBitmap::FromMemory(bytes->data(), bytes->size());
  // A picture that does not decode would leave the window with nothing to show: it fails
  // like a missing one.
  if (!decoded) {
    ReportStartupFailure(kReadPictureFailed);
    return false;
  }
  bitmap = std::move(decoded);
  return true;
}

platform::BitmapHandle LauncherConfig::CutBitmap(platform::BitmapHandle source, int x, int y,
                                                 int width, int height) {
  return platform::CutBitmap(source, x, y, width, height);
}

}  // namespace configuration
