#include "browser/game_page_settings.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace browser {
namespace {

// Names, in lower case, that software renderers put in their GL_RENDERER text: Mesa's
// "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer" (the old swrast),
// Google's "SwiftShader" (also as "Google SwiftShader" or inside an ANGLE name), and the
// "Microsoft Basic Render Driver" of Windows' WARP through ANGLE.
constexpr std::array<std::string_view, 6> kSoftwareNames = {
    "llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "microsoft basic render",
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
  const std::string lower = Lower(renderer);
  return std::any_of(kSoftwareNames.begin(), kSoftwareNames.end(),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

GamePageSettings ChooseGamePageSettings(const GamePageMachine& machine) {
  GamePageSettings settings;
  // GL compositing and GL-backed 2D canvases only where a GL driver draws on real hardware;
  // elsewhere WebGL is what still gains from compositing, and XIM needs it.
  const std::optional<std::string>& renderer = machine.renderer;
  const bool hardware = renderer.has_value() && !renderer->empty() && !IsSoftwareRenderer(*renderer);
  settings.compositing =
      hardware || machine.inputMethod == "xim" ? Compositing::always : Compositing::onceWebGLDraws;
  settings.canvasAcceleration = hardware;
  return settings;
}

std::string DescribeGamePageSettings(const GamePageMachine& machine, const GamePageSettings& settings) {
  const std::optional<std::string>& renderer = machine.renderer;
  const bool known = renderer.has_value() && !renderer->empty();
  std::string text = "renderer ";
  text += known ? "\"" + *renderer + "\"" : std::string("none (no GL)");
  text += !known || IsSoftwareRenderer(*renderer) ? ", software" : ", hardware";
  text += "; input method ";
  text += machine.inputMethod.empty() ? std::string("none") : "\"" + machine.inputMethod + "\"";
  text += "; GL compositing ";
  text += settings.compositing == Compositing::always ? "always" : "once WebGL draws";
  text += ", 2D canvas acceleration ";
  text += OnOff(settings.canvasAcceleration);
  text += ", WebGL ";
  text += OnOff(settings.webgl);
  text += ", sound without a click ";
  text += OnOff(settings.soundWithoutGesture);
  text += ", page full screen ";
  text += OnOff(settings.pageFullScreen);
  text += ", back/forward page cache ";
  text += OnOff(settings.pageCache);
  return text;
}

}  // namespace browser
