/*
 * Turns link records into one plan each, in configuration order, so a plan's index matches its
 * record's. Buttons take control 200 plus their type (201 link, 202 minimise, 203 close), html
 * areas number up from 150, and any other type stays a skipped plan with default fields.
 */
#include "launcher/link_plan.h"

namespace launcher {

std::vector<PlannedLink> PlanLinks(const std::vector<configuration::LinkItem>& links) {
  std::vector<PlannedLink> plan;
  plan.reserve(links.size());
  int htmlAreas = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const configuration::LinkItem& link = links[i];
    // The 1-based position counts every record, skipped ones too, so the third record's pictures
    // are "config/3_n.png" and "config/3_d.png".
    const std::string number = std::to_string(i + 1);
    PlannedLink planned;
    switch (link.type) {
      case 1:
      case 2:
      case 3:
        planned.kind = LinkKind::button;
        planned.controlId = kButtonControlBase + link.type;
        planned.normalPicture = "config/" + number + "_n.png";
        planned.downPicture = "config/" + number + "_d.png";
        // An empty rectangle at the origin: right equals left and bottom equals top.
        planned.rect = {link.x, link.y, link.x, link.y};
        if (link.url != configuration::kNoLinkUrl) planned.shellLink = link.url;
        break;
      case 4:
        planned.kind = LinkKind::html;
        // Only type-4 records advance the count, so records of types 4, 1, 4 give html controls
        // 150 and 151.
        planned.controlId = kFirstHtmlControl + htmlAreas++;
        // Wrapping sums as the 32-bit arithmetic of the rectangle would.
        planned.rect = {link.x, link.y,
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(link.x) + static_cast<std::uint32_t>(link.width)),
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(link.y) + static_cast<std::uint32_t>(link.height))};
        break;
      // Still pushed below, keeping plans aligned with records.
      default:
        break;
    }
    plan.push_back(std::move(planned));
  }
  return plan;
}

}  // namespace launcher
