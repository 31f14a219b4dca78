// Calling page functions through a document's script object of the test's own.
#include <gtest/gtest.h>

#include "browser/web_page.h"
#include "com_fakes.h"

namespace {

using browser::CWebPage;
using browser::Document;

// The error text left when no document is attached.
constexpr char kNullPointer[] = "JSCall Error:\nNULL pointer";

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake answers these two names, giving them the ids 1000 and 1001 checked below.
    script.functions = {L"ClientCallJs", L"Other"};
    document.script = &script;
    // Wraps the fake as the page's document; attaching must succeed for every test in this
    // fixture.
    ASSERT_TRUE(page.AttachDocument(Document::FromNative(static_cast<IHTMLDocument*>(&document))));
  }

  // The texts of the last call's arguments in the order the function receives them.
  std::vector<std::string> ReceivedInOrder() const {
    std::vector<std::string> texts;
    const auto& args = script.calls.back().args;
    // Walks the block backwards because DISPPARAMS stores the last argument first.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      EXPECT_EQ(it->vt, VT_BSTR);
      texts.push_back(fakes::Text(*it));
    }
    return texts;
  }

  fakes::Script script;
  fakes::Document document;
  CWebPage page;
};

// The text is split at ':' and empty parts are dropped, while commas stay inside a part. Seventeen
// parts all pass through, UTF-8 arrives unchanged, and empty text gives no arguments.
TEST_F(WebPage, CallsTheNamedFunctionWithTheTextsPartsInOrder) {
  const struct {
    const char* text;
    std::vector<std::string> arguments;
  } cases[] = {
      {"5", {"5"}},
      {"5:mac,ip,from", {"5", "mac,ip,from"}},
      {"7:a,b", {"7", "a,b"}},
      {"", {}},
      {"a::b:", {"a", "b"}},
      {":::", {}},
      {":x", {"x"}},
      {"2:100,200", {"2", "100,200"}},
      {"5:00-1a-2b-3c-4d-5e,127.0.0.1,\xE4\xB8\xAD", {"5", "00-1a-2b-3c-4d-5e,127.0.0.1,中"}},
      {"1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                                     "13", "14", "15", "16", "17"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(page.CallScriptFunction("ClientCallJs", nullptr, c.text));
    EXPECT_EQ(script.lookedUp.back(), L"ClientCallJs");
    // The name is looked up with the system default locale.
    EXPECT_EQ(script.lookupLocales.back(), static_cast<LCID>(LOCALE_SYSTEM_DEFAULT));
    EXPECT_EQ(script.calls.back().id, 1000);
    EXPECT_EQ(script.calls.back().flags, DISPATCH_METHOD);
    EXPECT_EQ(ReceivedInOrder(), c.arguments);
  }
  // The first argument is the last entry of the block.
  ASSERT_TRUE(page.CallScriptFunction("Other", nullptr, "first:last"));
  EXPECT_EQ(script.calls.back().id, 1001);
  EXPECT_EQ(fakes::Text(script.calls.back().args[0]), "last");
  EXPECT_EQ(fakes::Text(script.calls.back().args[1]), "first");
  EXPECT_EQ(page.LastError(), "");
  // No reference on the script object outlives a call.
  EXPECT_EQ(script.count, 0) << "the script object is let go after each call";
}

// The callback receives whether the function ran plus the value it returned, and `result` receives
// the same value.
TEST_F(WebPage, ResultAndOutcome) {
  script.returns = L"done";
  browser::Variant result;
  std::vector<std::pair<bool, browser::Variant>> outcomes;
  const auto record = [&outcomes](bool called, const browser::Variant& value) { outcomes.emplace_back(called, value); };
  EXPECT_TRUE(page.CallScriptFunction("ClientCallJs", &result, "5", record));
  EXPECT_EQ(result, browser::Variant::Bstr("done"));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].first);
  EXPECT_EQ(outcomes[0].second, browser::Variant::Bstr("done"));

  // A script exception is a failure; the result is left alone.
  script.invokeResult = DISP_E_EXCEPTION;
  result = browser::Variant::I4(3);
  EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", &result, "5", record));
  EXPECT_EQ(result, browser::Variant::I4(3));
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[1].first);
  EXPECT_EQ(page.LastError(), "");
}

// An unknown name is looked up but never invoked, and the callback reports "not called".
TEST_F(WebPage, AMissingFunctionIsNotCalled) {
  bool reported = true;
  EXPECT_FALSE(page.CallScriptFunction("NoSuchFunction", nullptr, "5:x",
                                       [&reported](bool called, const browser::Variant&) { reported = called; }));
  EXPECT_FALSE(reported);
  EXPECT_EQ(script.lookedUp.back(), L"NoSuchFunction");
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(page.LastError(), "");
  // Names are matched as written.
  EXPECT_FALSE(page.CallScriptFunction("clientcalljs", nullptr, "5"));
  EXPECT_TRUE(script.calls.empty());
}

TEST_F(WebPage, NoScriptObjectCallsNothing) {
  // Without a script object nothing is looked up, and the failure leaves no error text.
  document.script = nullptr;
  EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", nullptr, "5"));
  EXPECT_TRUE(script.lookedUp.empty());
  EXPECT_EQ(page.LastError(), "");
}

// With no document, the call fails with the null-pointer text; attaching an empty Document fails
// the same way.
TEST(WebPageDocument, NoDocumentReportsANullPointer) {
  CWebPage page;
  bool reported = true;
  EXPECT_FALSE(page.CallScriptFunction("ClientCallJs", nullptr, "5",
                                       [&reported](bool called, const browser::Variant&) { reported = called; }));
  EXPECT_FALSE(reported);
  EXPECT_EQ(page.LastError(), kNullPointer);

  CWebPage attachNull;
  EXPECT_FALSE(attachNull.AttachDocument(Document()));
  EXPECT_EQ(attachNull.LastError(), kNullPointer);
}

// The page holds one reference on its document. Attaching something that is not an HTML document
// releases the old one and leaves none, so only a later call reports the null pointer.
TEST(WebPageDocument, HoldsOneReferenceOnItsDocumentAndLetsGoOfTheOld) {
  fakes::Script script;
  script.functions = {L"f"};
  fakes::Document first;
  first.script = &script;
  fakes::Document notHtml;
  notHtml.htmlDocument = false;
  {
    CWebPage page;
    ASSERT_TRUE(page.AttachDocument(Document::FromNative(static_cast<IHTMLDocument*>(&first))));
    EXPECT_EQ(first.count, 1);
    // Something that is no HTML document: the old one is let go, and no document remains.
    EXPECT_FALSE(page.AttachDocument(Document::FromNative(static_cast<IHTMLDocument*>(&notHtml))));
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(notHtml.count, 0);
    EXPECT_EQ(page.LastError(), "");
    EXPECT_FALSE(page.CallScriptFunction("f", nullptr, ""));
    EXPECT_EQ(page.LastError(), kNullPointer);
    ASSERT_TRUE(page.AttachDocument(Document::FromNative(static_cast<IHTMLDocument*>(&first))));
    EXPECT_TRUE(page.CallScriptFunction("f", nullptr, ""));
  }
  EXPECT_EQ(first.count, 0) << "destroying the page releases its document";
}

}  // namespace
