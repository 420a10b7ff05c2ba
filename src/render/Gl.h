#pragma once
// The OpenGL entry points (3.3 core, through libepoxy) and the renderer's draw-call counter.

#include <epoxy/gl.h>

namespace render {

/// @brief Draw calls issued since the counter was last reset (the frame statistics).
inline int& DrawCallCounter() noexcept {
  static int count = 0;
  return count;
}

}  // namespace render
