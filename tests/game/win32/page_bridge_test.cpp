// The page bridge on Windows: window.external as the browser control calls it (names,
// argument blocks of every kind in the control's reverse order, outputs left alone), the
// identity's sources (the real adapter list, WinINet against the loopback pages the test
// script serves), the wait that keeps windows painted, and the URL cache emptied.
//
// The script (page_bridge_wine_test.py) passes in the environment:
//   LAUNCHER_TEST_LOOKUP       base address of its loopback pages
//   LAUNCHER_TEST_UNREACHABLE  an address where nothing listens
//   LAUNCHER_TEST_MACS         the host's interface addresses ("aa-bb-..."), comma-separated
#include <winsock2.h>
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/launcher_app.h"
#include "browser/browser_cache.h"
#include "browser/win32/ui_controller_win32.h"
#include "game/client_identity.h"
#include "game/game_dialog_callback.h"
#include "game/page_command.h"
#include "platform/background_work.h"
#include "platform/network_adapter.h"
#include "platform/text_encoding.h"

namespace {

using game::PageAction;

// An unset variable gives an empty string, and the lookup test stops on that before making any
// request.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// ---- window.external

// A page's external object that keeps the arguments of its last call.
class Recorder : public browser::Dispatch {
 public:
  // The recorder lives on the stack and outlives its wrapper, so its counts are fixed at 1 and
  // never free it.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  // Every name maps to the game's JsCallClient id, whatever the wrapper asks for.
  browser::HResult GetIDsOfNames(std::string_view, browser::DispId& id) override {
    id = GameDialogCallback::kJsCallClient;
    return browser::hresult::ok;
  }
  // Only the arguments are kept; the id, the flags and the result pointer are ignored.
  browser::HResult Invoke(browser::DispId, std::uint16_t, const browser::DispParams& params,
                          browser::Variant*) override {
    last = params;
    return browser::hresult::ok;
  }
  browser::DispParams last;
};

// Holds the one reference to the wrapper that the browser layer builds around a Dispatch, and
// gives it back on leaving scope.
struct ComObject {
  explicit ComObject(browser::Dispatch* target) : object(browser::win32::NewExternalDispatch(target)) {}
  ~ComObject() { object->Release(); }
  IDispatch* object;
};

// The BSTR is allocated here, and whoever holds the VARIANT must free it with VariantClear.
VARIANT Text(const wchar_t* text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  return value;
}

// Puts a small number into a VARIANT of the given kind; VT_R8 converts it to a double, since a
// double's bytes are not an integer's.
VARIANT Integer(VARTYPE kind, LONG number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = kind;
  if (kind == VT_R8) {
    value.dblVal = number;
  } else {
    value.lVal = number;  // VT_I4, VT_INT and VT_UINT share the four bytes
  }
  return value;
}

// Calls JsCallClient on the control's side with `reversed` (last argument first) and reads
// the call as the game window does.
game::PageRequest CallThroughCom(std::vector<VARIANT> reversed) {
  Recorder recorder;
  ComObject external(&recorder);
  // DISPPARAMS holds arguments last first, so the vector goes in as it is, with no named
  // arguments.
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // Dispatches through the real COM interface with id 100, the id the external object gives
  // JsCallClient in the name test.
  EXPECT_EQ(external.object->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  // The arguments are freed before the recorded call is read, so this relies on the recorder's
  // copy not pointing into them.
  for (VARIANT& value : reversed) VariantClear(&value);
  // Data is measured as narrow text, the measure to which the 255-byte limit applies.
  return game::ReadPageCommand(recorder.last, "Game", platform::NarrowTextBytes);
}

// The first element is the last argument, so {6, S1} in call order makes S1 the command and reads
// as nothing. VT_I4 and VT_R8, the kinds script numbers arrive as, carry no command.
TEST(PageArguments, KindsOrderAndCountAsTheControlPassesThem) {
  const struct {
    const char* name;
    std::vector<VARIANT> reversed;
    PageAction action;
    std::string data;
  } cases[] = {
      {"the string 7", {Text(L"7")}, PageAction::sendIdentity, ""},
      {"a script number 7 (VT_I4)", {Integer(VT_I4, 7)}, PageAction::none, ""},
      {"a double 7 (VT_R8)", {Integer(VT_R8, 7)}, PageAction::none, ""},
      {"VT_INT 7", {Integer(VT_INT, 7)}, PageAction::sendIdentity, ""},
      {"VT_UINT 1", {Integer(VT_UINT, 1)}, PageAction::endWindow, ""},
      {"a blank and 1", {Text(L" 1")}, PageAction::endWindow, ""},
      {"2", {Text(L"2")}, PageAction::restartAndEnd, ""},
      {"10", {Text(L"10")}, PageAction::none, ""},
      {"6 and S1, last first", {Text(L"S1"), Text(L"6")}, PageAction::setCaption, "Game-S1"},
      {"6 and S1 in call order (read as command S1)", {Text(L"6"), Text(L"S1")}, PageAction::none, ""},
      {"6 alone", {Text(L"6")}, PageAction::none, ""},
      {"6 with VT_I4 data", {Integer(VT_I4, 1), Text(L"6")}, PageAction::none, ""},
      {"4 and a web address", {Text(L"https://example.com/pay"), Text(L"4")}, PageAction::setLinkButton,
       "https://example.com/pay"},
      {"4 and a program", {Text(L"C:\\Windows\\notepad.exe"), Text(L"4")}, PageAction::none, ""},
      {"a third argument ignored", {Text(L"x"), Text(L"S2"), Text(L"6")}, PageAction::setCaption, "Game-S2"},
      {"no arguments", {}, PageAction::none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const game::PageRequest request = CallThroughCom(c.reversed);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.data, c.data);
  }
}

// A VARIANT that only refers to another is not text itself, so even a referenced "7" gives no
// command.
TEST(PageArguments, AStringPassedByReferenceIsAnotherKind) {
  VARIANT seven = Text(L"7");
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = &seven;
  // VariantClear on a by-reference VARIANT leaves the value it refers to alone, so the string is
  // freed here separately.
  EXPECT_EQ(CallThroughCom({reference}).action, PageAction::none);
  VariantClear(&seven);
}

// The limit applies after conversion to narrow text; each plain letter becomes one byte, so 255
// letters pass and 256 do not.
TEST(PageArguments, DataOfMoreThan255NarrowBytesIsIgnored) {
  const std::wstring longest(255, L'a');
  EXPECT_EQ(CallThroughCom({Text(longest.c_str()), Text(L"6")}).action, PageAction::setCaption);
  const std::wstring tooLong(256, L'a');
  EXPECT_EQ(CallThroughCom({Text(tooLong.c_str()), Text(L"6")}).action, PageAction::none);
}

// Members are built in order and destroyed in reverse, so the wrapper gives up its reference to
// the callback before the callback and the app go.
class ExternalObject : public ::testing::Test {
 protected:
  LauncherApp app;  // no game window: calls are taken and do nothing
  GameDialogCallback callback;
  ComObject external{&callback};
};

// The name must match exactly, letter case included, and only the first of several names is looked
// up.
TEST_F(ExternalObject, OnlyJsCallClientByItsExactName) {
  const struct {
    const wchar_t* name;
    HRESULT result;
  } cases[] = {{L"JsCallClient", S_OK}, {L"jsCallClient", E_NOTIMPL}, {L"JSCALLCLIENT", E_NOTIMPL},
               {L"ClientCallJs", E_NOTIMPL}, {L"", E_NOTIMPL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)));
    // A second name is passed so that the test can see its id slot is never written.
    wchar_t* names[] = {const_cast<wchar_t*>(c.name), const_cast<wchar_t*>(L"second")};
    // -7 marks an untouched slot; a matched name writes 100 into the first slot only.
    DISPID ids[2] = {-7, -7};
    EXPECT_EQ(external.object->GetIDsOfNames(IID_NULL, names, 2, 0, ids), c.result);
    EXPECT_EQ(ids[0], c.result == S_OK ? 100 : -7);
    EXPECT_EQ(ids[1], -7);
  }
}

