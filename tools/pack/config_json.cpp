#include "tools/pack/config_json.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "tools/pack/utf8.h"

namespace pack {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char c = utf8[pos];
    const std::size_t length = Utf8SequenceLength(utf8, pos);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++pos;
      continue;
    }
    if (length > 1) {
      out.append(utf8, pos, length);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
    pos += length;
  }
  return out + "\"";
}

namespace {

using configuration::LauncherConfig;

// The members of one JSON object, each value already JSON text.
class JsonObject {
 public:
  JsonObject& Add(const char* name, std::int64_t number) { return AddJson(name, std::to_string(number)); }
  JsonObject& Add(const char* name, const std::string& text) { return AddJson(name, JsonString(text)); }
  JsonObject& AddJson(const char* name, std::string json) {
    members_.emplace_back(name, std::move(json));
    return *this;
  }
  // On one line, or one member a line indented by `indent` spaces.
  std::string Inline() const { return Render(", ", "{", "}"); }
  std::string Block(std::size_t indent) const {
    const std::string pad(indent, ' ');
    return Render(",\n" + pad + "  ", "{\n" + pad + "  ", "\n" + pad + "}");
  }

 private:
  std::string Render(const std::string& separator, const std::string& open, const std::string& close) const {
    std::string out = open;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (i > 0) out += separator;
      out += JsonString(members_[i].first) + ": " + members_[i].second;
    }
    return out + close;
  }
  std::vector<std::pair<std::string, std::string>> members_;
};

// A list of records, one record a line.
template <typename Record, typename ToObject>
std::string JsonList(const std::vector<Record>& records, ToObject toObject) {
  if (records.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    out += "    " + toObject(records[i]).Inline() + (i + 1 < records.size() ? ",\n" : "\n");
  }
  return out + "  ]";
}

JsonObject GlobalObject(const configuration::GlobalSettings& g) {
  JsonObject object;
  object.Add("top", g.top).Add("left", g.left).Add("right", g.right).Add("bottom", g.bottom);
  object.Add("topLeftImage", g.topLeftImage).Add("topRightImage", g.topRightImage);
  object.Add("bottomLeftImage", g.bottomLeftImage).Add("bottomRight", g.bottomRight);
  object.Add("topImage", g.topImage).Add("leftImage", g.leftImage);
  object.Add("logx", g.logx).Add("logy", g.logy).Add("titlex", g.titlex).Add("titley", g.titley);
  object.Add("titleWidth", g.titleWidth).Add("titleHeight", g.titleHeight);
  object.Add("htmlHeadHeight", g.htmlHeadHeight).Add("force", g.force);
  object.Add("title", g.title).Add("from", g.from).Add("initname", g.initname).Add("firstUrl", g.firstUrl);
  object.Add("notityTitle", g.notityTitle).Add("notifyCloseTitle", g.notifyCloseTitle);
  object.Add("clearFlashTitle", g.clearFlashTitle).Add("clearFlashMsg", g.clearFlashMsg);
  object.Add("versionUrl", g.versionUrl).Add("exeUrl", g.exeUrl).Add("port", g.port);
  object.Add("server", g.server).Add("version", g.version).Add("updateKey", g.updateKey);
  object.Add("closeMsg", g.closeMsg);
  object.Add("titleColor", g.titleColor).Add("loginCenterColor", g.loginCenterColor);
  object.Add("minGameWidth", g.minGameWidth).Add("minGameHeight", g.minGameHeight);
  return object;
}

}  // namespace

std::string ConfigToJson(const LauncherConfig& config) {
  std::string edges = "[";
  for (std::size_t i = 0; i < config.EdgeImages().size(); ++i) {
    edges += (i > 0 ? ", " : "") + std::to_string(config.EdgeImages()[i]);
  }
  edges += "]";

  JsonObject root;
  root.AddJson("global", GlobalObject(config.Global()).Block(2));
  root.Add("gameheader", config.GameHeader());
  root.AddJson("edgeImages", edges);
  root.AddJson("links", JsonList(config.Links(), [](const configuration::LinkItem& l) {
                 return JsonObject()
                     .Add("url", l.url)
                     .Add("x", l.x)
                     .Add("y", l.y)
                     .Add("width", l.width)
                     .Add("height", l.height)
                     .Add("type", l.type);
               }));
  root.AddJson("menus", JsonList(config.Menus(), [](const configuration::MenuItem& m) {
                 return JsonObject().Add("title", m.title).Add("type", m.type).Add("shortCut", m.shortCut);
               }));
  root.AddJson("gamePics", JsonList(config.GamePics(), [](const configuration::GamePicItem& p) {
                 return JsonObject()
                     .Add("x", p.x)
                     .Add("y", p.y)
                     .Add("width", p.width)
                     .Add("height", p.height)
                     .Add("interval", p.interval)
                     .Add("count", p.count);
               }));
  root.AddJson("gameButtons", JsonList(config.GameButtons(), [](const configuration::GameButtonItem& b) {
                 return JsonObject()
                     .Add("x", b.x)
                     .Add("y", b.y)
                     .Add("type", b.type)
                     .Add("image", b.image)
                     .Add("color", b.color)
                     .Add("shortCut", b.shortCut)
                     .Add("title", b.title)
                     .Add("url", b.url)
                     .Add("tips", b.tips);
               }));
  return root.Block(0) + "\n";
}

}  // namespace pack
