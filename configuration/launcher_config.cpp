/*
 * Loads the configuration text, from a package entry or from bytes, into an INI document, then
 * copies its values into the records the rest of the program reads. GetString and GetInt are the
 * readers of the document, and each reports the key to the observer when one is set. Text values
 * pass through ReadTextWithDefault, which cuts the stored GBK bytes to a field width and then
 * converts them to UTF-8. Loading must come before ParseConfig, which replaces the lists of an
 * earlier parse and refuses counts outside the limits of input_limits.h.
 */
#include "configuration/launcher_config.h"

#include <cstring>
#include <string_view>

#include "configuration/config_values.h"
#include "configuration/input_limits.h"
#include "configuration/startup_failure.h"
#include "platform/text_encoding.h"
#include "platform/text_reading.h"

namespace configuration {
namespace {

constexpr const char* kGlobal = "global";

// For example, ("link", 3) gives "link3"; the section numbers used below start at 1.
std::string Numbered(const char* prefix, int number) { return prefix + std::to_string(number); }

}  // namespace

// Narrow text, no UTF-8 conversion, one value per key, no multi-line values.
LauncherConfig::LauncherConfig() : document_(false, false, false) {}

bool LauncherConfig::LoadConfigText(const std::string& entryName) {
  // An entry announcing more than kMaxConfigTextBytes gives nothing, as a missing entry does, and
  // both show the same message.
  std::optional<ByteBuffer> text = package_.ReadEntry(entryName, kMaxConfigTextBytes);
  if (!text) {
    ReportStartupFailure("读取ini文件失败");
    return false;
  }
  if (!LoadConfigData(reinterpret_cast<const char*>(text->data()), text->size())) {
    ReportStartupFailure("装载ini文件失败");
    return false;
  }
  return true;
}

bool LauncherConfig::LoadConfigData(const char* data, std::size_t size) {
  document_.Reset();  // new text replaces the old, it is not merged into it
  // A UTF-8 byte-order mark stays part of the first line, as for any other text in the
  // file's code page: the reader would otherwise drop it and switch to UTF-8. A leading
  // line break keeps it from being seen as a mark.
  static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
  if (size >= 3 && std::memcmp(data, kUtf8Mark, 3) == 0) {
    std::string marked;
    marked.reserve(size + 1);
    marked.push_back('\n');
    marked.append(data, size);
    // LoadData answers a negative value when it fails.
    return document_.LoadData(marked.data(), marked.size()) >= 0;
  }
  return document_.LoadData(data, size) >= 0;
}

std::string LauncherConfig::GetString(const char* section, const char* key, const char* defaultValue) {
  if (observer_ != nullptr) observer_->KeyRead(section, key);
  // The null default marks a missing key, so the caller's default is used only then; a key with an
  // empty value gives the empty text.
  const char* value = document_.GetValue(section, key, nullptr);
  return value != nullptr ? value : defaultValue;
}

std::int32_t LauncherConfig::GetInt(const char* section, const char* key, std::int32_t defaultValue) {
  if (observer_ != nullptr) {
    observer_->KeyRead(section, key);
    observer_->KeyShaped({section, key, false, defaultValue, "", 0, 0});
  }
  const char* value = document_.GetValue(section, key, nullptr);
  // The default applies only to a missing key; a value that is present always goes to
  // platform::ReadDecimal.
  return value != nullptr ? platform::ReadDecimal(value) : defaultValue;
}

std::string LauncherConfig::ReadText(const char* section, const char* key, std::size_t width,
                                     bool keepsTerminator) {
  return ReadTextWithDefault(section, key, "", width, keepsTerminator);
}

std::string LauncherConfig::ReadTextWithDefault(const char* section, const char* key,
                                                const char* defaultValue, std::size_t width,
                                                bool keepsTerminator) {
  const std::string stored = GetString(section, key, defaultValue);
  // A 128-byte field that keeps its terminator takes at most 127 bytes of GBK; one without a
  // terminator takes all 128.
  const std::size_t room = keepsTerminator ? width - 1 : width;
  if (observer_ != nullptr) observer_->KeyShaped({section, key, true, 0, defaultValue, width, room});
  // The cut is made on the GBK bytes before conversion, so the UTF-8 result may be longer than the
  // field width.
  const std::string_view fitted = FitGbk(stored, room);
  // The observer is told only when bytes were dropped, along with the stored length.
  if (fitted.size() < stored.size() && observer_ != nullptr) {
    observer_->ValueCut({section, key, width, room, stored.size()});
  }
  return platform::GbkToUtf8(fitted);
}

bool LauncherConfig::ParseConfig() {
  // A second parse starts from empty lists, so that no record is kept twice.
  gameheader_ = ReadText(kGlobal, "gameheader", 64);
  links_.clear();
  menus_.clear();
  gamePics_.clear();
  gameButtons_.clear();
  // linkCount is read here but checked only after all global values have been read.
  const std::int32_t linkCount = GetInt(kGlobal, "linkCount", 0);

  GlobalSettings& g = global_;
  g.left = GetInt(kGlobal, "left", 0);
  g.right = GetInt(kGlobal, "right", 0);
  g.top = GetInt(kGlobal, "top", 0);
  g.bottom = GetInt(kGlobal, "bottom", 0);
  g.topLeftImage = GetInt(kGlobal, "topLeftImage", 0);
  g.topRightImage = GetInt(kGlobal, "topRightImage", 0);
  g.bottomLeftImage = GetInt(kGlobal, "bottomLeftImage", 0);
  g.bottomRight = GetInt(kGlobal, "bottomRight", 0);
  g.topImage = GetInt(kGlobal, "topImage", 0);
  g.leftImage = GetInt(kGlobal, "leftImage", 0);
  g.htmlHeadHeight = GetInt(kGlobal, "htmlHeadHeight", 0);
  g.minGameWidth = GetInt(kGlobal, "minGameWidth", 800);
  g.minGameHeight = GetInt(kGlobal, "minGameHeight", 600);

  for (int i = 0; i < 8; ++i) {
    // Keys edgeImage1 to edgeImage8 fill indices 0 to 7, and each defaults to 9 when absent.
    edgeImages_[static_cast<std::size_t>(i)] = GetInt(kGlobal, Numbered("edgeImage", i + 1).c_str(), 9);
  }

  g.titleColor = static_cast<Colour>(GetInt(kGlobal, "titleColor", 16777215));
  g.loginCenterColor = static_cast<Colour>(GetInt(kGlobal, "loginCenterColor", 16777215));

  g.title = ReadText(kGlobal, "title", 128);
  // This uses the same 127-byte room as the 128-byte firstUrl field with its terminator, measured
  // on the raw GBK. A 200-byte value gives 127, or 126 when a two-byte character would straddle
  // the limit.
  g.firstUrlBytes = FitGbk(GetString(kGlobal, "firstUrl", ""), 127).size();
  g.firstUrl = ReadText(kGlobal, "firstUrl", 128);
  g.notityTitle = ReadText(kGlobal, "notityTitle", 64);
  g.notifyCloseTitle = ReadText(kGlobal, "notifyCloseTitle", 64);
  g.initname = ReadText(kGlobal, "initname", 64);
  g.from = ReadText(kGlobal, "from", 64);
  g.clearFlashTitle = ReadText(kGlobal, "clearFlashTitle", 64);
  g.clearFlashMsg = ReadText(kGlobal, "clearFlashMsg", 128);
  g.closeMsg = ReadText(kGlobal, "closeMsg", 64);
  g.versionUrl = ReadText(kGlobal, "versionUrl", 128);
  g.exeUrl = ReadText(kGlobal, "exeUrl", 128);
  g.server = ReadText(kGlobal, "server", 64);
  g.version = ReadText(kGlobal, "version", 64);
  g.updateKey = ReadText(kGlobal, "updateKey", 128);
  g.addressLookupUrl = ReadText(kGlobal, "addressLookupUrl", 128);

  g.port = GetInt(kGlobal, "port", 80);
  const std::int32_t menuCount = GetInt(kGlobal, "menuCount", 0);
  g.logx = GetInt(kGlobal, "logx", 0);
  g.logy = GetInt(kGlobal, "logy", 0);
  g.titlex = GetInt(kGlobal, "titlex", 0);
  g.titley = GetInt(kGlobal, "titley", 0);
  g.titleWidth = GetInt(kGlobal, "titleWidth", 0);
  g.titleHeight = GetInt(kGlobal, "titleHeight", 0);
  g.force = GetInt(kGlobal, "force", 0);

  // The lists are still empty here, so this refusal leaves no records. A refusal at a later count
  // keeps the lists filled before it.
  if (linkCount < 1 || linkCount > kMaxRecords) return false;
  for (int n = 1; n <= linkCount; ++n) {
    const std::string section = Numbered("link", n);
    LinkItem link;
    link.url = ReadTextWithDefault(section.c_str(), "url", kNoLinkUrl, 256, true);
    link.x = GetInt(section.c_str(), "x", 0);
    link.y = GetInt(section.c_str(), "y", 0);
    link.width = GetInt(section.c_str(), "width", 0);
    link.height = GetInt(section.c_str(), "height", 0);
    link.type = GetInt(section.c_str(), "type", 0);
    links_.push_back(std::move(link));
  }

  // A zero or negative menu count gives an empty list instead of refusing the configuration,
  // unlike linkCount; the same holds for pictures and game buttons.
  if (menuCount > kMaxRecords) return false;
  for (int n = 1; n <= menuCount; ++n) {
    const std::string section = Numbered("menu", n);
    MenuItem menu;
    menu.title = ReadText(section.c_str(), "title", 32);
    menu.type = GetInt(section.c_str(), "type", 0);
    menu.shortCut = GetInt(section.c_str(), "shortCut", 0);
    menus_.push_back(std::move(menu));
  }

  const std::int32_t picCount = GetInt(kGlobal, "picCount", 0);
  if (picCount > kMaxRecords) return false;
  for (int n = 1; n <= picCount; ++n) {
    const std::string section = Numbered("gamePic", n);
    GamePicItem pic;
    pic.x = GetInt(section.c_str(), "x", 0);
    pic.y = GetInt(section.c_str(), "y", 0);
    pic.width = GetInt(section.c_str(), "width", 0);
    pic.height = GetInt(section.c_str(), "height", 0);
    pic.interval = GetInt(section.c_str(), "interval", 0);
    pic.count = GetInt(section.c_str(), "count", 0);
    gamePics_.push_back(pic);
  }

  const std::int32_t gameButtonCount = GetInt(kGlobal, "gameButtonCount", 0);
  if (gameButtonCount > kMaxRecords) return false;
  for (int n = 1; n <= gameButtonCount; ++n) {
    const std::string section = Numbered("gamebutton", n);
    GameButtonItem button;
    button.x = GetInt(section.c_str(), "x", 0);
    button.y = GetInt(section.c_str(), "y", 0);
    button.type = GetInt(section.c_str(), "type", 0);
    button.image = GetInt(section.c_str(), "image", 0);
    button.shortCut = GetInt(section.c_str(), "shortCut", 0);
    // These three fields are filled to their full width, with no terminating zero.
    button.title = ReadText(section.c_str(), "title", 32, false);
    button.url = ReadText(section.c_str(), "url", 256, false);
    button.tips = ReadText(section.c_str(), "tips", 32, false);
    button.color = static_cast<Colour>(GetInt(section.c_str(), "color", 16777215));
    gameButtons_.push_back(std::move(button));
  }
  return true;
}

}  // namespace configuration
