// The argument kinds and the ":" convention of calls into page script.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "browser/script_arguments.h"
#include "browser/variant.h"

namespace {

using browser::DispParams;
using browser::Variant;
using browser::VarType;

TEST(ScriptArguments, SplitAtColonsSkippingEmptyParts) {
  const struct {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}},
      {"5", {"5"}},
      {"5:mac,ip,from", {"5", "mac,ip,from"}},
      {"7:a,b", {"7", "a,b"}},
      {"a::b:", {"a", "b"}},
      {":", {}},
      {":::", {}},
      {"::x", {"x"}},
      {" : ", {" ", " "}},
      {"2:100,200", {"2", "100,200"}},
      {"5:00-1a-2b-3c-4d-5e,127.0.0.1,fr:om", {"5", "00-1a-2b-3c-4d-5e,127.0.0.1,fr", "om"}},
      {"\xE4\xB8\xAD:\xE6\x96\x87", {"中", "文"}},
      {"1:2:3:4:5:6:7:8:9:10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const auto& c : cases) EXPECT_EQ(browser::SplitScriptArguments(c.text), c.parts) << '"' << c.text << '"';
}

TEST(ScriptArguments, StringsLastFirst) {
  const DispParams params = browser::ScriptArguments("5:mac,ip,from");
  ASSERT_EQ(params.cArgs(), 2u);
  EXPECT_EQ(params.args[0], Variant::Bstr("mac,ip,from"));
  EXPECT_EQ(params.args[1], Variant::Bstr("5"));
  EXPECT_EQ(params.Argument(0), Variant::Bstr("5"));
  EXPECT_EQ(params.Argument(1), Variant::Bstr("mac,ip,from"));
  EXPECT_EQ(browser::ScriptArguments("").cArgs(), 0u);
}

TEST(Variant, KindsAndValues) {
  EXPECT_EQ(Variant().vt(), VarType::VT_EMPTY);
  EXPECT_EQ(Variant::Bstr("7").vt(), VarType::VT_BSTR);
  EXPECT_EQ(Variant::Bstr("7").bstrVal(), "7");
  EXPECT_EQ(Variant::I4(7).lVal(), 7);
  EXPECT_EQ(Variant::Int(7).intVal(), 7);
  EXPECT_EQ(Variant::UInt(7).uintVal(), 7u);
  EXPECT_TRUE(Variant::Bool(true).boolVal());
  // Reading another kind gives that kind's zero, never a reinterpretation.
  EXPECT_EQ(Variant::Bstr("7").lVal(), 0);
  EXPECT_EQ(Variant::I4(7).bstrVal(), "");
  EXPECT_EQ(Variant::I4(7).intVal(), 0);
  EXPECT_EQ(Variant::Int(7).lVal(), 0);
  EXPECT_FALSE(Variant::I4(1).boolVal());
  // Kinds are part of the value.
  EXPECT_NE(Variant::Bstr("7"), Variant::I4(7));
  EXPECT_NE(Variant::I4(7), Variant::Int(7));
  EXPECT_NE(Variant(), Variant::OfKind(VarType::VT_NULL));
  EXPECT_EQ(Variant::OfKind(static_cast<VarType>(2)).vt(), static_cast<VarType>(2));
}

TEST(Variant, ScriptNumbersAsTheWindowsControlPassesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double number;
    Variant expected;
  } cases[] = {
      {7, Variant::I4(7)},
      {0, Variant::I4(0)},
      {-1, Variant::I4(-1)},
      {2147483647.0, Variant::I4(2147483647)},
      {-2147483648.0, Variant::I4(-2147483647 - 1)},
      {2147483648.0, Variant::R8(2147483648.0)},
      {-2147483649.0, Variant::R8(-2147483649.0)},
      {1.5, Variant::R8(1.5)},
      {-0.5, Variant::R8(-0.5)},
      {-0.0, Variant::R8(-0.0)},
      {inf, Variant::R8(inf)},
      {-inf, Variant::R8(-inf)},
      {1e300, Variant::R8(1e300)},
  };
  for (const auto& c : cases) EXPECT_EQ(browser::ScriptNumber(c.number), c.expected) << c.number;
  const Variant nan = browser::ScriptNumber(std::nan(""));
  EXPECT_EQ(nan.vt(), VarType::VT_R8);
  EXPECT_TRUE(std::isnan(nan.dblVal()));
}

}  // namespace
