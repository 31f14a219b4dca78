// The browser wrappers' engine-independent part, over a backend of the test's own: what
// answers while there is no control, what Create keeps, where the control's events go,
// and the document customisation's settings and connection.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/web_browser.h"
#include "browser/web_browser_engine.h"
#include "browser/web_ui_controller.h"

namespace {

// What the backend was asked, in order.
std::vector<std::string> backendLog;

// A document object of the test: counted.
struct FakeDocument {
  int count = 0;
};

struct CreateRequest {
  std::string windowName;
  std::uint32_t style = 0;
  platform::Rect rect;
  platform::WindowHandle parent = nullptr;
  int id = 0;
};

// How the next NewEngine answers.
struct BackendSetup {
  bool refuse = false;
  bool canHostUIController = true;
  int requests = 0;
  CreateRequest last;
};
BackendSetup backend;

FakeDocument pageDocument;
auto* const kWindow = reinterpret_cast<platform::WindowHandle>(0x1000);
auto* const kTopFrame = reinterpret_cast<browser::FrameHandle>(0x2000);

class FakeEngine final : public browser::CWebBrowser::Engine {
 public:
  ~FakeEngine() override { backendLog.push_back("engine ended"); }

  platform::WindowHandle Window() const override { return kWindow; }
  bool Navigate(std::string_view url) override { return Record("navigate " + std::string(url)); }
  browser::Document GetDocument() const override { return browser::Document::FromNative(&pageDocument); }
  bool IsTopLevelFrame(browser::FrameHandle frame) const override { return frame == kTopFrame; }
  bool PutSilent(bool silent) override {
    silent_ = silent;
    return true;
  }
  bool GetSilent() const override { return silent_; }
  std::string GetLocationURL() const override { return "http://127.0.0.1/page"; }
  bool Stop() override { return Record("stop"); }
  bool Refresh() override { return Record("refresh"); }
  // No history: the control refuses.
  bool GoBack() override { return !Record("back"); }
  bool GoForward() override { return !Record("forward"); }
  bool CanHostUIController() const override { return backend.canHostUIController; }
  void ConnectUIController(browser::CWebUIController&) override { backendLog.push_back("controller connected"); }

 private:
  static bool Record(std::string what) {
    backendLog.push_back(std::move(what));
    return true;
  }

  bool silent_ = false;
};

}  // namespace

namespace browser {

std::unique_ptr<CWebBrowser::Engine> CWebBrowser::NewEngine(std::string_view windowName, std::uint32_t style,
                                                             const Rect& rect, platform::WindowHandle parent,
                                                             int id) {
  ++backend.requests;
  backend.last = {std::string(windowName), style, rect, parent, id};
  if (backend.refuse) return nullptr;
  return std::make_unique<FakeEngine>();
}

struct CWebUIController::Engine {};
CWebUIController::CWebUIController() : engine_(std::make_unique<Engine>()) {}
CWebUIController::~CWebUIController() = default;
void CWebUIController::Disconnect() { backendLog.push_back("controller disconnected"); }
void CWebUIController::SettingsChanged() {
  backendLog.push_back(std::string("settings: scroll bars ") + (showScrollBars_ ? "on" : "off") + ", external " +
                       (external_ != nullptr ? "set" : "none"));
}

void Document::Retain(void* native) { ++static_cast<FakeDocument*>(native)->count; }
void Document::Release(void* native) { --static_cast<FakeDocument*>(native)->count; }

}  // namespace browser

