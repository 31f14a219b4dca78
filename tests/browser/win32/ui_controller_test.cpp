// The document host customisation as the control sees it: interfaces, counting, the event
// sink, the UI handler's answers, and the event connection.
#include <gtest/gtest.h>

#include "browser/win32/ui_controller_win32.h"
#include "com_fakes.h"

namespace {

using browser::CWebUIController;

// An interface identifier that neither interface answers, so the lookup must fail with
// E_NOINTERFACE.
constexpr IID kUnrelated = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
// A non-null marker placed in the out pointer before each call, so the checks can tell whether the
// call wrote to it.
void* const kUntouched = reinterpret_cast<void*>(0x1234);

class UIController : public ::testing::Test {
 protected:
  CWebUIController controller;
  // Bound during construction to the engine owned by the member above, so `controller` must stay
  // declared first. The engine lives exactly as long as the fixture.
  CWebUIController::Engine& engine = controller.GetEngine();
};

// Every interface identifier is asked through both the event sink and the UI handler. Both must
// give the same answer and the same pointer, and IUnknown resolves to the UI handler as the
// object's identity.
TEST_F(UIController, AnswersItsInterfacesAndCountsWithoutEnding) {
  const struct {
    const char* name;
    IID iid;
    void* expected;
  } cases[] = {
      {"DWebBrowserEvents2", browser::win32::kDiidWebBrowserEvents2, engine.EventSink()},
      {"IDispatch", IID_IDispatch, engine.EventSink()},
      {"IDocHostUIHandler", browser::win32::kIidDocHostUIHandler, engine.UIHandler()},
      {"IUnknown (identity: the UI handler)", IID_IUnknown, engine.UIHandler()},
      {"ICustomDoc", browser::win32::kIidCustomDoc, nullptr},
      {"IOleClientSite", IID_IOleClientSite, nullptr},
      {"unrelated", kUnrelated, nullptr},
  };
  // The two interface pointers must differ, or the expected pointers in the table could not tell
  // which interface answered.
  ASSERT_NE(static_cast<void*>(engine.EventSink()), static_cast<void*>(engine.UIHandler()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // COM requires that any interface of one object gives the same answer to the same query, so
    // each case is repeated from both sides.
    for (IUnknown* asked : {static_cast<IUnknown*>(engine.EventSink()), static_cast<IUnknown*>(engine.UIHandler())}) {
      const LONG before = engine.RefCount();
      // On failure QueryInterface must overwrite the marker with null, as the comparison with a
      // null `expected` requires.
      void* out = kUntouched;
      const HRESULT result = asked->QueryInterface(c.iid, &out);
      EXPECT_EQ(out, c.expected);
      if (c.expected != nullptr) {
        EXPECT_EQ(result, S_OK);
        // A successful query adds exactly one reference to the shared count, and the Release below
        // returns it.
        EXPECT_EQ(engine.RefCount(), before + 1);
        static_cast<IUnknown*>(out)->Release();
      } else {
        EXPECT_EQ(result, E_NOINTERFACE);
      }
      // Whether the query succeeded or failed, the count ends where it started.
      EXPECT_EQ(engine.RefCount(), before);
    }
  }
}

// Both interfaces share one count: 0 → 1 → 2 → 1 → 0. Reaching zero does not destroy the engine,
// because the controller owns it as a member rather than through the count.
TEST_F(UIController, OneCountForBothInterfacesThatNeverEndsTheObject) {
  EXPECT_EQ(engine.RefCount(), 0);
  EXPECT_EQ(engine.EventSink()->AddRef(), 1u);
  EXPECT_EQ(engine.UIHandler()->AddRef(), 2u);
  EXPECT_EQ(engine.UIHandler()->Release(), 1u);
  EXPECT_EQ(engine.EventSink()->Release(), 0u);
  // Still alive and answering after the count reached zero.
  DOCHOSTUIINFO info{};
  EXPECT_EQ(engine.UIHandler()->GetHostInfo(&info), S_OK);
}

// A NavigateComplete2 parameter block: the frame (slot 1) and the address (slot 0).
struct NavigateComplete {
  // By the IDispatch convention the last argument comes first, so the URL sits in slot 0 and the
  // frame (the first parameter) in slot 1.
  VARIANT args[2];
  // Fields in order: argument array, no named-argument ids, two arguments, no named arguments.
  DISPPARAMS params{args, nullptr, 2, 0};
  explicit NavigateComplete(IDispatch* frame) {
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_DISPATCH;
    // The frame pointer is stored without AddRef, which is why the destructor clears only slot 0.
    args[1].pdispVal = frame;
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(L"http://127.0.0.1/page.html");
  }
  // Frees the BSTR in slot 0. Slot 1 is left alone, since clearing a VT_DISPATCH would Release a
  // reference this block never took.
  ~NavigateComplete() { VariantClear(&args[0]); }
};

// Sends one event through the sink's Invoke with no result, exception info or argument-error slot,
// returning what the sink answers.
HRESULT Fire(CWebUIController::Engine& engine, DISPID id, DISPPARAMS* params) {
  return engine.EventSink()->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
}

TEST_F(UIController, NavigateCompleteInstallsTheHandlerOnTheFramesDocument) {
  fakes::Document document;
  fakes::Browser frame;
  // The fake frame hands out this document when asked, and the document offers the customisation
  // interface unless told otherwise.
  frame.document = static_cast<IHTMLDocument*>(&document);
  NavigateComplete event(frame.AsFrame());
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &event.params), S_OK);
  EXPECT_EQ(document.setUIHandlerCalls, 1);
  EXPECT_EQ(document.handler, engine.UIHandler());
  // Every reference taken on the way was given back.
  EXPECT_EQ(frame.count, 0);
  EXPECT_EQ(document.count, 0);
}

