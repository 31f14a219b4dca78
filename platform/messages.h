#pragma once
// The window-system vocabulary the windows speak: message numbers, styles, show commands,
// hit codes and flags, all with the values of the Windows headers, so that the code of both
// backends (and numbers found in configuration) mean the same thing.
#include <cstdint>

namespace platform {

// A message as a window procedure receives it.
struct Message {
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// Packs two 16-bit halves the way pointer positions and sizes travel in lParam.
constexpr std::intptr_t MakeLParam(int low, int high) {
  return static_cast<std::intptr_t>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// The signed 16-bit halves of lParam (coordinates may be negative).
constexpr int LowSigned(std::intptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int HighSigned(std::intptr_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

namespace wm {
constexpr unsigned create = 0x0001;
constexpr unsigned destroy = 0x0002;
constexpr unsigned move = 0x0003;
constexpr unsigned size = 0x0005;
constexpr unsigned setFocus = 0x0007;
constexpr unsigned killFocus = 0x0008;
constexpr unsigned paint = 0x000F;
constexpr unsigned close = 0x0010;
constexpr unsigned eraseBackground = 0x0014;
constexpr unsigned setCursor = 0x0020;
constexpr unsigned iconEraseBackground = 0x0027;
constexpr unsigned queryDragIcon = 0x0037;
constexpr unsigned setIcon = 0x0080;
constexpr unsigned drawItem = 0x002B;
constexpr unsigned ncDestroy = 0x0082;
constexpr unsigned ncHitTest = 0x0084;
constexpr unsigned ncMouseMove = 0x00A0;
constexpr unsigned ncLeftButtonDown = 0x00A1;
constexpr unsigned keyDown = 0x0100;
constexpr unsigned keyUp = 0x0101;
constexpr unsigned sysKeyDown = 0x0104;
constexpr unsigned sysKeyUp = 0x0105;
constexpr unsigned keyLast = 0x0109;  // the last keyboard message (WM_KEYLAST)
constexpr unsigned initDialog = 0x0110;
constexpr unsigned command = 0x0111;
constexpr unsigned sysCommand = 0x0112;
constexpr unsigned ctlColorDialog = 0x0136;
constexpr unsigned mouseMove = 0x0200;
constexpr unsigned leftButtonDown = 0x0201;
constexpr unsigned leftButtonUp = 0x0202;
constexpr unsigned leftButtonDoubleClick = 0x0203;
constexpr unsigned rightButtonDown = 0x0204;
constexpr unsigned rightButtonUp = 0x0205;
constexpr unsigned sizing = 0x0214;
constexpr unsigned captureChanged = 0x0215;
constexpr unsigned mouseLeave = 0x02A3;
constexpr unsigned user = 0x0400;
}  // namespace wm

// Icon sizes of wm::setIcon.
namespace icon {
constexpr unsigned small = 0;
constexpr unsigned big = 1;
}  // namespace icon

// Button messages.
namespace bm {
constexpr unsigned getCheck = 0x00F0;
constexpr unsigned setCheck = 0x00F1;
constexpr unsigned getState = 0x00F2;
constexpr unsigned setState = 0x00F3;
}  // namespace bm

// Button state bits (answer of bm::getState).
namespace bst {
constexpr unsigned pushed = 0x0004;
constexpr unsigned focus = 0x0008;
}  // namespace bst

// Notification codes of WM_COMMAND.
namespace bn {
constexpr int clicked = 0;
}

// Dialog command identifiers.
constexpr int kIdOkCommand = 1;
constexpr int kIdCancelCommand = 2;

// Window styles.
namespace ws {
constexpr std::uint32_t popup = 0x80000000u;
constexpr std::uint32_t child = 0x40000000u;
constexpr std::uint32_t visible = 0x10000000u;
constexpr std::uint32_t disabled = 0x08000000u;
constexpr std::uint32_t clipSiblings = 0x04000000u;
constexpr std::uint32_t clipChildren = 0x02000000u;
constexpr std::uint32_t caption = 0x00C00000u;  // border and dialog frame
constexpr std::uint32_t border = 0x00800000u;
constexpr std::uint32_t dialogFrame = 0x00400000u;
constexpr std::uint32_t systemMenu = 0x00080000u;
constexpr std::uint32_t thickFrame = 0x00040000u;
constexpr std::uint32_t minimizeBox = 0x00020000u;
constexpr std::uint32_t maximizeBox = 0x00010000u;
}  // namespace ws

// Extended window styles.
namespace wsEx {
constexpr std::uint32_t dialogModalFrame = 0x00000001u;
constexpr std::uint32_t topmost = 0x00000008u;
constexpr std::uint32_t toolWindow = 0x00000080u;
constexpr std::uint32_t appWindow = 0x00040000u;
constexpr std::uint32_t layered = 0x00080000u;
}  // namespace wsEx

// Dialog template styles.
namespace ds {
constexpr std::uint32_t setFont = 0x40u;
constexpr std::uint32_t modalFrame = 0x80u;
}  // namespace ds

// Button styles.
namespace bs {
constexpr std::uint32_t pushButton = 0x0u;
constexpr std::uint32_t ownerDraw = 0xBu;
constexpr std::uint32_t typeMask = 0xFu;
}  // namespace bs

// Show commands.
namespace sw {
constexpr int hide = 0;
constexpr int showNormal = 1;
constexpr int showMinimized = 2;
constexpr int maximize = 3;
constexpr int showNoActivate = 4;
constexpr int show = 5;
constexpr int minimize = 6;
constexpr int restore = 9;
}  // namespace sw

// Flags of RedrawWindow.
namespace rdw {
constexpr unsigned invalidate = 0x0001;
constexpr unsigned erase = 0x0004;
constexpr unsigned updateNow = 0x0100;
}  // namespace rdw

// Flags of SetWindowPos.
namespace swp {
constexpr unsigned noSize = 0x0001;
constexpr unsigned noMove = 0x0002;
constexpr unsigned noZOrder = 0x0004;
constexpr unsigned noActivate = 0x0010;
}  // namespace swp

// System commands (WM_SYSCOMMAND); the low four bits carry a hit code.
namespace sc {
constexpr unsigned size = 0xF000;
constexpr unsigned move = 0xF010;
constexpr unsigned minimize = 0xF020;
constexpr unsigned maximize = 0xF030;
constexpr unsigned close = 0xF060;
constexpr unsigned restore = 0xF120;
}  // namespace sc

// System metrics (GetSystemMetrics).
namespace sm {
constexpr int cxScreen = 0;
constexpr int cyScreen = 1;
constexpr int cxIcon = 11;
constexpr int cyIcon = 12;
}  // namespace sm

// Hit codes (WM_NCHITTEST).
namespace ht {
constexpr int nowhere = 0;
constexpr int client = 1;
constexpr int caption = 2;
constexpr int left = 10;
constexpr int right = 11;
constexpr int top = 12;
constexpr int topLeft = 13;
constexpr int topRight = 14;
constexpr int bottom = 15;
constexpr int bottomLeft = 16;
constexpr int bottomRight = 17;
}  // namespace ht

// Key flags of pointer messages (wParam).
namespace mk {
constexpr unsigned leftButton = 0x0001;
constexpr unsigned rightButton = 0x0002;
constexpr unsigned shift = 0x0004;
constexpr unsigned control = 0x0008;
constexpr unsigned middleButton = 0x0010;
}  // namespace mk

// Virtual-key codes.
namespace vk {
constexpr unsigned back = 0x08;
constexpr unsigned tab = 0x09;
constexpr unsigned returnKey = 0x0D;
constexpr unsigned shift = 0x10;
constexpr unsigned control = 0x11;
constexpr unsigned menu = 0x12;
constexpr unsigned escape = 0x1B;
constexpr unsigned space = 0x20;
constexpr unsigned f1 = 0x70;
constexpr unsigned f10 = 0x79;
constexpr unsigned f12 = 0x7B;
}  // namespace vk

// Control types of the background-colour request (WM_CTLCOLOR...).
namespace ctlColor {
constexpr int messageBox = 0;
constexpr int edit = 1;
constexpr int listBox = 2;
constexpr int button = 3;
constexpr int dialog = 4;
constexpr int scrollBar = 5;
constexpr int staticText = 6;
}  // namespace ctlColor

// Owner-draw item states.
namespace ods {
constexpr unsigned selected = 0x0001;
constexpr unsigned disabled = 0x0004;
constexpr unsigned focus = 0x0010;
}  // namespace ods

// Pointer-leave tracking (TrackMouseEvent).
namespace tme {
constexpr unsigned leave = 0x00000002;
constexpr unsigned cancel = 0x80000000;
}  // namespace tme

}  // namespace platform
