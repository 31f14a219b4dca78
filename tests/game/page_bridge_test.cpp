// The page's calls as the game window reads them (command kinds, data, the caption) and the
// identity texts sent back (hardware address, the lookup page's address).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client_call.h"
#include "game/client_identity.h"
#include "game/page_command.h"

namespace {

using browser::DispParams;
using browser::Variant;
using browser::VarType;
using game::PageAction;

// Counts one byte for each byte of the UTF-8 text, so data is measured just as the test's strings
// store it.
std::size_t Utf8Bytes(std::string_view text) { return text.size(); }

// Arguments are given in the page's call order, command first; "Game" is the title that caption
// data is joined to.
game::PageRequest Read(std::vector<Variant> callOrder) {
  return game::ReadPageCommand(DispParams::FromCallOrder(std::move(callOrder)), "Game", Utf8Bytes);
}

// Only text and the machine-sized integer kinds carry a command; every other kind reads as 0,
// which names no command.
TEST(CommandNumber, OnlyTextAndMachineIntegersCount) {
  EXPECT_EQ(game::CommandNumber(Variant::Bstr("7")), 7);
  EXPECT_EQ(game::CommandNumber(Variant::Int(7)), 7);
  EXPECT_EQ(game::CommandNumber(Variant::UInt(7)), 7);
  // The all-ones unsigned value reads back as -1, its four bytes taken as a signed int.
  EXPECT_EQ(game::CommandNumber(Variant::UInt(0xFFFFFFFFu)), -1);
  // How script numbers arrive: they do nothing.
  EXPECT_EQ(game::CommandNumber(Variant::I4(7)), 0);
  EXPECT_EQ(game::CommandNumber(Variant::R8(7.5)), 0);
  EXPECT_EQ(game::CommandNumber(Variant::Bool(true)), 0);
  EXPECT_EQ(game::CommandNumber(Variant::OfKind(VarType::VT_DISPATCH)), 0);
  EXPECT_EQ(game::CommandNumber(Variant()), 0);
}

// Counting starts at 1, so the first AddRef returns 2. Release stops at 0 rather than going below
// it, and no count frees the object.
TEST(ClientCall, CountsWithoutEverFreeingAndOffersNoMember) {
  struct Bridge final : ClientCall {};
  Bridge bridge;
  EXPECT_EQ(bridge.AddRef(), 2u);
  EXPECT_EQ(bridge.Release(), 1u);
  EXPECT_EQ(bridge.Release(), 0u);
  EXPECT_EQ(bridge.Release(), 0u);  // stays at 0: a page releasing once too often frees nothing
  EXPECT_EQ(bridge.AddRef(), 1u);
  browser::DispId id = 42;
  // The name lookup answers not implemented and leaves the caller's id as it was, 42.
  EXPECT_EQ(bridge.GetIDsOfNames("JsCallClient", id), browser::hresult::notImplemented);
  EXPECT_EQ(id, 42);
  EXPECT_EQ(bridge.Invoke(100, browser::dispatch::method, DispParams(), nullptr), browser::hresult::notImplemented);
}

TEST(ReadPageCommand, CommandsAndTheirData) {
  const std::string longest(255, 'a');  // with its terminator, the longest data taken
  const struct {
    const char* name;
    std::vector<Variant> args;
    PageAction action;
    std::string data;
  } cases[] = {
      {"no arguments", {}, PageAction::none, ""},
      {"1 ends the window", {Variant::Bstr("1")}, PageAction::endWindow, ""},
      {"a blank and 1", {Variant::Bstr(" 1")}, PageAction::endWindow, ""},
      {"1 as VT_INT, data ignored", {Variant::Int(1), Variant::R8(2)}, PageAction::endWindow, ""},
      {"2 restarts", {Variant::Bstr("2")}, PageAction::restartAndEnd, ""},
      {"3 has no effect", {Variant::Bstr("3"), Variant::Bstr("x")}, PageAction::none, ""},
      {"5 has no effect", {Variant::Bstr("5"), Variant::Bstr("x")}, PageAction::none, ""},
      {"7 sends the identity", {Variant::Bstr("7")}, PageAction::sendIdentity, ""},
      {"7 as VT_UINT", {Variant::UInt(7)}, PageAction::sendIdentity, ""},
      {"7 as a script number", {Variant::I4(7)}, PageAction::none, ""},
      {"10 is unknown", {Variant::Bstr("10")}, PageAction::none, ""},
      {"6 with data", {Variant::Bstr("6"), Variant::Bstr("S1")}, PageAction::setCaption, "Game-S1"},
      {"6 with empty data", {Variant::Bstr("6"), Variant::Bstr("")}, PageAction::setCaption, "Game-"},
      {"6 alone", {Variant::Bstr("6")}, PageAction::none, ""},
      {"6 with a number", {Variant::Bstr("6"), Variant::I4(1)}, PageAction::none, ""},
      {"6 with the longest data", {Variant::Bstr("6"), Variant::Bstr(longest)}, PageAction::setCaption,
       ("Game-" + longest).substr(0, 255)},
      {"6 with data one byte too long", {Variant::Bstr("6"), Variant::Bstr(longest + "a")}, PageAction::none, ""},
      {"4 with an http address", {Variant::Bstr("4"), Variant::Bstr("http://example.com/a")},
       PageAction::setLinkButton, "http://example.com/a"},
      {"4 with an HTTPS address", {Variant::Bstr("4"), Variant::Bstr("HTTPS://example.com/")},
       PageAction::setLinkButton, "HTTPS://example.com/"},
      {"4 with a local program", {Variant::Bstr("4"), Variant::Bstr("C:\\Windows\\notepad.exe")}, PageAction::none,
       ""},
      {"4 with a file address", {Variant::Bstr("4"), Variant::Bstr("file:///etc/passwd")}, PageAction::none, ""},
      {"4 with http but no slashes", {Variant::Bstr("4"), Variant::Bstr("http:evil")}, PageAction::none, ""},
      {"4 alone", {Variant::Bstr("4")}, PageAction::none, ""},
      {"4 with a long address", {Variant::Bstr("4"), Variant::Bstr("http://" + longest)}, PageAction::none, ""},
  };
  // Action and data are checked together; data stays empty for every action but the caption and
  // the link button.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const game::PageRequest request = Read(c.args);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.data, c.data);
  }
}

