#pragma once
// The renderer: draws what the engine's scenes hold into the current OpenGL 3.3 context, from
// the main camera, one eye or two side by side while VR rendering is on. It reads the scene
// data and writes nothing back into game state. Meshes and pictures are uploaded the first
// time they are shown and kept; mesh renderers sharing a mesh are drawn in one instanced call.
// Opaque meshes come first; then see-through meshes and floating canvases in one pass far to
// near, with what the camera carries (cards, panels, bars, the hands) over the reef, yet under
// the nearer fader's shell; the gaze's mark and the screen canvas last.
// A front end (a desktop window now, a headset or a browser later) owns the context and calls
// `Render` once per frame after the engine's tick.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/CanvasPainter.h"
#include "render/FontAtlas.h"
#include "render/Gl.h"
#include "render/MeshCache.h"
#include "render/SceneGather.h"
#include "render/ShaderProgram.h"
#include "render/TextureCache.h"
#include "render/UiBatch.h"

namespace render {

/// @brief What the last frame cost.
struct FrameStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int meshBatches = 0;  ///< instanced mesh draws
  int glyphs = 0;
  int eyes = 1;
};

/// @brief Draws the loaded scenes. Needs a current GL context of version 3.3 or later.
class SceneRenderer {
 public:
  /// @brief Distance between the two eyes of the stereo view, in metres.
  static constexpr float kEyeSeparation = 0.064f;
  /// @brief Each eye's vertical field of view in the stereo view (a viewer's lenses widen it).
  static constexpr float kStereoFieldOfView = 90.0f;

  /// @brief A renderer for the current context, reading meshes, sprites and fonts from
  /// `contentRoot`; null with the reason in `error` when the context cannot serve.
  [[nodiscard]] static std::unique_ptr<SceneRenderer> Create(const std::string& contentRoot,
                                                             std::string* error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// @brief Draws one frame into a `width` x `height` framebuffer.
  void Render(int width, int height);
  [[nodiscard]] const FrameStats& stats() const noexcept { return stats_; }
  [[nodiscard]] MeshCache& meshes() noexcept { return meshes_; }
  [[nodiscard]] TextureCache& textures() noexcept { return textures_; }

 private:
  explicit SceneRenderer(const std::string& contentRoot);
  bool Init(std::string* error);
  void UploadInstances();
  void DrawEye(int x, int width, int height, float eyeOffset, float fieldOfView);
  // Instances of one mesh next to each other are one instanced draw.
  void DrawMeshes(const MeshInstance* list, size_t count, size_t firstInstance);
  void DrawSeeThrough(const glm::mat4& viewProj);
  void SetMeshUniforms(const glm::mat4& viewProj, const glm::vec3& eye);
  void AddLines(const glm::vec3& eye);
  void AddReticle(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up);

  MeshCache meshes_;
  TextureCache textures_;
  FontAtlas font_;
  Texture fontTexture_;
  ShaderProgram meshProgram_;
  UiBatch batch_;
  std::unique_ptr<CanvasPainter> painter_;
  SceneGather gather_;
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;  // in instances
  std::vector<float> instanceData_;
  FrameStats stats_;
  struct {
    GLint viewProj, cameraPosition, lightDirection, lightColor, ambient, pointCount, pointPosition,
        pointColor, fogColor, fogDensity, tint, caustics;
  } u_{};
};

}  // namespace render
