// Skin pictures decoded from package entries.
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "configuration/png_size.h"
#include "configuration/startup_failure.h"

namespace configuration {
namespace {

constexpr const char* kReadPictureFailed = "读取图片失败";

// False for a PNG whose header announces more pixels than any skin needs: decoding it
// would take the time and memory of the whole picture before failing or succeeding. Other
// formats are left to the decoder (the entry's size bounds them).
bool WithinPictureLimits(const ByteBuffer& bytes) {
  const std::optional<PictureSize> size = PngSize(bytes.data(), bytes.size());
  return !size || PictureSizeAllowed(size->width, size->height);
}

}  // namespace

bool LauncherConfig::LoadImageEntry(const std::string& entryName, platform::Image& image) {
  const std::optional<ByteBuffer> bytes = package_.ReadEntry(entryName, kMaxPictureEntryBytes);
  if (!bytes) {
    ReportStartupFailure(kReadPictureFailed);
    return false;
  }
  return WithinPictureLimits(*bytes) && image.Load(bytes->data(), bytes->size());
}

bool LauncherConfig::LoadBitmapEntry(const std::string& entryName,
                                     std::unique_ptr<platform::AlphaBitmap>& bitmap) {
  const std::optional<ByteBuffer> bytes = package_.ReadEntry(entryName, kMaxPictureEntryBytes);
  std::unique_ptr<platform::AlphaBitmap> decoded;
  if (bytes && WithinPictureLimits(*bytes)) {
    decoded = platform::AlphaBitmap::FromMemory(bytes->data(), bytes->size());
  }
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
  // A piece larger than any picture may be could only hold zeros beyond its source, at the
  // cost of the whole bitmap.
  if (!PictureSizeAllowed(width, height)) return nullptr;
  return platform::CutBitmap(source, x, y, width, height);
}

}  // namespace configuration
