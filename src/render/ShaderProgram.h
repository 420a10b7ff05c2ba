#pragma once
// A linked GLSL program. Needs a current GL context; owns its program object.

#include <string>

#include "render/Gl.h"

namespace render {

/// @brief A vertex and fragment shader linked into one program.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// @brief Compiles and links; false with the compiler's words in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
  void Use() const { glUseProgram(program_); }
  /// @brief The location of a uniform (-1 when the program has none of that name).
  [[nodiscard]] GLint Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
  }
  [[nodiscard]] GLuint id() const noexcept { return program_; }

 private:
  GLuint program_ = 0;
};

}  // namespace render
