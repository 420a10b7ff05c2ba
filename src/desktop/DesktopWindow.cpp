/*
 * Brings up SDL video, a window and an OpenGL 3.3 core context in that order, and takes them down
 * in reverse. Open fills an object held by a unique_ptr, so a failure at a later step returns null
 * with the reason while the destructor releases what was already made. The remaining methods rely
 * on the window that a successful Open provides.
 */
#include "desktop/DesktopWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace desktop {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowSettings& s, std::string* error) {
  // The display the environment names, and no other: an unreachable X display must not fall
  // through to some other video driver that draws nowhere.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // X11 wins when both variables are set; an empty one counts as unset. With neither, SDL
    // chooses the driver.
    if (x11 && *x11)
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    else if (wayland && *wayland)
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes while creating the window and context, so they must be set
  // beforehand.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Made after video initialisation succeeded, so the destructor's SDL_QuitSubSystem matches one
  // successful init.
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  w->fullscreen_ = s.fullscreen;
  w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                s.width, s.height, flags);
  if (!w->window_) {
    *error = std::string("cannot open a window with OpenGL 3.3: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // Epoxy reports 3.1 as 31, hence the division and remainder by 10. The query needs the context
  // made current just above.
  if (epoxy_gl_version() < 33) {
    *error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10) + ", older than 3.3";
    return nullptr;
  }
  // The swap interval belongs to the current context, so it is set last; a refusal does not fail
  // Open.
  SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
  return w;
}

DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// With high DPI this can exceed the window's size: 1280x720 at scale 2 gives 2560x1440.
void DesktopWindow::DrawableSize(int* width, int* height) const {
  SDL_GL_GetDrawableSize(window_, width, height);
}

void DesktopWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

void DesktopWindow::SetFullscreen(bool on) {
  fullscreen_ = on;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace desktop