namespace {

using browser::CWebBrowser;
using browser::CWebBrowserEx;
using browser::CWebUIController;

struct SinkEvent {
  std::string what;
  int controlId;
  browser::FrameHandle frame;
  std::string url;
};

class RecordingSink final : public browser::BrowserEventSink {
 public:
  void BeforeNavigate2(int controlId, browser::FrameHandle frame, const std::string& url, std::int32_t flags,
                       const std::string& targetFrameName, const std::string& postData, const std::string& headers,
                       bool& cancel) override {
    events.push_back({"before " + std::to_string(flags) + " " + targetFrameName + " " + postData + " " + headers,
                      controlId, frame, url});
    cancel = cancelNavigation;
  }
  void DocumentComplete(int controlId, browser::FrameHandle frame, const std::string& url) override {
    events.push_back({"complete", controlId, frame, url});
  }
  void FullScreenRequest(int controlId, bool enter) override {
    events.push_back({enter ? "full screen" : "windowed", controlId, nullptr, ""});
  }

  std::vector<SinkEvent> events;
  bool cancelNavigation = false;
};

class BrowserWrapper : public testing::Test {
 protected:
  void SetUp() override { ResetBackend(); }

  static void ResetBackend() {
    backendLog.clear();
    backend = BackendSetup{};
  }

  // Creates `browser` with fixed arguments; the sink gets its events.
  static bool Create(CWebBrowser& browser, RecordingSink* sink, int id = 7) {
    return browser.Create("page", browser::style::child | browser::style::visible, {10, 20, 110, 220},
                          reinterpret_cast<platform::WindowHandle>(0x3000), id, sink);
  }

  // Routes one event of each kind.
  static void RouteAll(CWebBrowser& browser) {
    bool cancel = false;
    browser.RouteBeforeNavigate2(kTopFrame, "http://127.0.0.1/next", 0, "", "", "", cancel);
    browser.RouteDocumentComplete(kTopFrame, "http://127.0.0.1/next");
    browser.RouteFullScreenRequest(true);
  }
};

// Each member answers as when the control refuses the call, and nothing reaches a backend.
void ExpectNoControl(CWebBrowser& browser) {
  EXPECT_EQ(browser.GetEngine(), nullptr);
  EXPECT_EQ(browser.GetSafeHwnd(), nullptr);
  EXPECT_EQ(browser.GetDlgCtrlID(), 0);
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"Navigate", [&] { return browser.Navigate("http://127.0.0.1/"); }},
      {"GetDocument", [&] { return static_cast<bool>(browser.GetDocument()); }},
      {"IsTopLevelFrame", [&] { return browser.IsTopLevelFrame(kTopFrame); }},
      {"PutSilent", [&] { return browser.PutSilent(true); }},
      {"GetSilent", [&] { return browser.GetSilent(); }},
      {"GetLocationURL", [&] { return !browser.GetLocationURL().empty(); }},
      {"Stop", [&] { return browser.Stop(); }},
      {"Refresh", [&] { return browser.Refresh(); }},
      {"GoBack", [&] { return browser.GoBack(); }},
      {"GoForward", [&] { return browser.GoForward(); }},
  };
  for (const auto& [name, call] : calls) EXPECT_FALSE(call()) << name;
  EXPECT_TRUE(backendLog.empty());
}

TEST_F(BrowserWrapper, BeforeCreateEveryCallAnswersNothingAndNoEventIsRouted) {
  CWebBrowser browser;
  ExpectNoControl(browser);
  RouteAll(browser);  // no sink yet: nothing to reach, nothing to fail
  EXPECT_EQ(backend.requests, 0);
}