// Whatever the id and flags, Invoke returns S_OK and writes nothing into the result, the exception
// record or the argument error index, each primed with a marker value that must survive.
TEST_F(ExternalObject, EveryInvokeSucceedsAndWritesNoOutput) {
  VARIANT argument = Text(L"7");
  DISPPARAMS params{&argument, nullptr, 1, 0};
  for (DISPID id : {100, 0, 101, -1}) {
    for (WORD flags : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
      VARIANT result;
      VariantInit(&result);
      result.vt = VT_I4;
      result.lVal = 1234;
      EXCEPINFO exception{};
      exception.scode = 99;
      UINT argError = 77;
      EXPECT_EQ(external.object->Invoke(id, IID_NULL, 0, flags, &params, &result, &exception, &argError), S_OK);
      EXPECT_EQ(result.vt, VT_I4);
      EXPECT_EQ(result.lVal, 1234);
      EXPECT_EQ(exception.scode, 99);
      EXPECT_EQ(argError, 77u);
    }
  }
  VariantClear(&argument);
}

// The fixture's wrapper holds one reference, so the first Release gives 1; after that the count
// stops at 0 and can be raised again.
TEST_F(ExternalObject, CountingNeverEndsTheObject) {
  EXPECT_EQ(callback.Release(), 1u);  // the wrapper's reference
  EXPECT_EQ(callback.Release(), 0u);
  EXPECT_EQ(callback.Release(), 0u);
  EXPECT_EQ(callback.AddRef(), 1u);
  EXPECT_EQ(callback.AddRef(), 2u);
}