// Two ways to fail: a frame with no document, and a document that refuses the customisation
// interface. Either way the event still reports S_OK.
TEST_F(UIController, NavigateCompleteWithoutAUsableDocumentInstallsNothing) {
  fakes::Document plain;
  plain.customDoc = false;
  fakes::Browser noDocument;
  fakes::Browser notCustomisable;
  notCustomisable.document = static_cast<IHTMLDocument*>(&plain);
  for (fakes::Browser* frame : {&noDocument, &notCustomisable}) {
    NavigateComplete event(frame->AsFrame());
    EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &event.params), S_OK);
    EXPECT_EQ(frame->count, 0);
  }
  EXPECT_EQ(plain.setUIHandlerCalls, 0);
  EXPECT_EQ(plain.count, 0);
  // A frame object that is no browser (here: the document itself) is passed over.
  fakes::Document document;
  // A document passed where the frame belongs does not yield a browser, so the event is skipped
  // rather than rejected.
  NavigateComplete event(static_cast<IHTMLDocument*>(&document));
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &event.params), S_OK);
  EXPECT_EQ(document.setUIHandlerCalls, 0);
}

TEST_F(UIController, EventSinkRejectsBadBlocksAndIgnoresOtherEvents) {
  fakes::Document document;
  fakes::Browser frame;
  frame.document = static_cast<IHTMLDocument*>(&document);

  // A null parameter block is refused even for events the sink otherwise ignores, so the check
  // comes before the event id is looked at.
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, nullptr), E_INVALIDARG);
  EXPECT_EQ(Fire(engine, DISPID_BEFORENAVIGATE2, nullptr), E_INVALIDARG);

  NavigateComplete good(frame.AsFrame());
  // Other event ids, including 0 and -1, succeed and install nothing, even with a well-formed
  // block.
  for (DISPID other : {DISPID_BEFORENAVIGATE2, DISPID_DOCUMENTCOMPLETE, DISPID_NEWWINDOW2, 0, -1}) {
    EXPECT_EQ(Fire(engine, other, &good.params), S_OK) << other;
  }
  EXPECT_EQ(document.setUIHandlerCalls, 0);

  // Too few arguments, and slot 1 of another kind.
  NavigateComplete one(frame.AsFrame());
  one.params.cArgs = 1;
  // Pointing the array at slot 1 leaves just the frame as the only argument, one short of what
  // NavigateComplete2 needs.
  one.params.rgvarg = &one.args[1];
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &one.params), E_INVALIDARG);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &none), E_INVALIDARG);
  NavigateComplete swapped(frame.AsFrame());
  // Slot 1 then holds a BSTR instead of VT_DISPATCH, which is refused.
  std::swap(swapped.args[0], swapped.args[1]);  // the frame in slot 0, the text in slot 1
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &swapped.params), E_INVALIDARG);
  // Swapping back matters: the destructor clears slot 0, which must hold the BSTR again rather
  // than the frame.
  std::swap(swapped.args[0], swapped.args[1]);
  NavigateComplete unknown(frame.AsFrame());
  // The frame as VT_UNKNOWN is refused too, so only VT_DISPATCH counts. No reference is taken
  // here, matching the destructor, which never touches slot 1.
  unknown.args[1].vt = VT_UNKNOWN;
  unknown.args[1].punkVal = frame.AsFrame();
  EXPECT_EQ(Fire(engine, DISPID_NAVIGATECOMPLETE2, &unknown.params), E_INVALIDARG);
  EXPECT_EQ(document.setUIHandlerCalls, 0);
}