TEST_F(BrowserWrapper, CreateHandsItsArgumentsToTheBackendAndKeepsIdentifierAndSink) {
  RecordingSink sink;
  CWebBrowser browser;
  ASSERT_TRUE(Create(browser, &sink, 42));
  EXPECT_EQ(backend.requests, 1);
  EXPECT_EQ(backend.last.windowName, "page");
  EXPECT_EQ(backend.last.style, browser::style::child | browser::style::visible);
  EXPECT_EQ(backend.last.rect, (platform::Rect{10, 20, 110, 220}));
  EXPECT_EQ(backend.last.parent, reinterpret_cast<platform::WindowHandle>(0x3000));
  EXPECT_EQ(backend.last.id, 42);
  EXPECT_NE(browser.GetEngine(), nullptr);
  EXPECT_EQ(browser.GetSafeHwnd(), kWindow);
  EXPECT_EQ(browser.GetDlgCtrlID(), 42);

  sink.cancelNavigation = true;
  bool cancel = false;
  browser.RouteBeforeNavigate2(kTopFrame, "http://127.0.0.1/next", 4, "frame", "body", "headers", cancel);
  EXPECT_TRUE(cancel);
  browser.RouteDocumentComplete(kTopFrame, "http://127.0.0.1/done");
  browser.RouteFullScreenRequest(true);
  browser.RouteFullScreenRequest(false);
  ASSERT_EQ(sink.events.size(), 4u);
  EXPECT_EQ(sink.events[0].what, "before 4 frame body headers");
  EXPECT_EQ(sink.events[0].url, "http://127.0.0.1/next");
  EXPECT_EQ(sink.events[1].what, "complete");
  EXPECT_EQ(sink.events[1].url, "http://127.0.0.1/done");
  EXPECT_EQ(sink.events[2].what, "full screen");
  EXPECT_EQ(sink.events[3].what, "windowed");
  for (const SinkEvent& event : sink.events) {
    EXPECT_EQ(event.controlId, 42) << event.what;
    if (event.what == "before 4 frame body headers" || event.what == "complete") {
      EXPECT_EQ(event.frame, kTopFrame) << event.what;
    }
  }
}

TEST_F(BrowserWrapper, CallsReachTheControlAndBringItsAnswersBack) {
  CWebBrowser browser;
  ASSERT_TRUE(Create(browser, nullptr));
  EXPECT_TRUE(browser.Navigate("http://127.0.0.1/a"));
  EXPECT_TRUE(browser.Stop());
  EXPECT_TRUE(browser.Refresh());
  EXPECT_FALSE(browser.GoBack());
  EXPECT_FALSE(browser.GoForward());
  EXPECT_EQ(backendLog, (std::vector<std::string>{"navigate http://127.0.0.1/a", "stop", "refresh", "back", "forward"}));

  EXPECT_FALSE(browser.GetSilent());
  EXPECT_TRUE(browser.PutSilent(true));
  EXPECT_TRUE(browser.GetSilent());
  EXPECT_EQ(browser.GetLocationURL(), "http://127.0.0.1/page");
  EXPECT_TRUE(browser.IsTopLevelFrame(kTopFrame));
  EXPECT_FALSE(browser.IsTopLevelFrame(nullptr));
  {
    const browser::Document doc = browser.GetDocument();
    EXPECT_EQ(doc.Native(), &pageDocument);
    EXPECT_EQ(pageDocument.count, 1);
  }
  EXPECT_EQ(pageDocument.count, 0);
  RouteAll(browser);  // created without a sink: events go nowhere
}

TEST_F(BrowserWrapper, ASecondCreateIsRefusedWithoutAskingTheBackend) {
  RecordingSink first;
  RecordingSink second;
  CWebBrowser browser;
  ASSERT_TRUE(Create(browser, &first, 1));
  const CWebBrowser::Engine* engine = browser.GetEngine();
  EXPECT_FALSE(Create(browser, &second, 2));
  EXPECT_EQ(backend.requests, 1);
  EXPECT_EQ(browser.GetEngine(), engine);
  EXPECT_EQ(browser.GetDlgCtrlID(), 1);
  RouteAll(browser);
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_TRUE(second.events.empty());
}

TEST_F(BrowserWrapper, ARefusedCreateKeepsNothingAndALaterOneMayStillSucceed) {
  RecordingSink refused;
  RecordingSink accepted;
  CWebBrowser browser;
  backend.refuse = true;
  EXPECT_FALSE(Create(browser, &refused, 5));
  EXPECT_EQ(backend.requests, 1);
  ExpectNoControl(browser);
  RouteAll(browser);
  EXPECT_TRUE(refused.events.empty());

  backend.refuse = false;
  ASSERT_TRUE(Create(browser, &accepted, 6));
  EXPECT_EQ(browser.GetDlgCtrlID(), 6);
  RouteAll(browser);
  EXPECT_TRUE(refused.events.empty());
  EXPECT_EQ(accepted.events.size(), 3u);
}

