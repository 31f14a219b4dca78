// The real system web-browser control hosted by CWebBrowserEx in a plain parent window:
// created in place as a child, addressed through its automation interface, its events
// reaching the parent's handler, and the document customisation connected to it. (Wine
// has no HTML engine here: the control navigates, but no document loads.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/web_browser.h"
#include "browser/win32/ui_controller_win32.h"
#include "browser/win32/web_browser_win32.h"
#include "launcher/game_start.h"
#include "platform/win32/wide.h"

namespace {

using browser::CWebBrowserEx;

// One event as the parent saw it.
struct Event {
  int controlId;
  std::string url;
};

// Records every argument of every event; BeforeNavigate2 sets cancel for any address containing
// "cancel-me", so a test can check that the flag reaches the control.
class RecordingParent : public browser::BrowserEventSink {
 public:
  void BeforeNavigate2(int controlId, browser::FrameHandle frame, const std::string& url, std::int32_t flags,
                       const std::string& target, const std::string& postData, const std::string& headers,
                       bool& cancel) override {
    before.push_back({controlId, url});
    frames.push_back(frame);
    // These fields keep only the latest event's values.
    lastFlags = flags;
    lastTarget = target;
    lastPostData = postData;
    lastHeaders = headers;
    if (url.find("cancel-me") != std::string::npos) cancel = true;
  }
  void DocumentComplete(int controlId, browser::FrameHandle, const std::string& url) override {
    complete.push_back({controlId, url});
  }
  std::vector<Event> before;
  std::vector<browser::FrameHandle> frames;
  std::int32_t lastFlags = 0;
  std::string lastTarget;
  std::string lastPostData;
  std::string lastHeaders;
  std::vector<Event> complete;
};

// Runs the thread's messages until `done` holds or about `seconds` have passed.
template <typename Done>
bool PumpUntil(Done done, int seconds = 20) {
  // The deadline is in milliseconds: with the default of 20 seconds it lies 20000 ms ahead;
  // GetTickCount64 does not wrap the way the 32-bit count does.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    // Waits at most 50 ms for any message and then drains the queue, so `done` is checked again at
    // least every 50 ms even when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

class Control : public ::testing::Test {
 protected:
  // Registered once for the suite; DefWindowProcW gives the parent only the default handling, so
  // the tests see events only through their sinks.
  static void SetUpTestSuite() {
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = DefWindowProcW;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.lpszClassName = L"BrowserTestParent";
    RegisterClassW(&parentClass);
  }
  void SetUp() override {
    // Each test gets a fresh visible parent; the test's own browser is a local of the test body,
    // so it is destroyed before TearDown destroys the parent.
    parent = CreateWindowExW(0, L"BrowserTestParent", L"browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 800,
                             600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override { DestroyWindow(parent); }

  platform::WindowHandle Parent() const { return reinterpret_cast<platform::WindowHandle>(parent); }

  HWND parent = nullptr;
  RecordingParent events;
};

// The test checks that every bit of this style, the extra 0x1000 included, reaches the created
// window.
constexpr std::uint32_t kGameStyle = browser::style::child | browser::style::visible | 0x1000;

TEST_F(Control, CreatedInPlaceAsAChildWithStyleRectangleAndIdentifier) {
  CWebBrowserEx browser;
  // The rectangle is left, top, right, bottom: a 400 by 300 area placed at (10, 20) in the parent.
  ASSERT_TRUE(browser.Create("", kGameStyle, {10, 20, 410, 320}, Parent(), 170, &events));
  auto* window = reinterpret_cast<HWND>(browser.GetSafeHwnd());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), parent);
  EXPECT_EQ(GetDlgCtrlID(window), 170);
  EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE)) & kGameStyle, kGameStyle);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT rect{};
  GetWindowRect(window, &rect);
  // Converts screen coordinates to the parent's client coordinates, so they compare with the
  // rectangle given to Create.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 410);
  EXPECT_EQ(rect.bottom, 320);
  ASSERT_NE(browser::win32::GetControlUnknown(browser), nullptr);

  // The control's own window fills the wrapper, also after the parent moves the wrapper.
  HWND inner = GetWindow(window, GW_CHILD);
  ASSERT_NE(inner, nullptr);
  RECT innerRect{};
  GetClientRect(inner, &innerRect);
  // 400 by 300: the full size of the wrapper.
  EXPECT_EQ(innerRect.right, 400);
  EXPECT_EQ(innerRect.bottom, 300);
  MoveWindow(window, 0, 0, 640, 480, TRUE);
  // The resize reaches the inner window through messages, so the queue is pumped for up to 5
  // seconds; the checks that follow report a timeout.
  PumpUntil([&] {
    GetClientRect(inner, &innerRect);
    return innerRect.right == 640;
  }, 5);
  EXPECT_EQ(innerRect.right, 640);
  EXPECT_EQ(innerRect.bottom, 480);
}

