/*
 * Holds the launcher's three dialog templates in a constant table. LauncherDialogTemplates hands
 * the table out as a span, and the lookup by id walks that span.
 */
#include "app/resources/dialog_templates.h"

#include "app/resources/resource.h"
#include "platform/messages.h"

namespace app {
namespace {

using namespace platform;

// The lookup returns the first entry with a matching id, so each id is kept to one entry.
constexpr DialogTemplate kTemplates[] = {
    {.id = IDD_LAUNCHER_SKIN,
     .style = ds::setFont | ds::modalFrame | ws::caption | ws::systemMenu,
     .exStyle = wsEx::appWindow,
     .cx = 316,
     .cy = 183,
     .fontFace = "MS Shell Dlg",
     .fontPoints = 8},
    {.id = IDD_LAUNCHER_COMPANION,
     .style = ds::setFont | ws::popup | ws::visible | ws::systemMenu,
     .cx = 403,
     .cy = 250,
     .fontFace = "宋体",
     .fontPoints = 9},
    {.id = IDD_GAME,
     .style = ds::setFont | ws::popup | ws::visible | ws::clipSiblings | ws::clipChildren,
     .cx = 270,
     .cy = 188,
     .fontFace = "宋体",
     .fontPoints = 9},
};

}  // namespace

std::span<const DialogTemplate> LauncherDialogTemplates() { return kTemplates; }

}  // namespace app
