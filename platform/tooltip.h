#pragma once
// A tooltip control with one tool: the whole of one window. The tip shows below the
// pointer, moved onto the monitor where it would leave it; on GTK it is a popup transient
// for the tool's top-level window (on Wayland laid over that window).
#include <string>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace platform {

class ToolTip {
 public:
  ToolTip() = default;
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;
  ~ToolTip();

  // GTK: `style` is not honoured; the tip is a plain popup.
  bool Create(Window* parent, std::uint32_t style);
  bool IsCreated() const { return native_ != nullptr; }
  // Registers the whole of `tool` as tool 0 with `text`.
  bool AddTool(Window* tool, const std::string& text);
  // GTK: `tool` is not honoured; the one tool's text changes.
  void UpdateTipText(const std::string& text, Window* tool);
  void Activate(bool active);
  // Shows the tooltip the pointer messages of the tool's window, which it needs to know
  // when to appear (a message record with time 0). GTK: `point` is not honoured; the tip
  // goes where the pointer is when it shows.
  void RelayEvent(WindowHandle window, const Message& message, Point point);

 private:
  void* native_ = nullptr;
  Window* tool_ = nullptr;
};

}  // namespace platform