TEST_F(Control, CreatedHiddenWithoutTheVisibleStyle) {
  CWebBrowserEx browser;
  ASSERT_TRUE(browser.Create("", browser::style::child, {0, 0, 200, 100}, Parent(), 150, &events));
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(browser.GetSafeHwnd())));
}

TEST_F(Control, CreateWithoutAParentFailsAndLeavesNothing) {
  CWebBrowserEx browser;
  // Without a parent, Create fails, and every later call on the wrapper fails too, until a Create
  // succeeds.
  EXPECT_FALSE(browser.Create("", kGameStyle, {0, 0, 100, 100}, nullptr, 170, &events));
  EXPECT_EQ(browser.GetSafeHwnd(), nullptr);
  EXPECT_EQ(browser::win32::GetControlUnknown(browser), nullptr);
  EXPECT_FALSE(browser.Navigate("about:blank"));
  EXPECT_FALSE(browser.GetDocument());
  EXPECT_FALSE(browser.EnableCustomUI(false));
  // A second try with a parent works.
  EXPECT_TRUE(browser.Create("", kGameStyle, {0, 0, 100, 100}, Parent(), 170, &events));
}

TEST_F(Control, MembersAreAddressedByTheirPublishedIdentifiers) {
  CWebBrowserEx browser;
  ASSERT_TRUE(browser.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 170, &events));
  auto control = browser::win32::ComPtr<IDispatch>::Query(browser::win32::GetControlUnknown(browser), IID_IDispatch);
  ASSERT_TRUE(control);
  const struct {
    const wchar_t* name;
    DISPID id;
  } members[] = {
      {L"Navigate", browser::win32::dispid::navigate},   {L"Document", browser::win32::dispid::document},
      {L"Silent", browser::win32::dispid::silent},       {L"LocationURL", browser::win32::dispid::locationUrl},
      {L"Stop", browser::win32::dispid::stop},           {L"Refresh", browser::win32::dispid::refresh},
      {L"GoBack", browser::win32::dispid::goBack},       {L"GoForward", browser::win32::dispid::goForward},
  };
  for (const auto& member : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(member.name)};
    DISPID id = 0;
    // Each name must map to the DISPID the wrapper uses, so calling a member by its id reaches the
    // same member as calling it by name.
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, member.id) << platform::win32::Narrow(member.name);
  }

  EXPECT_TRUE(browser.PutSilent(true));
  EXPECT_TRUE(browser.GetSilent());
  EXPECT_TRUE(browser.PutSilent(false));
  EXPECT_FALSE(browser.GetSilent());
}

TEST_F(Control, NavigationReachesTheParentsHandlerWithTheAddress) {
  CWebBrowserEx browser;
  ASSERT_TRUE(browser.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 170, &events));
  ASSERT_TRUE(browser.Navigate("about:blank"));
  // The address holds a pipe, a query string and percent escapes; the test checks it reaches the
  // handler unchanged.
  const std::string game = "client://loadgame|http://127.0.0.1:8080/game.html?a=1&b=%E4%B8%AD";
  ASSERT_TRUE(browser.Navigate(game));
  // The events arrive through messages, so the queue is pumped until the game address is seen; on
  // timeout the count of events seen is printed.
  ASSERT_TRUE(PumpUntil([&] {
    for (const Event& e : events.before) {
      if (e.url == game) return true;
    }
    return false;
  })) << "events seen: " << events.before.size();
  // Every event carries the identifier given to Create and names a frame.
  for (const Event& e : events.before) EXPECT_EQ(e.controlId, 170);
  for (browser::FrameHandle frame : events.frames) EXPECT_NE(frame, nullptr);
  // The optional arguments went as missing: no target frame, no post data.
  EXPECT_EQ(events.before.back().url, game);
  EXPECT_EQ(events.lastTarget, "");
  EXPECT_EQ(events.lastPostData, "");
}

