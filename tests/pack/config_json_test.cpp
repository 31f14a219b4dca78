// JSON text of the printed configuration: any JSON reader takes it back with the values the
// program holds, texts included whatever characters they carry.
#include "tools/pack/config_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "configuration/launcher_config.h"
#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

nlohmann::json PrintedConfig(const std::string& text) {
  configuration::LauncherConfig config;
  EXPECT_TRUE(config.LoadConfigData(text.data(), text.size()));
  EXPECT_TRUE(config.ParseConfig());
  return nlohmann::json::parse(pack::ConfigToJson(config));
}

TEST(ConfigJson, TextsComeBackAsTheProgramHoldsThem) {
  const struct {
    const char* name;
    std::string value;  // as written in cg.txt (GBK)
    std::string held;   // as the program holds it (UTF-8)
  } cases[] = {
      {"plain", "plain", "plain"},
      {"quote and backslash", "a\"b\\c", "a\"b\\c"},
      {"tab and control characters", std::string("a\tb\x01\x1f", 5), std::string("a\tb\x01\x1f", 5)},
      {"Chinese", kChineseGbk, kChineseUtf8},
      {"not GBK", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json json = PrintedConfig("[global]\nlinkCount=1\ntitle=" + c.value + "\n");
    EXPECT_EQ(json["global"]["title"], c.held);
  }
}

TEST(ConfigJson, ValuesAreThoseTheProgramHolds) {
  // A button title cut to its 32-byte field; a link made of defaults.
  const std::string text = "[global]\nlinkCount=1\ngameButtonCount=1\nedgeImage2=4\n"
                           "[gamebutton1]\ntitle=" +
                           std::string(40, 'b') + "\n";
  const nlohmann::json json = PrintedConfig(text);
  EXPECT_EQ(json["gameButtons"][0]["title"], std::string(32, 'b'));
  EXPECT_EQ(json["gameButtons"][0]["color"], 16777215);
  EXPECT_EQ(json["links"], nlohmann::json::parse(
                               R"([{"url": "_blank", "x": 0, "y": 0, "width": 0, "height": 0, "type": 0}])"));
  EXPECT_EQ(json["edgeImages"], nlohmann::json::parse("[9, 4, 9, 9, 9, 9, 9, 9]"));
  EXPECT_EQ(json["global"]["minGameWidth"], 800);
  EXPECT_TRUE(json["menus"].empty());
}

}  // namespace
}  // namespace pack_test