// ---- identity

TEST(Identity, TheFirstAdapterIsOneOfTheMachines) {
  // The address is formatted like the script's list so that the two can be compared as text.
  const std::string mac = game::MacText(platform::FirstAdapterAddress());
  // Printed so that the log shows which adapter was picked.
  std::printf("first adapter: %s\n", mac.c_str());
  // Commas around both the list and the address make find match only whole entries, never part of
  // a longer one.
  const std::string known = "," + Environment("LAUNCHER_TEST_MACS") + ",";
  EXPECT_NE(known.find("," + mac + ","), std::string::npos) << mac << " is none of " << known;
}

// FetchPublicAddress gives 0 with the bracketed text, -2 when the page has no line with both
// brackets, and -1 when no page arrives: an error status, a server that never answers, or nobody
// listening.
TEST(Identity, AddressLookupThroughWinInet) {
  const std::string base = Environment("LAUNCHER_TEST_LOOKUP");
  // Without the script's pages there is nothing to ask, so the test stops at once.
  ASSERT_FALSE(base.empty());
  const struct {
    const char* name;
    std::string url;
    int result;
    const char* text;
  } cases[] = {
      {"bracketed line after others", base + "/found", 0, "198.51.100.23"},
      {"brackets on different lines", base + "/split", 0, "192.0.2.9"},
      {"no brackets", base + "/none", -2, ""},
      {"error status", base + "/missing", -1, ""},
      {"silent server", base + "/silent", -1, ""},
      {"nobody listening", Environment("LAUNCHER_TEST_UNREACHABLE"), -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // Each lookup's time is printed, not checked, so slow timeouts show in the log.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(game::FetchPublicAddress(c.url, text), c.result);
    if (c.result == 0) {
      EXPECT_EQ(text, c.text);
    }
    std::printf("%s: %llu ms\n", c.name, GetTickCount64() - start);
  }
}

// ---- waiting while painting

std::vector<std::string>* g_seen = nullptr;
// A private message number in the application range, posted before the wait to show that it is
// held until the wait ends.
constexpr UINT kPosted = WM_APP + 7;

// Notes each paint and each posted message in g_seen, in the order they reach the window.
LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint validate the window, so one invalidation yields one paint.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    if (g_seen != nullptr) g_seen->push_back("paint");
    return 0;
  }
  if (message == kPosted) {
    if (g_seen != nullptr) g_seen->push_back("posted");
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The test checks that RunInBackground(work, limit in ms, done) returns only after calling done,
// dispatches paints while it waits and leaves other messages queued.
TEST(BackgroundWork, WindowsPaintMeanwhileAndNothingElseRuns) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = NotingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BackgroundWorkNoting";
  // The result is not checked; a failed registration shows up as a null window below.
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"BackgroundWorkNoting", L"noting", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> seen;
  g_seen = &seen;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // The window's first messages, its first paint among them, are dispatched and forgotten, so only
  // what happens during the wait is counted.
  seen.clear();

  // Shared with the work, so the flag stays alive whichever side finishes last.
  auto state = std::make_shared<int>(0);
  PostMessageW(window, kPosted, 0, 0);
  platform::RunInBackground(
      [state, window] {
        Sleep(300);
        // Invalidating from the work's thread makes a paint come up while the caller waits.
        InvalidateRect(window, nullptr, TRUE);  // a paint that comes up during the wait
        Sleep(300);
        *state = 1;
      },
      5000, [&seen, state](bool finished) { seen.push_back(finished && *state == 1 ? "done" : "not done"); });
  // The paint was dispatched during the wait and the posted message was not; done came once, with
  // finished true and the work's flag set.
  EXPECT_EQ(seen, (std::vector<std::string>{"paint", "done"}));
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // Only once the queue is drained does the posted message arrive.
  EXPECT_EQ(seen.back(), "posted");

  // Work that overruns its limit: answered at the limit, while the work still runs.
  seen.clear();
  // The work runs 3000 ms, well past this test's end; holding the flag through the shared pointer
  // keeps it valid for that long.
  auto ended = std::make_shared<LONG>(0);
  platform::RunInBackground(
      [ended] {
        Sleep(3000);
        InterlockedExchange(ended.get(), 1);
      },
      200, [&seen, ended](bool finished) {
        // A compare-exchange of 0 with 0 changes nothing and returns the current value, a read
        // that cannot tear; "limit" means the answer came at the limit while the work still ran.
        seen.push_back(finished ? "done" : InterlockedCompareExchange(ended.get(), 0, 0) == 0 ? "limit" : "late");
      });
  // With a 200 ms limit, done has already run with finished false by the time RunInBackground
  // returns.
  EXPECT_EQ(seen, std::vector<std::string>{"limit"});
  // Cleared before seen goes out of scope, since the window may still receive messages.
  g_seen = nullptr;
  DestroyWindow(window);
}