// Hiding the border adds DOCHOSTUIFLAG_NO3DBORDER and hiding scroll bars adds
// DOCHOSTUIFLAG_SCROLL_NO. Bits already set by the caller are kept, as the 0x40010 cases show.
TEST_F(UIController, HostInfoFlags) {
  const struct {
    bool border;
    bool scrollBars;
    DWORD before;
    DWORD after;
  } cases[] = {
      {true, true, 0, 0},
      {true, true, 0x40010, 0x40010},
      {false, true, 0, DOCHOSTUIFLAG_NO3DBORDER},
      {true, false, 0, DOCHOSTUIFLAG_SCROLL_NO},
      {false, false, 0, DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO},
      {false, false, 0x40010, 0x40010 | DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO},
      {false, false, DOCHOSTUIFLAG_SCROLL_NO, DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO},
  };
  for (const auto& c : cases) {
    controller.SetShow3DBorder(c.border);
    controller.SetShowScrollBars(c.scrollBars);
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof(info);
    info.dwFlags = c.before;
    // cbSize and dwDoubleClick are set so the test can show that GetHostInfo leaves every field
    // but dwFlags untouched.
    info.dwDoubleClick = DOCHOSTUIDBLCLK_SHOWCODE;
    EXPECT_EQ(engine.UIHandler()->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, c.after) << c.border << c.scrollBars << " from " << c.before;
    EXPECT_EQ(info.cbSize, sizeof(info));
    EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_SHOWCODE));
  }
  // A null info pointer is tolerated and still answers S_OK.
  EXPECT_EQ(engine.UIHandler()->GetHostInfo(nullptr), S_OK);
}

TEST_F(UIController, NoContextMenuAndTheControlsDefaultsForTheRest) {
  IDocHostUIHandler* handler = engine.UIHandler();
  POINT at{10, 20};
  // By the IDocHostUIHandler convention, S_OK tells the control the host handled the menu, so the
  // control shows none.
  EXPECT_EQ(handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &at, nullptr, nullptr), S_OK);
  MSG message{};
  LPOLESTR key = nullptr;
  IDropTarget* target = nullptr;
  LPWSTR url = nullptr;
  IDataObject* object = nullptr;
  const HRESULT answers[] = {
      handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr),
      handler->HideUI(),
      handler->UpdateUI(),
      handler->EnableModeless(TRUE),
      handler->OnDocWindowActivate(TRUE),
      handler->OnFrameWindowActivate(TRUE),
      handler->ResizeBorder(nullptr, nullptr, TRUE),
      handler->TranslateAccelerator(&message, nullptr, 0),
      handler->GetOptionKeyPath(&key, 0),
      handler->GetDropTarget(nullptr, &target),
      handler->TranslateUrl(0, nullptr, &url),
      handler->FilterDataObject(nullptr, &object),
  };
  // E_NOTIMPL from every other handler method lets the control fall back on its own behaviour.
  for (HRESULT answer : answers) EXPECT_EQ(answer, E_NOTIMPL);
  IDispatch* sink = engine.EventSink();
  // Preset to a nonzero value; only the returned code is checked, not whether the count was
  // written.
  UINT count = 7;
  EXPECT_EQ(sink->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(sink->GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), E_NOTIMPL);
}

