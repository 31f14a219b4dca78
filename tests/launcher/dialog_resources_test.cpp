// The dialog templates compiled into the Windows program are the ones the GTK build keeps
// as data (app/resources/dialog_templates.cpp): same styles, size and font. Also checks the
// icon resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/resources/dialog_templates.h"
#include "app/resources/resource.h"

namespace {

// Fields of an extended dialog template as Parse reads them. points and face keep their zero and
// empty defaults when the template has no DS_SETFONT, and controls is the template's item count.
struct ParsedTemplate {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  int controls = 0;
  std::wstring caption;
  int points = 0;
  std::wstring face;
};

// Skips a name-or-ordinal field of the template; answers the next position.
const WORD* SkipNameOrOrdinal(const WORD* at) {
  // A first word of 0xFFFF means an ordinal follows in the next word, so the field spans two
  // words. Otherwise the field is a zero-terminated UTF-16 string, skipped together with its
  // terminator.
  if (*at == 0xFFFF) return at + 2;
  while (*at != 0) ++at;
  return at + 1;
}

// Reads a zero-terminated UTF-16 string and moves the caller's pointer past the terminator, so
// Parse can read the next field straight after it.
std::wstring ReadString(const WORD*& at) {
  std::wstring text;
  while (*at != 0) text.push_back(static_cast<wchar_t>(*at++));
  ++at;
  return text;
}

// DLGTEMPLATEEX, read field by field (it has no C declaration).
bool Parse(int id, ParsedTemplate& out) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  if (found == nullptr) return false;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  if (bytes == nullptr) return false;
  const auto* words = reinterpret_cast<const WORD*>(bytes);
  // An extended template starts with version 1 and the 0xFFFF signature. A classic DLGTEMPLATE has
  // a different layout, so Parse refuses it rather than misreading it.
  if (words[0] != 1 || words[1] != 0xFFFF) return false;  // version 1, extended template
  DWORD value = 0;
  // Bytes 4 to 7 hold the help id, so the extended style is at byte 8 and the style at byte 12;
  // memcpy reads them without assuming the DWORDs are aligned.
  std::memcpy(&value, bytes + 8, 4);
  out.exStyle = value;
  std::memcpy(&value, bytes + 12, 4);
  out.style = value;
  // From byte 16 the fields are words: the item count, then x, y, cx and cy, each cast through
  // short so negative dialog units keep their sign.
  const auto* at = reinterpret_cast<const WORD*>(bytes + 16);
  out.controls = *at++;
  out.x = static_cast<short>(*at++);
  out.y = static_cast<short>(*at++);
  out.cx = static_cast<short>(*at++);
  out.cy = static_cast<short>(*at++);
  at = SkipNameOrOrdinal(at);  // menu
  at = SkipNameOrOrdinal(at);  // class
  out.caption = ReadString(at);
  // The font block is present only with DS_SETFONT. Italic and character set are one byte each, so
  // together they take one word after the weight word.
  if ((out.style & DS_SETFONT) != 0) {
    out.points = *at++;
    at += 2;  // weight, then italic and character set
    out.face = ReadString(at);
  }
  return true;
}

std::wstring Wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  // The sizing call counts the terminating NUL because the length passed is -1, so the buffer is
  // one longer than the text: for "ab" the length is 3 and the resize leaves 2.
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

TEST(DialogResources, MatchTheTemplatesOfTheGtkBuild) {
  const auto templates = app::LauncherDialogTemplates();
  ASSERT_EQ(templates.size(), 3u);
  for (const platform::DialogTemplate& expected : templates) {
    SCOPED_TRACE(expected.id);
    ParsedTemplate actual;
    ASSERT_TRUE(Parse(expected.id, actual));
    EXPECT_EQ(actual.style, expected.style);
    EXPECT_EQ(actual.exStyle, expected.exStyle);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.cx, expected.cx);
    EXPECT_EQ(actual.cy, expected.cy);
    EXPECT_EQ(actual.controls, 0);
    EXPECT_EQ(actual.caption, Wide(expected.caption));
    EXPECT_EQ(actual.points, expected.fontPoints);
    EXPECT_EQ(actual.face, Wide(expected.fontFace));
  }
}

TEST(DialogResources, SkinWindowHasACaptionAndTheCompanionIsAVisiblePopup) {
  ParsedTemplate skin;
  ParsedTemplate companion;
  ASSERT_TRUE(Parse(IDD_LAUNCHER_SKIN, skin));
  ASSERT_TRUE(Parse(IDD_LAUNCHER_COMPANION, companion));
  // WS_CAPTION is two style bits together, so the masked value must equal the whole of it; either
  // bit alone fails.
  EXPECT_EQ(skin.style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(skin.style & DS_MODALFRAME, 0u);
  EXPECT_NE(skin.exStyle & WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(companion.style & (WS_POPUP | WS_VISIBLE), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(companion.style & WS_CAPTION, 0u);
  EXPECT_EQ(companion.face, L"\u5B8B\u4F53");  // 宋体
}

TEST(DialogResources, GameWindowIsAVisiblePopupWithoutCaptionOrFrame) {
  ParsedTemplate game;
  ASSERT_TRUE(Parse(IDD_GAME, game));
  EXPECT_EQ(game.style & (WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  EXPECT_EQ(game.style & (WS_CAPTION | WS_THICKFRAME), 0u);
  EXPECT_EQ(game.exStyle, 0u);
}

TEST(DialogResources, IconLoads) {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_LAUNCHER));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  // GetIconInfo hands back bitmaps the caller must delete, hence the DeleteObject calls below. A
  // monochrome icon has no colour bitmap, so its mask is measured instead, and the mask's width
  // still equals the icon's.
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXICON));
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

}  // namespace