TEST_F(BrowserWrapper, TheControlEndsWithItsWrapper) {
  {
    CWebBrowser browser;
    ASSERT_TRUE(Create(browser, nullptr));
  }
  EXPECT_EQ(backendLog, std::vector<std::string>{"engine ended"});
}

class FakeExternal final : public browser::Dispatch {
 public:
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  browser::HResult GetIDsOfNames(std::string_view, browser::DispId&) override { return browser::hresult::unknownName; }
  browser::HResult Invoke(browser::DispId, std::uint16_t, const browser::DispParams&, browser::Variant*) override {
    return browser::hresult::notImplemented;
  }
};

TEST_F(BrowserWrapper, ControllerSettingsAreKeptBeforeAnyControlAndEachChangeReachesTheBackend) {
  FakeExternal external;
  CWebUIController controller;
  EXPECT_TRUE(controller.Show3DBorder());
  EXPECT_TRUE(controller.ShowScrollBars());
  EXPECT_EQ(controller.External(), nullptr);

  controller.SetShow3DBorder(false);  // read as documents are made: nothing to bring in line
  controller.SetShowScrollBars(false);
  controller.SetExternal(&external);
  controller.SetExternal(nullptr);
  controller.SetShowScrollBars(true);
  EXPECT_FALSE(controller.Show3DBorder());
  EXPECT_TRUE(controller.ShowScrollBars());
  EXPECT_EQ(controller.External(), nullptr);
  EXPECT_EQ(backendLog, (std::vector<std::string>{
                            "settings: scroll bars off, external none",
                            "settings: scroll bars off, external set",
                            "settings: scroll bars off, external none",
                            "settings: scroll bars on, external none",
                        }));
}

TEST_F(BrowserWrapper, CustomUIChangesTheSettingsOnlyWhenThereIsAControlToConnect) {
  struct Case {
    const char* name;
    bool create;
    bool canHost;
    bool showScrollBars;
    bool answer;
    bool border;
    bool scrollBars;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"no control yet", false, true, false, false, true, true, {}},
      {"a control that cannot host it", true, false, false, false, true, true, {}},
      {"no scroll bars", true, true, false, true, false, false,
       {"settings: scroll bars off, external none", "controller connected"}},
      {"scroll bars kept", true, true, true, true, false, true, {"controller connected"}},
  };
  for (const Case& c : cases) {
    ResetBackend();
    backend.canHostUIController = c.canHost;
    CWebBrowserEx browser;
    if (c.create) {
      ASSERT_TRUE(Create(browser, nullptr)) << c.name;
    }
    EXPECT_EQ(browser.EnableCustomUI(c.showScrollBars), c.answer) << c.name;
    EXPECT_EQ(browser.UIController().Show3DBorder(), c.border) << c.name;
    EXPECT_EQ(browser.UIController().ShowScrollBars(), c.scrollBars) << c.name;
    EXPECT_EQ(backendLog, c.log) << c.name;
  }
}

TEST_F(BrowserWrapper, TheExWrapperHandsItsExternalObjectToTheController) {
  FakeExternal external;
  CWebBrowserEx browser;
  browser.SetExternal(&external);
  EXPECT_EQ(browser.UIController().External(), &external);
}

TEST_F(BrowserWrapper, TheControllerLetsGoOfTheControlBeforeTheControlEnds) {
  {
    CWebBrowserEx browser;
    ASSERT_TRUE(Create(browser, nullptr));
    ASSERT_TRUE(browser.EnableCustomUI(true));
  }
  EXPECT_EQ(backendLog, (std::vector<std::string>{"controller connected", "controller disconnected", "engine ended"}));
}

}  // namespace