// Before any object is set, GetExternal answers E_NOTIMPL and, unlike QueryInterface, leaves the
// out pointer as it was.
TEST_F(UIController, ExternalObject) {
  IDispatch* out = static_cast<IDispatch*>(kUntouched);
  EXPECT_EQ(engine.UIHandler()->GetExternal(&out), E_NOTIMPL);
  EXPECT_EQ(static_cast<void*>(out), kUntouched);

  fakes::External external;
  controller.SetExternal(&external);
  // The count of 1 is the object's own, since SetExternal takes no reference.
  EXPECT_EQ(external.count, 1u) << "setting adds no reference";
  out = nullptr;
  ASSERT_EQ(engine.UIHandler()->GetExternal(&out), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(external.count, 2u) << "one reference for the caller";

  // The page's calls reach the object: the name, then the arguments with their kinds, last first.
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"JsCallClient"), const_cast<LPOLESTR>(L"ignored")};
  // The second id starts at -7 to show that only the first name, the member name, is resolved and
  // any further entry is left unwritten.
  DISPID ids[2] = {0, -7};
  EXPECT_EQ(out->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
  // The object maps the member name to 100, the id the Invoke below uses.
  EXPECT_EQ(ids[0], 100);
  EXPECT_EQ(ids[1], -7);
  LPOLESTR other[] = {const_cast<LPOLESTR>(L"jscallclient")};
  // Lookup is case-sensitive: a name that differs only in case gets E_NOTIMPL.
  EXPECT_EQ(out->GetIDsOfNames(IID_NULL, other, 1, LOCALE_USER_DEFAULT, ids), E_NOTIMPL);
  // Both lookups reach the object, converted to narrow text.
  EXPECT_EQ(external.lookedUp, (std::vector<std::string>{"JsCallClient", "jscallclient"}));

  VARIANT args[3];
  for (VARIANT& v : args) VariantInit(&v);
  // Slot 2 is the first argument, following the reversed DISPPARAMS order.
  args[2].vt = VT_BSTR;  // first argument
  args[2].bstrVal = SysAllocString(L"7");
  args[1].vt = VT_I4;
  args[1].lVal = 7;
  args[0].vt = VT_BSTR;  // last argument
  args[0].bstrVal = SysAllocString(L"\u4e2d\u6587");
  DISPPARAMS params{args, nullptr, 3, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(out->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(external.calls.size(), 1u);
  const browser::DispParams& got = external.calls[0];
  // The first two arguments only: the third is not read.
  ASSERT_EQ(got.cArgs(), 2u);
  EXPECT_EQ(got.Argument(0), browser::Variant::Bstr("7"));
  EXPECT_EQ(got.Argument(1), browser::Variant::I4(7));
  EXPECT_EQ(external.flags[0], DISPATCH_METHOD);
  EXPECT_EQ(fakes::Text(result), "answer");
  VariantClear(&result);
  for (VARIANT& v : args) VariantClear(&v);

  // Asking for its interfaces and letting go balance the object's count.
  IDispatch* again = nullptr;
  // A further query adds one more reference, and the two Releases bring the count back to the
  // object's own single reference.
  EXPECT_EQ(out->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(external.count, 3u);
  again->Release();
  out->Release();
  EXPECT_EQ(external.count, 1u);

  // A later object is what the next page gets; none again gives none.
  fakes::External second;
  // The new object replaces the old for later requests. The old object's count stays at 1, since
  // setting took nothing to give back.
  controller.SetExternal(&second);
  ASSERT_EQ(engine.UIHandler()->GetExternal(&out), S_OK);
  EXPECT_EQ(second.count, 2u);
  EXPECT_EQ(external.count, 1u);
  out->Release();
  // Setting null removes the object, so GetExternal reverts to E_NOTIMPL.
  controller.SetExternal(nullptr);
  EXPECT_EQ(engine.UIHandler()->GetExternal(&out), E_NOTIMPL);
}

// Connect holds one reference on the browser and advises the sink at its event connection point.
// It keeps the cookie and releases the connection point itself, so the point's count returns to 0.
TEST_F(UIController, ConnectAdvisesAndReconnectingUnadvisesTheFirst) {
  fakes::Browser first;
  fakes::Browser second;
  EXPECT_EQ(engine.Connect(first.AsWebBrowser2()), S_OK);
  EXPECT_EQ(engine.Browser(), first.AsWebBrowser2());
  EXPECT_EQ(first.count, 1) << "the controller holds one reference";
  EXPECT_EQ(first.point.sink, static_cast<IUnknown*>(engine.EventSink()));
  EXPECT_EQ(engine.AdviseCookie(), first.point.nextCookie);
  // The sink's one reference is the one held by the live connection.
  EXPECT_EQ(engine.RefCount(), 1) << "the connection holds the sink";
  EXPECT_EQ(first.point.count, 0);

  const DWORD firstCookie = engine.AdviseCookie();
  // Reconnecting unadvises the previous cookie and releases the previous browser before holding
  // the new one.
  EXPECT_EQ(engine.Connect(second.AsWebBrowser2()), S_OK);
  EXPECT_EQ(first.point.unadvised, std::vector<DWORD>{firstCookie});
  EXPECT_EQ(first.point.sink, nullptr);
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(second.point.sink, static_cast<IUnknown*>(engine.EventSink()));
  EXPECT_EQ(engine.RefCount(), 1);

  // Connecting null disconnects completely: browser gone, cookie 0, sink count 0.
  EXPECT_EQ(engine.Connect(nullptr), S_OK);
  EXPECT_EQ(second.point.unadvised.size(), 1u);
  EXPECT_EQ(second.point.sink, nullptr);
  EXPECT_EQ(second.count, 0);
  EXPECT_EQ(engine.Browser(), nullptr);
  EXPECT_EQ(engine.AdviseCookie(), 0u);
  EXPECT_EQ(engine.RefCount(), 0);

  // Connecting nothing to nothing does nothing.
  EXPECT_EQ(engine.Connect(nullptr), S_OK);
  EXPECT_EQ(second.point.unadvised.size(), 1u);
}

// Without an event connection the browser is still held, but the cookie stays 0 and Connect
// reports failure.
TEST_F(UIController, ConnectWithoutEventsStillHoldsTheBrowser) {
  fakes::Browser noContainer;
  noContainer.container = false;
  EXPECT_NE(engine.Connect(noContainer.AsWebBrowser2()), S_OK);
  EXPECT_EQ(engine.Browser(), noContainer.AsWebBrowser2());
  EXPECT_EQ(noContainer.count, 1);
  EXPECT_EQ(engine.AdviseCookie(), 0u);

  fakes::Browser refusing;
  refusing.point.adviseResult = CONNECT_E_ADVISELIMIT;
  // An Advise failure is returned as is. The previous browser is still released and the new one
  // held, with no sink reference taken.
  EXPECT_EQ(engine.Connect(refusing.AsWebBrowser2()), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(noContainer.count, 0);
  EXPECT_EQ(refusing.count, 1);
  EXPECT_EQ(engine.RefCount(), 0);
  // Releases the held browser so the fake's count can return to zero.
  engine.Connect(nullptr);
  EXPECT_EQ(refusing.count, 0);
}

}  // namespace