// The sinks connected to the control's DWebBrowserEvents2 (the wrapper's own among them).
std::vector<browser::win32::ComPtr<IDispatch>> EventSinks(IUnknown* control) {
  // Returns an empty list when the control is no container, has no such point, or cannot enumerate
  // its connections.
  std::vector<browser::win32::ComPtr<IDispatch>> sinks;
  auto container = browser::win32::ComPtr<IConnectionPointContainer>::Query(control, IID_IConnectionPointContainer);
  browser::win32::ComPtr<IConnectionPoint> point;
  browser::win32::ComPtr<IEnumConnections> connections;
  if (!container || FAILED(container->FindConnectionPoint(browser::win32::kDiidWebBrowserEvents2, point.Out())) ||
      FAILED(point->EnumConnections(connections.Out())) || !connections) {
    return sinks;
  }
  CONNECTDATA data{};
  while (connections->Next(1, &data, nullptr) == S_OK) {
    // Each CONNECTDATA comes with a reference on pUnk, released once the query has taken its own.
    sinks.push_back(browser::win32::ComPtr<IDispatch>::Query(data.pUnk, IID_IDispatch));
    data.pUnk->Release();
  }
  return sinks;
}

// The caller owns the string and frees it with VariantClear.
VARIANT Text(const wchar_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

// A reference that does not own its target, so it is never cleared itself.
VARIANT ByRef(VARIANT* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = target;
  return v;
}

TEST_F(Control, EventsCarryTheirArgumentsToTheParentAndTheCancelFlagBack) {
  CWebBrowserEx browser;
  ASSERT_TRUE(browser.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 151, &events));
  const auto sinks = EventSinks(browser::win32::GetControlUnknown(browser));
  ASSERT_EQ(sinks.size(), 1u);
  IDispatch* sink = sinks[0].Get();
  // The control's own object stands as the event's frame, so the handler should receive that
  // pointer as the FrameHandle.
  IDispatch* frame = reinterpret_cast<IDispatch*>(browser::win32::GetControlUnknown(browser));

  // BeforeNavigate2(frame, URL, Flags, TargetFrameName, PostData, Headers, Cancel), last first.
  for (const wchar_t* address : {L"http://127.0.0.1/cancel-me", L"client://loadgame|http://127.0.0.1/g.html"}) {
    VARIANT url = Text(address);
    VARIANT flags;
    VariantInit(&flags);
    flags.vt = VT_I4;
    // An arbitrary flag value, checked only to arrive unchanged.
    flags.lVal = 0x40;
    VARIANT target = Text(L"_top");
    VARIANT headers = Text(L"Referer: x");
    // Post data travels as a 3-byte array holding "a=1", which the handler should receive as text.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 3);
    void* data = nullptr;
    SafeArrayAccessData(bytes, &data);
    std::memcpy(data, "a=1", 3);
    SafeArrayUnaccessData(bytes);
    VARIANT post;
    VariantInit(&post);
    post.vt = VT_ARRAY | VT_UI1;
    post.parray = bytes;
    // Post data is two references deep: args[2] refers to postRef, which refers to post, which
    // holds the array.
    VARIANT postRef = ByRef(&post);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // rgvarg runs backwards: args[6] is the first parameter (the frame) and args[0] the last
    // (Cancel).
    VARIANT args[7];
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = frame;
    args[5] = ByRef(&url);
    args[4] = ByRef(&flags);
    args[3] = ByRef(&target);
    args[2] = ByRef(&postRef);
    args[1] = ByRef(&headers);
    // Cancel is passed by reference, so the sink's answer is written back into `cancel`.
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    DISPPARAMS params{args, nullptr, 7, 0};
    EXPECT_EQ(sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    ASSERT_FALSE(events.before.empty());
    EXPECT_EQ(events.before.back().controlId, 151);
    EXPECT_EQ(events.before.back().url, platform::win32::Narrow(address));
    EXPECT_EQ(events.frames.back(), reinterpret_cast<browser::FrameHandle>(frame));
    EXPECT_EQ(events.lastFlags, 0x40);
    EXPECT_EQ(events.lastTarget, "_top");
    EXPECT_EQ(events.lastPostData, "a=1");
    EXPECT_EQ(events.lastHeaders, "Referer: x");
    const bool cancelled = std::wstring(address).find(L"cancel-me") != std::wstring::npos;
    EXPECT_EQ(cancel, cancelled ? VARIANT_TRUE : VARIANT_FALSE) << platform::win32::Narrow(address);
    // Only the VARIANTs that own something are cleared; clearing post frees the SAFEARRAY, while
    // the reference wrappers own nothing.
    VariantClear(&url);
    VariantClear(&target);
    VariantClear(&headers);
    VariantClear(&post);
  }

  // DocumentComplete(frame, URL), last first.
  VARIANT url = Text(L"http://127.0.0.1/page.html");
  VARIANT args[2];
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = frame;
  args[0] = ByRef(&url);
  DISPPARAMS params{args, nullptr, 2, 0};
  EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(events.complete.size(), 1u);
  EXPECT_EQ(events.complete[0].controlId, 151);
  EXPECT_EQ(events.complete[0].url, "http://127.0.0.1/page.html");

  // Blocks of another shape are passed over.
  params.cArgs = 1;
  EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  // A null parameter block is likewise ignored without failing.
  EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(events.complete.size(), 1u);
  VariantClear(&url);
}

// The launcher's first page area as its window handles the control's navigations: the game
// address each hands over, "-" for none.
class LauncherArea : public browser::BrowserEventSink {
 public:
  void BeforeNavigate2(int, browser::FrameHandle frame, const std::string& url, std::int32_t, const std::string&,
                       const std::string&, const std::string&, bool&) override {
    // Records exactly one entry per event: the address handed over, or "-" when
    // HandedOverGameAddress gives none.
    handedOver.push_back(launcher::HandedOverGameAddress(*area, frame, url, "client://loadgame|").value_or("-"));
  }
  const CWebBrowserEx* area = nullptr;
  std::vector<std::string> handedOver;
};

// Raises BeforeNavigate2 at `sink` as the control does, for the frame whose browser object
// is `frame` (none: null), with the optional arguments missing.
void RaiseBeforeNavigate2(IDispatch* sink, IDispatch* frame, const wchar_t* address) {
  VARIANT url = Text(address);
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[7];
  // With no frame, args[6] stays VT_EMPTY.
  VariantInit(&args[6]);
  if (frame != nullptr) {
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = frame;
  }
  args[5] = ByRef(&url);
  // args[1] to args[4] are Headers, PostData, TargetFrameName and Flags, all referring to one
  // VARIANT marked DISP_E_PARAMNOTFOUND.
  for (int i = 1; i <= 4; ++i) args[i] = ByRef(&missing);
  args[0].vt = VT_BYREF | VT_BOOL;
  args[0].pboolVal = &cancel;
  DISPPARAMS params{args, nullptr, 7, 0};
  EXPECT_EQ(sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  VariantClear(&url);
}

// Only the area's top document hands a game address over: its event's frame is the control's
// own browser object, by whichever of its interfaces the event names it. A frame's browser
// object (another control's here, the same kind of object) hands nothing over, whatever its
// address holds; neither does an event that names no frame.
TEST_F(Control, OnlyTheControlsOwnBrowserObjectHandsTheGameOver) {
  LauncherArea launcher;
  CWebBrowserEx area;
  CWebBrowserEx frame;
  launcher.area = &area;
  ASSERT_TRUE(area.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 150, &launcher));
  // Created without an event sink: its object only stands in as another frame's browser object.
  ASSERT_TRUE(frame.Create("", kGameStyle, {0, 200, 300, 300}, Parent(), 151));
  const auto sinks = EventSinks(browser::win32::GetControlUnknown(area));
  ASSERT_EQ(sinks.size(), 1u);
  using browser::win32::ComPtr;
  const auto own = ComPtr<IDispatch>::Query(browser::win32::GetControlUnknown(area), IID_IDispatch);
  // The same control through IWebBrowser2 instead of IDispatch; the cases expect a handover
  // through either pointer.
  const auto ownBrowser =
      ComPtr<IDispatch>::Query(browser::win32::GetControlUnknown(area), browser::win32::kIidWebBrowser2);
  const auto frames = ComPtr<IDispatch>::Query(browser::win32::GetControlUnknown(frame), IID_IDispatch);
  ASSERT_TRUE(own && ownBrowser && frames);

  // For the own object, an address that starts with the header hands over what follows it, the
  // case with the header inside expects the whole address back, and an address without it gives
  // "-".
  const struct {
    const char* what;
    IDispatch* frame;
    const wchar_t* address;
    const char* handedOver;
  } cases[] = {
      {"the control's own object", own.Get(), L"client://loadgame|http://127.0.0.1/game.html",
       "http://127.0.0.1/game.html"},
      {"the control's own object as IWebBrowser2", ownBrowser.Get(), L"http://127.0.0.1/p?client://loadgame|",
       "http://127.0.0.1/p?client://loadgame|"},
      {"the control's own object, no header", own.Get(), L"http://127.0.0.1/news.html", "-"},
      {"a frame's object, the header first", frames.Get(), L"client://loadgame|http://127.0.0.1/evil.html", "-"},
      {"a frame's object, the header inside", frames.Get(), L"http://127.0.0.1/evil.html?client://loadgame|", "-"},
      {"no object", nullptr, L"client://loadgame|http://127.0.0.1/game.html", "-"},
  };
  for (const auto& c : cases) {
    launcher.handedOver.clear();
    RaiseBeforeNavigate2(sinks[0].Get(), c.frame, c.address);
    // Each raised event must reach the sink exactly once.
    ASSERT_EQ(launcher.handedOver.size(), 1u) << c.what;
    EXPECT_EQ(launcher.handedOver[0], c.handedOver) << c.what;
  }
}

TEST_F(Control, CustomUIConnectsTheControllerToTheControl) {
  CWebBrowserEx browser;
  ASSERT_TRUE(browser.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 170, &events));
  browser.Navigate("about:blank");
  // The engine belongs to the controller and is read again after EnableCustomUI has connected it.
  auto& engine = browser.UIController().GetEngine();
  // With false, both the 3D border and the scroll bars are off; with true, as at the end of this
  // test, only the scroll bars are on.
  ASSERT_TRUE(browser.EnableCustomUI(false));
  EXPECT_FALSE(browser.UIController().Show3DBorder());
  EXPECT_FALSE(browser.UIController().ShowScrollBars());
  EXPECT_NE(engine.Browser(), nullptr);
  // A cookie other than zero shows that Advise succeeded.
  EXPECT_NE(engine.AdviseCookie(), 0u);
  EXPECT_GE(engine.RefCount(), 1) << "the control holds the event sink";

  // The control's events also reach the controller, and the parent still gets its own.
  const std::size_t seen = events.before.size();
  browser.Navigate("http://127.0.0.1:9/second.html");
  // The parent's sink must still receive new events after the controller has connected.
  EXPECT_TRUE(PumpUntil([&] { return events.before.size() > seen; }));

  // Connecting to nothing lets go of the sink: its reference count drops to 0 and Browser becomes
  // null.
  engine.Connect(nullptr);
  EXPECT_EQ(engine.RefCount(), 0) << "disconnecting lets go of the sink";
  EXPECT_EQ(engine.Browser(), nullptr);

  CWebBrowserEx scrolling;
  ASSERT_TRUE(scrolling.Create("", kGameStyle, {0, 0, 300, 200}, Parent(), 171, &events));
  ASSERT_TRUE(scrolling.EnableCustomUI(true));
  EXPECT_FALSE(scrolling.UIController().Show3DBorder());
  EXPECT_TRUE(scrolling.UIController().ShowScrollBars());
}

}  // namespace
