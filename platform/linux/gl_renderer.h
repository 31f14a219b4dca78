#pragma once
// The OpenGL renderer this machine's GL stack gives a program (GL_RENDERER of a small
// OpenGL ES context made without a window), the one the page engine's drawing meets too.
#include <optional>
#include <string>

namespace platform {

// Blocking and slow: it loads the GL driver (tens to hundreds of milliseconds), so call it
// off the user-interface thread. Empty when there is no GL at all: no EGL library, no
// driver that starts, no context.
std::optional<std::string> QueryGlRenderer();

}  // namespace platform
