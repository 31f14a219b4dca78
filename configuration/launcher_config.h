#pragma once
// The product's configuration: the package appended to the executable, the parsed
// configuration file, and the skin-image loaders over the package.
#include <SimpleIni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "configuration/config_package.h"
#include "configuration/config_records.h"
#include "configuration/parse_observer.h"
#include "platform/image.h"

namespace configuration {

class LauncherConfig {
 public:
  LauncherConfig();
  LauncherConfig(const LauncherConfig&) = delete;
  LauncherConfig& operator=(const LauncherConfig&) = delete;

  // The package of the running executable (messages as for ConfigPackage::OpenPackage).
  bool OpenPackage() { return package_.OpenPackage(); }
  ConfigPackage& Package() { return package_; }

  // Loads the configuration text from a package entry ("读取ini文件失败" when absent,
  // "装载ini文件失败" when it cannot be loaded).
  bool LoadConfigText(const std::string& entryName);
  // Loads configuration text given as bytes; false when the document cannot take it.
  bool LoadConfigData(const char* data, std::size_t size);
  // Copies every value into the records, replacing those of an earlier parse; false when
  // linkCount is below 1 or a record count is above kMaxRecords (input_limits.h).
  bool ParseConfig();

  // Raw values of the loaded text (GBK, as stored).
  std::string GetString(const char* section, const char* key, const char* defaultValue);
  std::int32_t GetInt(const char* section, const char* key, std::int32_t defaultValue);

  const GlobalSettings& Global() const { return global_; }
  const std::string& GameHeader() const { return gameheader_; }
  const std::vector<LinkItem>& Links() const { return links_; }
  const std::vector<MenuItem>& Menus() const { return menus_; }
  const std::vector<GamePicItem>& GamePics() const { return gamePics_; }
  const std::vector<GameButtonItem>& GameButtons() const { return gameButtons_; }
  const EdgeImageList& EdgeImages() const { return edgeImages_; }

  // Skin images (messages: "读取图片失败" when the entry is absent).
  // Pictures larger than the limits of input_limits.h count as not decodable.
  // Decodes an entry into a device-independent bitmap.
  bool LoadImageEntry(const std::string& entryName, platform::Image& image);
  // Decodes an entry into a per-pixel-alpha picture; false (with the same message) also
  // when the entry is not a decodable picture.
  bool LoadBitmapEntry(const std::string& entryName, std::unique_ptr<platform::AlphaBitmap>& bitmap);
  // A new bitmap of the rectangle; null for an empty rectangle or one larger than a
  // picture may be (input_limits.h).
  static platform::BitmapHandle CutBitmap(platform::BitmapHandle source, int x, int y, int width,
                                          int height);

  // Tells `observer` (null: nobody) about the keys and cut values of the next parses.
  void SetParseObserver(ParseObserver* observer) { observer_ = observer; }
  const CSimpleIniA& Document() const { return document_; }

 private:
  // Reads a text into a field of `width` bytes: at most `width - 1` bytes when the field
  // keeps a terminating zero, else `width`; then converts it to UTF-8.
  std::string ReadText(const char* section, const char* key, std::size_t width, bool keepsTerminator = true);
  std::string ReadTextWithDefault(const char* section, const char* key, const char* defaultValue,
                                  std::size_t width, bool keepsTerminator);

  CSimpleIniA document_;
  ConfigPackage package_;
  std::string gameheader_;
  std::vector<LinkItem> links_;
  std::vector<GamePicItem> gamePics_;
  std::vector<GameButtonItem> gameButtons_;
  GlobalSettings global_;
  std::vector<MenuItem> menus_;
  EdgeImageList edgeImages_{};

  ParseObserver* observer_ = nullptr;
};

}  // namespace configuration
