#pragma once
// One walk over the loaded scenes per frame, collecting what is drawn: mesh instances (by mesh,
// with their materials' colour and properties), lines, canvases, lights, the caustics, the gaze
// reticle and the view's water. Reads scene data only. The lists keep their capacity from frame
// to frame, so a steady frame allocates nothing.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Math.h"

namespace platform {
class Camera;
class Canvas;
class LineRenderer;
class SceneObject;
}  // namespace platform

namespace render {

struct GpuMesh;
class MeshCache;

/// @brief One mesh renderer to draw.
struct MeshInstance {
  const GpuMesh* mesh;
  float data[24];  ///< model matrix (column-major), tint, bleaching, on the viewer
  float distance;  ///< from the camera, for sorting see-through things
  /// Opaque, yet carried by the camera (the diver's hands): drawn among the see-through things
  /// so that it stays in front of the panels it is nearer than, and writes its depth.
  bool solid;
};

/// @brief A canvas floating in the world, with its place among the see-through things.
struct WorldCanvas {
  platform::Canvas* canvas;
  float distance;  ///< from the camera to the canvas's origin
  /// Carried by the camera (a card, a start panel, a bar): drawn over the reef, as a headset
  /// game draws the panels it holds in view, so a workbench up close does not cut it.
  bool overWorld;
};

/// @brief A light as the mesh shader takes it.
struct PointLight {
  glm::vec3 position;
  float range;
  glm::vec4 color;  ///< rgb and intensity
};

/// @brief What one frame draws.
struct SceneGather {
  platform::Camera* camera = nullptr;
  /// Opaque meshes by mesh; see-through ones (and the opaque ones the camera carries) far to
  /// near, a shell around the eye (the fader) counted from the eye to its nearest wall, so that
  /// what floats inside it comes after it.
  std::vector<MeshInstance> opaque, transparent;
  std::vector<const platform::LineRenderer*> lines;
  std::vector<WorldCanvas> worldCanvases;  ///< far to near
  std::vector<platform::Canvas*> screenCanvases;
  glm::vec3 lightDirection{0.3f, -1.0f, 0.5f};
  glm::vec3 lightColor{0.9f, 0.9f, 0.9f};
  glm::vec3 ambient{0.2f, 0.2f, 0.2f};
  std::vector<PointLight> points;
  glm::vec4 caustics{0, 0, 0, 0};  ///< brightness, phase, height, on
  glm::vec3 fogColor{0, 0, 0};
  float fogDensity = 0;
  glm::vec4 tint{0, 0, 0, 0};  ///< colour and strength of the water's tint
  glm::vec4 clearColor{0, 0, 0, 1};
  bool reticle = false;
  glm::vec3 reticlePosition{0, 0, 0};
  bool reticlePointing = false;
  glm::vec4 reticleColor{1, 1, 1, 0.8f};

  /// @brief Walks the loaded scenes (and the surviving objects) once.
  void Collect(MeshCache& meshes);

 private:
  void Visit(platform::SceneObject& obj, MeshCache& meshes, bool onViewer);
  bool directional_ = false;
};

}  // namespace render
