#pragma once
// What the game page gets from the page engine, chosen from what the machine really draws
// with. A software GL renderer (Mesa's llvmpipe or softpipe, SwiftShader, ...) or no GL at
// all makes GL-backed drawing slower than drawing on the processor and costs the memory of
// a GL compositor, so such a machine draws the page without GL compositing and its 2D
// canvases without acceleration, until the page draws WebGL into its document: WebGL
// pages run faster composited through GL, so from then on that page is (the engine takes
// the change without reloading the page; WebGL drawn first in a frame of the page keeps it
// as it is, since the engine would stop showing that frame's canvas). Where GTK's XIM
// input method takes the keys, the page is composited from the start: once a player has
// typed into a page through XIM, the engine's drawing without compositing stops following
// the view's size. A machine with a hardware renderer keeps the engine's accelerated paths
// throughout. What a player expects of a game in a browser holds everywhere: sound without
// a click first, WebGL and WebGL 2, and the page's full-screen requests. A game page is
// one page: no back/forward page cache keeps a page it left alive. (The engine never zooms
// a page on Ctrl+wheel by itself: the wheel goes to the page.)
#include <optional>
#include <string>
#include <string_view>

namespace browser {

// When the page is composited through GL.
enum class Compositing {
  always,
  onceWebGLDraws,  // from the page's first WebGL drawing into its document on
};

struct GamePageSettings {
  Compositing compositing = Compositing::always;
  bool canvasAcceleration = true;   // 2D canvases drawn through GL
  bool webgl = true;                // WebGL and WebGL 2
  bool soundWithoutGesture = true;  // media and Web Audio start without a click or key
  bool pageFullScreen = true;       // the page's full-screen requests are honoured
  bool pageCache = false;           // pages left behind kept alive for going back

  friend bool operator==(const GamePageSettings&, const GamePageSettings&) = default;
};

// Whether `renderer` (GL_RENDERER) names a renderer that draws on the processor.
bool IsSoftwareRenderer(std::string_view renderer);

// What the settings are chosen from: the machine's GL renderer (none: no GL at all) and the
// input method module that takes the keys ("xim", "ibus", ...; empty where none is named).
struct GamePageMachine {
  std::optional<std::string> renderer;
  std::string inputMethod;
};

GamePageSettings ChooseGamePageSettings(const GamePageMachine& machine);

// One line for the product's log: the machine and the settings chosen for it.
std::string DescribeGamePageSettings(const GamePageMachine& machine, const GamePageSettings& settings);

}  // namespace browser
