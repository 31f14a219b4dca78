#pragma once
// The records the configuration file is parsed into. Texts are UTF-8, converted from the
// file's GBK after being fitted to their fields.
#include <array>
#include <cstdint>
#include <string>

namespace configuration {

// Colours are 0x00BBGGRR values.
using Colour = std::uint32_t;

struct GlobalSettings {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t topLeftImage = 0;
  std::int32_t topRightImage = 0;
  std::int32_t bottomLeftImage = 0;
  std::int32_t bottomRight = 0;
  std::int32_t topImage = 0;
  std::int32_t leftImage = 0;
  std::int32_t logx = 0;
  std::int32_t logy = 0;
  std::int32_t titlex = 0;
  std::int32_t titley = 0;
  std::int32_t titleWidth = 0;
  std::int32_t titleHeight = 0;
  std::int32_t htmlHeadHeight = 0;
  std::int32_t force = 0;
  std::string title;
  std::string from;
  std::string initname;
  std::string firstUrl;
  std::string notityTitle;
  std::string notifyCloseTitle;
  std::string clearFlashTitle;
  std::string clearFlashMsg;
  std::string versionUrl;
  std::string exeUrl;
  std::int32_t port = 80;
  std::string server;
  std::string version;
  // The base64 minisign public key that signs updates (Linux); empty: no update.
  std::string updateKey;
  // The page that tells the client its public address (between "[" and "]"); empty: none.
  std::string addressLookupUrl;
  std::string closeMsg;
  Colour titleColor = 16777215;
  Colour loginCenterColor = 16777215;
  std::int32_t minGameWidth = 800;
  std::int32_t minGameHeight = 600;
  // Length in bytes of firstUrl as stored in the file (GBK), which decides the start flow.
  std::size_t firstUrlBytes = 0;
};

// Kinds of launcher link items.
enum LinkType : std::int32_t { kLinkButton = 1, kMinimiseButton = 2, kCloseButton = 3, kPageArea = 4 };

// The address of a link record that has none.
inline constexpr const char* kNoLinkUrl = "_blank";

struct LinkItem {
  std::string url = kNoLinkUrl;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t type = 0;
};

struct MenuItem {
  std::string title;
  std::int32_t type = 0;
  std::int32_t shortCut = 0;
};

struct GamePicItem {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t interval = 0;
  std::int32_t count = 0;
};

struct GameButtonItem {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t type = 0;
  std::int32_t image = 0;
  Colour color = 16777215;
  std::int32_t shortCut = 0;
  std::string title;
  std::string url;
  std::string tips;
};

using EdgeImageList = std::array<std::int32_t, 8>;

}  // namespace configuration
