// JSON text of the printed configuration: strings escaped so that any JSON reader takes them.
#include "tools/pack/config_json.h"

#include <gtest/gtest.h>

#include "configuration/launcher_config.h"
#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

TEST(JsonString, EscapesWhatJsonRequires) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {kChineseUtf8, "\"" + kChineseUtf8 + "\""},
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},                                       // not UTF-8: replaced
      {"\xE4\xB8", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut-off sequence
  };
  for (const auto& c : cases) EXPECT_EQ(pack::JsonString(c.text), c.json) << c.text;
}

TEST(ConfigJson, ValuesAreThoseTheProgramHolds) {
  // A quote and a backslash in a GBK value, a button title cut to its 32-byte field.
  const std::string text = "[global]\nlinkCount=1\ntitle=" + kChineseGbk +
                           " \"x\\y\"\ngameButtonCount=1\n"
                           "[gamebutton1]\ntitle=" +
                           std::string(40, 'b') + "\n";
  configuration::LauncherConfig config;
  ASSERT_TRUE(config.LoadConfigData(text.data(), text.size()));
  ASSERT_TRUE(config.ParseConfig());
  const std::string json = pack::ConfigToJson(config);
  EXPECT_NE(json.find("\"title\": \"" + kChineseUtf8 + " \\\"x\\\\y\\\"\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"title\": \"" + std::string(32, 'b') + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"url\": \"_blank\", \"x\": 0, \"y\": 0, \"width\": 0, \"height\": 0, \"type\": 0}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"edgeImages\": [9, 9, 9, 9, 9, 9, 9, 9]"), std::string::npos) << json;
}

}  // namespace
}  // namespace pack_test
