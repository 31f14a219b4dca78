/*
 * Turns a parsed LauncherConfig into indented JSON text. ConfigToJson builds one object,
 * GlobalObject maps the [global] settings field by field, and List turns each record vector into
 * an array through a lambda per record type. Because Json is ordered_json, members come out in the
 * order they are inserted here, not sorted by name. gameheader and edgeImages are assigned
 * straight from their accessors and rely on the library's own conversion of their types.
 */
#include "tools/pack/config_json.h"

#include <nlohmann/json.hpp>

namespace pack {
namespace {

// Members in the order the configuration lists them.
using Json = nlohmann::ordered_json;

Json GlobalObject(const configuration::GlobalSettings& g) {
  // The order of these pairs is the order of the members in the output, since Json keeps insertion
  // order; each key is written out exactly as spelled here.
  return {{"top", g.top},
          {"left", g.left},
          {"right", g.right},
          {"bottom", g.bottom},
          {"topLeftImage", g.topLeftImage},
          {"topRightImage", g.topRightImage},
          {"bottomLeftImage", g.bottomLeftImage},
          {"bottomRight", g.bottomRight},
          {"topImage", g.topImage},
          {"leftImage", g.leftImage},
          {"logx", g.logx},
          {"logy", g.logy},
          {"titlex", g.titlex},
          {"titley", g.titley},
          {"titleWidth", g.titleWidth},
          {"titleHeight", g.titleHeight},
          {"htmlHeadHeight", g.htmlHeadHeight},
          {"force", g.force},
          {"title", g.title},
          {"from", g.from},
          {"initname", g.initname},
          {"firstUrl", g.firstUrl},
          {"notityTitle", g.notityTitle},
          {"notifyCloseTitle", g.notifyCloseTitle},
          {"clearFlashTitle", g.clearFlashTitle},
          {"clearFlashMsg", g.clearFlashMsg},
          {"versionUrl", g.versionUrl},
          {"exeUrl", g.exeUrl},
          {"port", g.port},
          {"server", g.server},
          {"version", g.version},
          {"updateKey", g.updateKey},
          {"addressLookupUrl", g.addressLookupUrl},
          {"closeMsg", g.closeMsg},
          {"titleColor", g.titleColor},
          {"loginCenterColor", g.loginCenterColor},
          {"minGameWidth", g.minGameWidth},
          {"minGameHeight", g.minGameHeight}};
}

template <typename Record, typename ToJson>
Json List(const std::vector<Record>& records, ToJson toJson) {
  // Starting from Json::array() means an empty vector still gives [] rather than null, so every
  // list member is present in the output.
  Json list = Json::array();
  for (const Record& record : records) list.push_back(toJson(record));
  return list;
}

}  // namespace

// root starts as null and becomes an object on the first operator[]; dump(2, ' ', false, ...)
// indents by two spaces and leaves non-ASCII UTF-8 unescaped, and a newline ends the text.
std::string ConfigToJson(const configuration::LauncherConfig& config) {
  Json root;
  root["global"] = GlobalObject(config.Global());
  root["gameheader"] = config.GameHeader();
  root["edgeImages"] = config.EdgeImages();
  root["links"] = List(config.Links(), [](const configuration::LinkItem& l) {
    return Json{{"url", l.url}, {"x", l.x}, {"y", l.y}, {"width", l.width}, {"height", l.height}, {"type", l.type}};
  });
  root["menus"] = List(config.Menus(), [](const configuration::MenuItem& m) {
    return Json{{"title", m.title}, {"type", m.type}, {"shortCut", m.shortCut}};
  });
  root["gamePics"] = List(config.GamePics(), [](const configuration::GamePicItem& p) {
    return Json{{"x", p.x},           {"y", p.y},           {"width", p.width},
                {"height", p.height}, {"interval", p.interval}, {"count", p.count}};
  });
  root["gameButtons"] = List(config.GameButtons(), [](const configuration::GameButtonItem& b) {
    return Json{{"x", b.x},         {"y", b.y},         {"type", b.type},   {"image", b.image},
                {"color", b.color}, {"shortCut", b.shortCut}, {"title", b.title}, {"url", b.url},
                {"tips", b.tips}};
  });
  // Texts come from the GBK conversion and are UTF-8; should one not be, it is shown
  // with replacement characters rather than refused.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace pack