// ---- the URL cache

bool Cached(const std::string& url) {
  // With no buffer, the call fails with ERROR_INSUFFICIENT_BUFFER only when an entry exists, so
  // that error alone means cached.
  DWORD size = 0;
  GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size);
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

void AddEntry(const std::string& url, const std::string& headers) {
  // Gets a local file name for the URL, writes a small page into it and commits it with the given
  // headers.
  char file[MAX_PATH] = {};
  ASSERT_TRUE(CreateUrlCacheEntryA(url.c_str(), 0, "html", file, 0)) << url;
  HANDLE handle = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // 13 is the length of the text written, without its terminator.
  WriteFile(handle, "<p>cached</p>", 13, &written, nullptr);
  CloseHandle(handle);
  // Zero times are used both for expiry and for the last change.
  FILETIME never{};
  ASSERT_TRUE(CommitUrlCacheEntryA(url.c_str(), file, never, never, NORMAL_CACHE_ENTRY,
                                   reinterpret_cast<BYTE*>(const_cast<char*>(headers.data())),
                                   static_cast<DWORD>(headers.size()), nullptr, nullptr))
      << url;
}

// Clearing must remove every entry, large ones included.
TEST(BrowserCache, EveryEntryGoesLargerOnesToo) {
  browser::ClearBrowserCache();  // an empty (or emptied) cache first: nothing happens
  const std::vector<std::string> urls = {"http://cache.test/small", "http://cache.test/large",
                                         "http://cache.test/after-large"};
  AddEntry(urls[0], "HTTP/1.1 200 OK\r\n\r\n");
  // Far larger than the first entry's record: the buffer must grow for it.
  AddEntry(urls[1], "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(20000, 'p') + "\r\n\r\n");
  // An entry after the large one shows that the clearing goes on past it once its buffer has
  // grown.
  AddEntry(urls[2], "HTTP/1.1 200 OK\r\n\r\n");
  // Every entry must be in the cache before clearing, or the checks below would prove nothing.
  for (const std::string& url : urls) ASSERT_TRUE(Cached(url)) << url;
  browser::ClearBrowserCache();
  for (const std::string& url : urls) EXPECT_FALSE(Cached(url)) << url;
  // Cleared again so that the cache is left empty.
  browser::ClearBrowserCache();
}

}  // namespace
