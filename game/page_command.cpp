/*
 * Turns one JsCallClient call into a PageRequest. The first argument is read as a command number.
 * Commands 4 and 6 also need a text second argument within kPageDataBytes, and 6 joins it to the
 * configured title to make the painted caption. Anything unusable yields PageAction::none with
 * empty data.
 */
#include "game/page_command.h"

#include "game/page_notification.h"
#include "platform/text_reading.h"

namespace game {

std::int32_t CommandNumber(const browser::Variant& argument) {
  switch (argument.vt()) {
    case browser::VarType::VT_BSTR:
      return platform::ReadDecimalLikeAtoi(argument.bstrVal());
    case browser::VarType::VT_INT:
      return argument.intVal();
    case browser::VarType::VT_UINT:
      return static_cast<std::int32_t>(argument.uintVal());
    default:
      return 0;
  }
}

std::string PageCaption(std::string_view title, std::string_view data, NarrowMeasure narrowBytes) {
  std::string caption;
  caption.reserve(title.size() + 1 + data.size());
  // For title "Game" and data "Room 3" the caption is "Game-Room 3", which is then cut on a
  // character boundary to at most 255 narrow bytes.
  caption.append(title).append("-").append(data);
  return std::string(CutToNarrowBytes(caption, kCaptionBytes, narrowBytes));
}

PageRequest ReadPageCommand(const browser::DispParams& params, std::string_view title, NarrowMeasure narrowBytes) {
  PageRequest request;
  // A call with no arguments is treated like an unknown command.
  if (params.cArgs() == 0) return request;
  const std::int32_t command = CommandNumber(params.Argument(0));
  switch (command) {
    case 1:
      request.action = PageAction::endWindow;
      return request;
    case 2:
      request.action = PageAction::restartAndEnd;
      return request;
    case 7:
      request.action = PageAction::sendIdentity;
      return request;
    case 4:
    case 6:
      break;
    default:  // 3 and 5 are taken without effect; the rest are unknown
      return request;
  }
  // Only commands 4 and 6 get this far; a missing, non-text or over-long second argument leaves
  // the request as none.
  if (params.cArgs() < 2) return request;
  const browser::Variant& data = params.Argument(1);
  if (data.vt() != browser::VarType::VT_BSTR) return request;
  // The +1 counts the terminator, so data of exactly 255 narrow bytes is taken and data of 256 is
  // refused.
  if (narrowBytes(data.bstrVal()) + 1 > kPageDataBytes) return request;
  if (command == 4) {
    // An address that platform::IsWebAddress rejects is dropped without effect.
    if (!platform::IsWebAddress(data.bstrVal())) return request;
    request.action = PageAction::setLinkButton;
    request.data = std::string(data.bstrVal());
  } else {
    request.action = PageAction::setCaption;
    request.data = PageCaption(title, data.bstrVal(), narrowBytes);
  }
  return request;
}

}  // namespace game
