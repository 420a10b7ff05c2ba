/*
 * Collects coloured, textured quads as plain floats and draws them with one indexed draw call for
 * each run. Quad appends four vertices to vertices_ and either lengthens the last entry of runs_
 * or starts a new one; Flush uploads the vertices, draws the runs in order and empties both lists.
 * Runs count in quads, and the index buffer turns each quad into six indices. A failed shader
 * build leaves error_ set, and Flush then discards what was added.
 */
#include "render/UiBatch.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/Shaders.h"

namespace render {
namespace {
// Position (3), picture coordinates (2), colour (4). The attribute offsets 0, 3 and 5 in the
// constructor and the order of the floats in Quad must change together with this.
constexpr int kFloatsPerVertex = 9;
}

UiBatch::UiBatch() {
  // Leaving here keeps the buffer names at 0, which the glDelete calls in the destructor ignore.
  if (!program_.Build(shaders::kUiVertex, shaders::kUiFragment, &error_)) return;
  viewProj_ = program_.Uniform("uViewProj");
  texture_ = program_.Uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  vertices_.reserve(4096 * 4 * kFloatsPerVertex);
  runs_.reserve(256);
}

UiBatch::~UiBatch() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
}

bool UiBatch::ok(std::string* error) const {
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

void UiBatch::Quad(GLuint texture, const glm::vec3 corners[4], float u0, float v0, float u1,
                   float v1, platform::Color color) {
  // An invisible quad is dropped before it can start a run and split a batch.
  if (color.a <= 0.001f) return;
  // Taken before the vertices are added: with 72 floats stored, 72 / 36 makes this quad number 2.
  const GLsizei index = static_cast<GLsizei>(vertices_.size() / (4 * kFloatsPerVertex));
  // Only the last run may grow. Pictures A, B, A make three runs, because joining the two A runs
  // would change what is drawn on top.
  if (!runs_.empty() && runs_.back().texture == texture)
    ++runs_.back().count;
  else
    runs_.push_back({texture, index, 1});
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i)
    vertices_.insert(vertices_.end(), {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1],
                                       color.r, color.g, color.b, color.a});
}

void UiBatch::Flush(const glm::mat4& viewProj) {
  if (vertices_.empty() || !error_.empty()) {
    vertices_.clear();
    runs_.clear();
    return;
  }
  const size_t quads = vertices_.size() / (4 * kFloatsPerVertex);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // 300 quads give a capacity of 512. The new vertex storage starts without content and is filled
  // by the upload further down.
  if (quads > capacityQuads_) {
    // Grow to the next power of two: the index pattern and the buffer are made again only then.
    size_t cap = 256;
    while (cap < quads) cap *= 2;
    capacityQuads_ = cap;
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(cap * 4 * kFloatsPerVertex * sizeof(float)), nullptr,
                 GL_DYNAMIC_DRAW);
    std::vector<uint32_t> idx(cap * 6);
    for (size_t q = 0; q < cap; ++q) {
      const auto b = static_cast<uint32_t>(q * 4);
      // Two triangles share the diagonal from b to b + 2; quad 1 gives 4, 5, 6 and 4, 6, 7.
      const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(pattern, pattern + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The vertex array remembers this binding, so vao_ must be bound here; later flushes then bind
    // only vao_ to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                  vertices_.data());
  program_.Use();
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const Run& r : runs_) {
    glBindTexture(GL_TEXTURE_2D, r.texture);
    // The offset is in bytes: a run starting at quad 2 begins at 2 * 6 * 4 = 48.
    glDrawElements(GL_TRIANGLES, r.count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(r.first) * 6 * sizeof(uint32_t)));
    ++DrawCallCounter();
  }
  glBindVertexArray(0);
  vertices_.clear();
  runs_.clear();
}

}  // namespace render
