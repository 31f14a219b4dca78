#pragma once
// What the game page gets from the page engine, chosen from what the machine really draws
// with. A software GL renderer (Mesa's llvmpipe or softpipe, SwiftShader, ...) or no GL at
// all makes GL-backed 2D canvases slower than drawing them on the processor, so such a
// machine gets 2D canvases without acceleration; everything else keeps the engine's
// accelerated paths (compositing, WebGL) as they are, since the same machine draws WebGL
// no faster without them. What a player expects of a game in a browser holds everywhere:
// sound without a click first, WebGL and WebGL 2, and the page's full-screen requests.
// (The engine never zooms a page on Ctrl+wheel by itself: the wheel goes to the page.)
#include <optional>
#include <string>
#include <string_view>

namespace browser {

struct GamePageSettings {
  bool canvasAcceleration = true;   // 2D canvases drawn through GL
  bool webgl = true;                // WebGL and WebGL 2
  bool soundWithoutGesture = true;  // media and Web Audio start without a click or key
  bool pageFullScreen = true;       // the page's full-screen requests are honoured

  friend bool operator==(const GamePageSettings&, const GamePageSettings&) = default;
};

// Whether `renderer` (GL_RENDERER) names a renderer that draws on the processor.
bool IsSoftwareRenderer(std::string_view renderer);

// The settings for a machine whose GL renderer is `renderer`; none: no GL at all.
GamePageSettings ChooseGamePageSettings(const std::optional<std::string>& renderer);

// One line for the product's log: the renderer and the settings chosen for it.
std::string DescribeGamePageSettings(const std::optional<std::string>& renderer, const GamePageSettings& settings);

}  // namespace browser
