// CWebPage's own part, over an engine of the test's own: the missing-document failures,
// the outcome report, and what reaches the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/engine.h"
#include "browser/script_arguments.h"
#include "browser/web_page.h"

namespace {

// A document object of the test: counted; `page` says whether it has page script.
struct FakeDocument {
  // Document::Retain raises count and Release lowers it, so a test reads how many references the
  // page holds; with page false, engine::PageDocument gives back an empty Document.
  int count = 0;
  bool page = true;
};

// One call the engine received: the native document pointer, the function name and the arguments
// as the page built them.
struct EngineCall {
  void* page;
  std::string name;
  browser::DispParams params;
};
// Shared by every test in this file, so each test clears it before it starts.
std::vector<EngineCall> engineCalls;

}  // namespace

namespace browser {

void Document::Retain(void* native) { ++static_cast<FakeDocument*>(native)->count; }
void Document::Release(void* native) { --static_cast<FakeDocument*>(native)->count; }

// Gives back the same document when it has page script and an empty Document otherwise, which is
// how the noPage case makes AttachDocument fail.
Document engine::PageDocument(const Document& doc) {
  return static_cast<FakeDocument*>(doc.Native())->page ? doc : Document();
}

// Records the call and reports success with a text value at once, so a caller that passes `done`
// gets exactly one report per call.
bool engine::CallPageFunction(const Document& page, std::string_view name, const DispParams& params, Variant*,
                              const ScriptCallDone& done) {
  engineCalls.push_back({page.Native(), std::string(name), params});
  if (done) done(true, Variant::Bstr("from the page"));
  return true;
}

}  // namespace browser

namespace {

using browser::CWebPage;
using browser::Document;

// What LastError holds after a call or an attach that found no document.
constexpr char kNullPointer[] = "JSCall Error:\nNULL pointer";

TEST(WebPage, WithoutADocumentNothingIsCalledAndTheFailureIsReported) {
  engineCalls.clear();
  CWebPage page;
  EXPECT_EQ(page.LastError(), "");
  int reports = 0;
  bool called = true;
  // Even with nothing attached, the outcome callback runs once, with called false and an empty
  // Variant.
  EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", nullptr, "5", [&](bool c, const browser::Variant& value) {
    ++reports;
    called = c;
    EXPECT_EQ(value, browser::Variant());
  }));
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(called);
  EXPECT_EQ(page.LastError(), kNullPointer);
  EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", nullptr, "5"));  // no outcome asked for
  EXPECT_TRUE(engineCalls.empty());
}

TEST(WebPage, AttachingKeepsOneReferenceAndLetsGoOfTheOldDocument) {
  engineCalls.clear();
  FakeDocument first;
  FakeDocument second;
  FakeDocument noPage;
  noPage.page = false;
  {
    CWebPage page;
    EXPECT_FALSE(page.AttachDocument(Document()));
    EXPECT_EQ(page.LastError(), kNullPointer);
    EXPECT_TRUE(page.AttachDocument(Document::FromNative(&first)));
    // The first attach takes one reference: first.count goes from 0 to 1; attaching second then
    // drops first to 0 and raises second to 1.
    EXPECT_EQ(first.count, 1);
    EXPECT_TRUE(page.AttachDocument(Document::FromNative(&second)));
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 1);

    EXPECT_TRUE(page.CallScriptFunction("ClientCallJs", nullptr, "5:mac,ip,from"));
    ASSERT_EQ(engineCalls.size(), 1u);
    EXPECT_EQ(engineCalls[0].page, &second);
    EXPECT_EQ(engineCalls[0].name, "ClientCallJs");
    EXPECT_EQ(engineCalls[0].params, browser::ScriptArguments("5:mac,ip,from"));

    // Not a document with page script: the old one is gone all the same.
    EXPECT_FALSE(page.AttachDocument(Document::FromNative(&noPage)));
    // The failed attach still released second, and noPage was never retained, so both counts stay
    // at 0.
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(noPage.count, 0);
    EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", nullptr, "5"));
    EXPECT_EQ(engineCalls.size(), 1u);
    // Reattaching first brings its count back to 1, which leaving the block must undo.
    EXPECT_TRUE(page.AttachDocument(Document::FromNative(&first)));
  }
  EXPECT_EQ(first.count, 0) << "the page lets go of its document when it ends";
}

}  // namespace
