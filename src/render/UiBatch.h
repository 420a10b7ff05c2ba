#pragma once
// Textured, coloured quads drawn in the order they were added, with one draw call for each run
// of quads that share a picture. The buffers keep their size from frame to frame: a steady
// frame allocates nothing.

#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Math.h"
#include "render/Gl.h"
#include "render/ShaderProgram.h"

namespace render {

/// @brief The quad batcher. Needs a current GL context.
class UiBatch {
 public:
  UiBatch();
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  /// @brief False when the shaders did not build (`error` says why).
  [[nodiscard]] bool ok(std::string* error) const;
  /// @brief A quad with corners bottom-left, bottom-right, top-right, top-left and the picture
  /// rectangle (u0, v0) bottom-left to (u1, v1) top-right.
  void Quad(GLuint texture, const glm::vec3 corners[4], float u0, float v0, float u1, float v1,
            platform::Color color);
  [[nodiscard]] bool empty() const noexcept { return vertices_.empty(); }
  /// @brief Draws what was added with `viewProj` and forgets it.
  void Flush(const glm::mat4& viewProj);

 private:
  struct Run {
    GLuint texture;
    GLsizei first, count;  // in quads
  };
  ShaderProgram program_;
  std::string error_;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  size_t capacityQuads_ = 0;
  std::vector<float> vertices_;
  std::vector<Run> runs_;
  GLint viewProj_ = -1, texture_ = -1;
};

}  // namespace render
