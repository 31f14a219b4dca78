#pragma once
// What the launcher builds for each link record, in configuration order: a skin button
// (types 1 to 3) whose pictures are numbered by the link's 1-based position, an html area
// (type 4) whose control identifier counts the html areas before it, or nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "configuration/config_records.h"
#include "platform/geometry.h"

namespace launcher {

constexpr int kFirstHtmlControl = 150;
constexpr int kButtonControlBase = 200;
constexpr int kLinkButton = 201;
constexpr int kMinimizeButton = 202;
constexpr int kCloseButton = 203;

enum class LinkKind { button, html, skipped };

struct PlannedLink {
  LinkKind kind = LinkKind::skipped;
  int controlId = 0;
  std::string normalPicture;  // buttons: "config/N_n.png"
  std::string downPicture;    // buttons: "config/N_d.png"
  platform::Rect rect;        // html areas: their rectangle; buttons: their origin only
  // Buttons: what a press hands to the shell. A record without an address carries the
  // configuration's default text "_blank", which is no address: such a button opens nothing.
  std::string shellLink;
};

std::vector<PlannedLink> PlanLinks(const std::vector<configuration::LinkItem>& links);

}  // namespace launcher
