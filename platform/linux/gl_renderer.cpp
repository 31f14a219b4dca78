/*
 * Finds the name of the GL renderer without a window. QueryGlRenderer loads libEGL at run time and
 * fills an Egl table of entry points. It then opens a display, the surfaceless one when offered,
 * and initialises it. RendererOf creates an OpenGL ES 2 context and makes it current, first with
 * no surface and failing that on a 1 x 1 pbuffer. It reads GL_RENDERER through glGetString and
 * tears down everything it created. Any failure along the way yields nothing.
 */
#include "platform/linux/gl_renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstring>
#include <type_traits>

namespace platform {
namespace {

// The name passed to glGetString, which is itself found through eglGetProcAddress and called
// through a pointer.
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GetString = const unsigned char* (*)(unsigned);

// The EGL entry points used, looked up in the library loaded at run time: a machine
// without libEGL still runs the program (and simply has no GL).
struct Egl {
  decltype(&eglGetProcAddress) getProcAddress = nullptr;
  decltype(&eglQueryString) queryString = nullptr;
  decltype(&eglGetDisplay) getDisplay = nullptr;
  decltype(&eglInitialize) initialize = nullptr;
  decltype(&eglTerminate) terminate = nullptr;
  decltype(&eglBindAPI) bindApi = nullptr;
  decltype(&eglChooseConfig) chooseConfig = nullptr;
  decltype(&eglCreateContext) createContext = nullptr;
  decltype(&eglDestroyContext) destroyContext = nullptr;
  decltype(&eglCreatePbufferSurface) createPbufferSurface = nullptr;
  decltype(&eglDestroySurface) destroySurface = nullptr;
  decltype(&eglMakeCurrent) makeCurrent = nullptr;
  decltype(&eglReleaseThread) releaseThread = nullptr;

  // The && chain stops at the first name the library lacks and returns false; the pointers found
  // before that one stay set, but the caller then gives up.
  bool Load(void* library) {
    // Casts dlsym's result to the member's own pointer type, taken from decltype, so each entry
    // has its exact EGL signature.
    auto find = [library](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    return find(getProcAddress, "eglGetProcAddress") && find(queryString, "eglQueryString") &&
           find(getDisplay, "eglGetDisplay") && find(initialize, "eglInitialize") &&
           find(terminate, "eglTerminate") && find(bindApi, "eglBindAPI") &&
           find(chooseConfig, "eglChooseConfig") && find(createContext, "eglCreateContext") &&
           find(destroyContext, "eglDestroyContext") && find(createPbufferSurface, "eglCreatePbufferSurface") &&
           find(destroySurface, "eglDestroySurface") && find(makeCurrent, "eglMakeCurrent") &&
           find(releaseThread, "eglReleaseThread");
  }
};

bool HasWord(const char* list, const char* word) {
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(word);
  // Matches whole words of the blank-separated list only. For example, "EGL_EXT_platform" within
  // "EGL_EXT_platform_base" is followed by '_', not a blank or the end, so that match is skipped.
  for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// A display that needs no window system where the stack offers one (Mesa's surfaceless
// platform, as the engine's content processes draw), else the default display.
EGLDisplay OpenDisplay(const Egl& egl) {
  // Querying with no display lists the client extensions; where that query is unsupported the
  // result may be null, and HasWord then returns false.
  const char* clientExtensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasWord(clientExtensions, "EGL_MESA_platform_surfaceless") &&
      HasWord(clientExtensions, "EGL_EXT_platform_base")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY) return display;
    }
  }
  return egl.getDisplay(EGL_DEFAULT_DISPLAY);
}

std::optional<std::string> RendererOf(const Egl& egl, EGLDisplay display) {
  if (egl.bindApi(EGL_OPENGL_ES_API) != EGL_TRUE) return std::nullopt;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // A failed choice counts as no config. The context is then requested with a null config, and the
  // pbuffer fallback below is skipped.
  if (egl.chooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE) configs = 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = egl.createContext(display, configs > 0 ? config : nullptr, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return std::nullopt;
  // A context without a surface where the stack allows it, else on a 1 x 1 buffer.
  EGLSurface surface = EGL_NO_SURFACE;
  // Making the context current with no surfaces succeeds only where the stack allows surfaceless
  // contexts; otherwise a pbuffer is tried.
  bool current = egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
  if (!current && configs > 0) {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = egl.createPbufferSurface(display, config, surfaceAttributes);
    current = surface != EGL_NO_SURFACE && egl.makeCurrent(display, surface, surface, context) == EGL_TRUE;
  }
  std::optional<std::string> renderer;
  if (current) {
    auto getString = reinterpret_cast<GetString>(egl.getProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name != nullptr) renderer = reinterpret_cast<const char*>(name);
    // The context is released before it is destroyed, so it is not destroyed while still current.
    egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface != EGL_NO_SURFACE) egl.destroySurface(display, surface);
  egl.destroyContext(display, context);
  return renderer;
}

}  // namespace

std::optional<std::string> QueryGlRenderer() {
  // Kept loaded: a GL driver is not made to be unloaded, and the engine loads it anyway.
  void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  Egl egl;
  if (library == nullptr || !egl.Load(library)) return std::nullopt;
  EGLDisplay display = OpenDisplay(egl);
  if (display == EGL_NO_DISPLAY) return std::nullopt;
  EGLint major = 0;
  EGLint minor = 0;
  if (egl.initialize(display, &major, &minor) != EGL_TRUE) return std::nullopt;
  std::optional<std::string> renderer = RendererOf(egl, display);
  // The display is terminated only after RendererOf has destroyed its context and surface.
  // releaseThread then drops the per-thread state left by eglBindAPI and eglMakeCurrent.
  egl.terminate(display);
  egl.releaseThread();
  return renderer;
}

}  // namespace platform
