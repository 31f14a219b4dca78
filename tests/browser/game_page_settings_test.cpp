// The game page's settings chosen from the machine's GL renderer and input method, and the
// log line that tells what was chosen.
#include "browser/game_page_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using browser::ChooseGamePageSettings;
using browser::Compositing;
using browser::DescribeGamePageSettings;
using browser::GamePageMachine;
using browser::GamePageSettings;
using browser::IsSoftwareRenderer;

struct RendererCase {
  std::optional<std::string> renderer;
  bool software;  // drawn on the processor, or no GL (none, or a driver that names nothing)
};

// GL_RENDERER texts as drivers give them.
const RendererCase kRenderers[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"llvmpipe (LLVM 19.1.7, 128 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa DRI swrast", true},
    {"Google SwiftShader", true},
    {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
    {"Microsoft Basic Render Driver", true},
    {"LLVMPIPE (LLVM 15.0.6, 256 bits)", true},
    {"", true},
    {std::nullopt, true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"virgl (Intel(R) UHD Graphics 630 (CFL GT2))", false},
    {"Mali-G52 (Panfrost)", false},
    {"Apple M1 (G13G B1)", false},
};

TEST(GamePageSettings, GlDrawingOnlyOnHardwareRenderersOrForWebGL) {
  for (const RendererCase& c : kRenderers) {
    const std::string name = c.renderer.value_or("(no GL)");
    if (c.renderer.has_value() && !c.renderer->empty()) {
      EXPECT_EQ(IsSoftwareRenderer(*c.renderer), c.software) << name;
    }
    const GamePageSettings settings = ChooseGamePageSettings({c.renderer, "ibus"});
    EXPECT_EQ(settings.canvasAcceleration, !c.software) << name;
    EXPECT_EQ(settings.compositing, c.software ? Compositing::onceWebGLDraws : Compositing::always) << name;
    EXPECT_FALSE(settings.pageCache) << name;
    // What a game needs holds on every machine.
    EXPECT_TRUE(settings.webgl) << name;
    EXPECT_TRUE(settings.soundWithoutGesture) << name;
    EXPECT_TRUE(settings.pageFullScreen) << name;
  }
}

// Keys typed through XIM stop the engine's drawing without compositing from following the
// view's size, so XIM gets a composited page on every renderer; other input methods do not
// change the choice.
TEST(GamePageSettings, XimInputMethodKeepsCompositing) {
  struct Case {
    const char* inputMethod;
    bool hardware;
    Compositing compositing;
  };
  const Case cases[] = {
      {"xim", false, Compositing::always},
      {"xim", true, Compositing::always},
      {"ibus", false, Compositing::onceWebGLDraws},
      {"fcitx", false, Compositing::onceWebGLDraws},
      {"gtk-im-context-simple", false, Compositing::onceWebGLDraws},
      {"", false, Compositing::onceWebGLDraws},
      {"ibus", true, Compositing::always},
  };
  for (const Case& c : cases) {
    const GamePageMachine machine{c.hardware ? "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" : "llvmpipe", c.inputMethod};
    const GamePageSettings settings = ChooseGamePageSettings(machine);
    EXPECT_EQ(settings.compositing, c.compositing) << c.inputMethod << " " << c.hardware;
    // 2D canvases follow the renderer alone.
    EXPECT_EQ(settings.canvasAcceleration, c.hardware) << c.inputMethod << " " << c.hardware;
  }
}

TEST(GamePageSettings, LogLineNamesMachineAndChoice) {
  struct Case {
    GamePageMachine machine;
    std::string line;
  };
  const Case cases[] = {
      {{"llvmpipe (LLVM 15.0.6, 256 bits)", "ibus"},
       "renderer \"llvmpipe (LLVM 15.0.6, 256 bits)\", software; input method \"ibus\"; GL compositing once WebGL "
       "draws, 2D canvas acceleration off, WebGL on, sound without a click on, page full screen on, back/forward page "
       "cache off"},
      {{"llvmpipe (LLVM 15.0.6, 256 bits)", "xim"},
       "renderer \"llvmpipe (LLVM 15.0.6, 256 bits)\", software; input method \"xim\"; GL compositing always, 2D "
       "canvas acceleration off, WebGL on, sound without a click on, page full screen on, back/forward page cache "
       "off"},
      {{std::nullopt, ""},
       "renderer none (no GL), software; input method none; GL compositing once WebGL draws, 2D canvas acceleration "
       "off, WebGL on, sound without a click on, page full screen on, back/forward page cache off"},
      {{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "gtk-im-context-simple"},
       "renderer \"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2\", hardware; input method \"gtk-im-context-simple\"; GL "
       "compositing always, 2D canvas acceleration on, WebGL on, sound without a click on, page full screen on, "
       "back/forward page cache off"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeGamePageSettings(c.machine, ChooseGamePageSettings(c.machine)), c.line);
  }
}

}  // namespace