// The limit applies to the measure the caller passes, not to the count of characters: at two bytes
// each, 128 characters make 256, one past 255, while 127 make 254.
TEST(ReadPageCommand, DataIsMeasuredAsNarrowText) {
  // A code page that takes two bytes for every character: 128 characters are too many.
  const auto twoBytesEach = [](std::string_view text) { return text.size() * 2; };
  const DispParams params = DispParams::FromCallOrder({Variant::Bstr("6"), Variant::Bstr(std::string(128, 'x'))});
  // The unary plus turns the capture-free lambda into a plain function pointer, the form in which
  // the measure is handed over here.
  EXPECT_EQ(game::ReadPageCommand(params, "Game", +twoBytesEach).action, PageAction::none);
  const DispParams shorter = DispParams::FromCallOrder({Variant::Bstr("6"), Variant::Bstr(std::string(127, 'x'))});
  EXPECT_EQ(game::ReadPageCommand(shorter, "Game", +twoBytesEach).action, PageAction::setCaption);
}

// The caption is cut to 255 measured bytes at a character boundary: 253 t's and "-" make 254, and
// "游" would bring the total to 257, so it is dropped whole.
TEST(PageCaption, CutAtTheLimitNeverInsideACharacter) {
  // "游" takes three bytes: a title of 253 bytes leaves room for "-" and one byte only.
  EXPECT_EQ(game::PageCaption(std::string(253, 't'), "游戏", Utf8Bytes), std::string(253, 't') + "-");
  EXPECT_EQ(game::PageCaption("游戏", "区1", Utf8Bytes), "游戏-区1");
  // Measured as narrow text of two bytes a character (as GBK stores these), 127 of them fit
  // after "游-" (3 characters' worth of bytes would not).
  const auto twoBytesEach = [](std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes, one per character, and charges two
    // for each.
    std::size_t characters = 0;
    for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return characters * 2;
  };
  std::string data;
  for (int i = 0; i < 130; ++i) data += "戏";
  const std::string caption = game::PageCaption("游", data, +twoBytesEach);
  // Traced: "游-" is 2 characters, 4 bytes; 125 more characters add 250 for a total of 254, while a
  // 126th would reach 256, past 255.
  EXPECT_EQ(caption, "游-" + data.substr(0, 125 * 3));
  EXPECT_EQ(twoBytesEach(caption), 254u);
}

// Each byte becomes two lowercase hex digits, zero-padded as 0a shows, and an empty address gives
// six zero pairs.
TEST(MacText, LowercaseHexJoinedByDashes) {
  EXPECT_EQ(game::MacText({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}), "00-1a-2b-3c-4d-5e");
  EXPECT_EQ(game::MacText({}), "00-00-00-00-00-00");
  EXPECT_EQ(game::MacText({0xff, 0xfe, 0x0a, 0xa0, 0x01, 0x10}), "ff-fe-0a-a0-01-10");
}

// Lines end at \n. The first line holding both a [ and a ] gives 0 and its bracketed text, and
// that text is empty when a ] comes before the first [. With no such line the result is -2.
TEST(FindBracketedText, TheFirstLineWithBothBrackets) {
  const struct {
    const char* name;
    const char* page;
    int result;
    const char* text;
  } cases[] = {
      {"address with other text", "your address: [198.51.100.23] (city)", 0, "198.51.100.23"},
      {"after other lines", "<html>\r\n<body>\r\nIP: [203.0.113.7]\r\n</body>", 0, "203.0.113.7"},
      {"brackets on different lines, then a line with both", "a [\n] b\n[192.0.2.1]\n", 0, "192.0.2.1"},
      {"brackets on different lines only", "a [192.0.2.1\n] b\n", -2, ""},
      {"the first of several", "[1.1.1.1] [2.2.2.2]\n[3.3.3.3]", 0, "1.1.1.1"},
      {"closing before opening", "] x [1.2.3.4]", 0, ""},
      {"empty brackets", "[]", 0, ""},
      {"no brackets", "nothing here\n", -2, ""},
      {"empty page", "", -2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sentinel shows whether the output was written; only a 0 result may change it.
    std::string text = "untouched";
    EXPECT_EQ(game::FindBracketedText(c.page, text), c.result);
    EXPECT_EQ(text, c.result == 0 ? std::string(c.text) : std::string("untouched"));
  }
}

// The identity is the hardware address, the public address and the origin, joined by commas with
// no spaces; here the fallback address is 127.0.0.1.
TEST(IdentityText, MacAddressAndOrigin) {
  EXPECT_EQ(game::IdentityText("00-00-00-00-00-00", game::kFallbackAddress, "web:1"),
            "00-00-00-00-00-00,127.0.0.1,web:1");
}

}  // namespace
