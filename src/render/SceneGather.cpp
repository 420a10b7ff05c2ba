#include "render/SceneGather.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerReticle.h"
#include "platform/input/PointerSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Caustics.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UnderwaterEffect.h"
#include "platform/ui/Canvas.h"
#include "render/GlmConvert.h"
#include "render/MeshCache.h"

namespace render {
namespace {

int BleachingId() {
  static const int id = platform::Shader::PropertyToID("_Bleaching");
  return id;
}
int BrightnessId() {
  static const int id = platform::Shader::PropertyToID("_Brightness");
  return id;
}

// How far a see-through mesh is for drawing far to near: from the eye to the middle of its
// bounds, or, for a shell the eye is inside (the fader), to the nearest of its walls, so that a
// panel floating inside the shell is drawn over it and everything beyond it under it.
float SortingDistance(const MeshInstance& m, const glm::vec3& eye) {
  const GpuMesh& mesh = *m.mesh;
  // The model matrix's columns are the mesh's axes times their scales.
  const glm::vec3 origin(m.data[12], m.data[13], m.data[14]);
  const glm::vec3 toEye = eye - origin;
  float wall = 1e30f;
  glm::vec3 middle = origin;
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 axis(m.data[4 * k], m.data[4 * k + 1], m.data[4 * k + 2]);
    const float scale = glm::length(axis);
    middle += axis * ((mesh.boundsMin[k] + mesh.boundsMax[k]) * 0.5f);
    if (scale < 1e-6f) {
      inside = false;
      continue;
    }
    const float local = glm::dot(axis, toEye) / (scale * scale);
    inside = inside && local > mesh.boundsMin[k] && local < mesh.boundsMax[k];
    wall = std::min(wall, std::min(local - mesh.boundsMin[k], mesh.boundsMax[k] - local) * scale);
  }
  return inside ? wall : glm::length(middle - eye);
}

// A canvas nested in another is drawn as part of its parent's walk.
bool IsTopCanvas(const platform::SceneObject& obj) {
  for (const platform::SceneObject* p = obj.parent(); p; p = p->parent())
    if (p->GetComponent<platform::Canvas>()) return false;
  return true;
}

}  // namespace

void SceneGather::Collect(MeshCache& meshes) {
  opaque.clear();
  transparent.clear();
  lines.clear();
  worldCanvases.clear();
  screenCanvases.clear();
  points.clear();
  caustics = {0, 0, 0, 0};
  reticle = false;
  directional_ = false;
  lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
  lightColor = {0.9f, 0.9f, 0.9f};
  const platform::Color a = platform::RenderSettings::ambientLight;
  ambient = {a.r, a.g, a.b};
  camera = platform::Camera::main();
  if (!platform::Engine::Exists()) return;
  const int count = platform::SceneManager::sceneCount();
  for (int i = 0; i < count; ++i)
    if (platform::Scene* s = platform::SceneManager::GetSceneAt(i))
      for (size_t r = 0; r < s->rootCount(); ++r) Visit(s->rootAt(r), meshes, false);
  platform::Scene& kept = platform::Engine::Current().persistentScene();
  for (size_t r = 0; r < kept.rootCount(); ++r) Visit(kept.rootAt(r), meshes, false);

  // The water: what the camera's underwater effect (or the scene's fog) makes of the view.
  const platform::Color bg =
      camera ? camera->backgroundColor : platform::Color{0.19f, 0.3f, 0.47f, 1};
  clearColor = ToGlm(bg);
  fogDensity = 0;
  tint = {0, 0, 0, 0};
  const auto* water = camera ? camera->GetComponent<platform::UnderwaterEffect>() : nullptr;
  if (water && water->isActiveAndEnabled()) {
    fogColor = {bg.r, bg.g, bg.b};
    // Clear water shows some 60 m; murky water a few metres.
    fogDensity = 3.0f / (5.0f + 60.0f * std::clamp(water->transparencyUnderwater, 0.0f, 1.0f));
    const platform::Color m = water->muddinessColor;
    tint = {m.r, m.g, m.b, std::clamp(water->muddinessIntensity, 0.0f, 1.0f)};
    clearColor = glm::vec4(glm::mix(glm::vec3(clearColor), glm::vec3(tint), tint.a), 1);
  } else if (platform::RenderSettings::fog) {
    const platform::Color f = platform::RenderSettings::fogColor;
    fogColor = {f.r, f.g, f.b};
    fogDensity = platform::RenderSettings::fogDensity;
  }
  if (camera) {
    const glm::vec3 eye = ToGlm(camera->transform().position());
    for (MeshInstance& m : transparent) m.distance = SortingDistance(m, eye);
    std::sort(transparent.begin(), transparent.end(),
              [](const MeshInstance& x, const MeshInstance& y) { return x.distance > y.distance; });
    for (WorldCanvas& c : worldCanvases)
      c.distance = glm::length(ToGlm(c.canvas->transform().position()) - eye);
    std::sort(worldCanvases.begin(), worldCanvases.end(),
              [](const WorldCanvas& x, const WorldCanvas& y) { return x.distance > y.distance; });
  }
  // Instances of one mesh sit together: one instanced draw each. (No stable sort: it would
  // allocate every frame, and the order within one mesh does not matter.)
  std::sort(opaque.begin(), opaque.end(),
            [](const MeshInstance& x, const MeshInstance& y) { return x.mesh < y.mesh; });
}

void SceneGather::Visit(platform::SceneObject& obj, MeshCache& meshes, bool onViewer) {
  // What the camera carries (the fader's shell, the hands) sits at the viewer's mask: no water
  // lies between it and the eye.
  if (camera && &obj == &camera->gameObject()) onViewer = true;
  if (!obj.activeInHierarchy() || obj.destroyPending()) return;
  const platform::MeshFilter* filter = nullptr;
  const platform::MeshRenderer* renderer = nullptr;
  const platform::PointerReticle* pointer = nullptr;
  for (const auto& c : obj.components()) {
    platform::Component* comp = c.get();
    if (auto* f = dynamic_cast<platform::MeshFilter*>(comp)) {
      filter = f;
    } else if (auto* mr = dynamic_cast<platform::MeshRenderer*>(comp)) {
      renderer = mr;
    } else if (auto* lr = dynamic_cast<platform::LineRenderer*>(comp)) {
      if (lr->enabled() && lr->positionCount() > 1) lines.push_back(lr);
    } else if (auto* canvas = dynamic_cast<platform::Canvas*>(comp)) {
      if (!canvas->enabled()) return;  // a switched-off canvas hides everything on it
      if (IsTopCanvas(obj)) {
        if (canvas->renderMode == platform::RenderMode::ScreenSpace)
          screenCanvases.push_back(canvas);
        else
          worldCanvases.push_back({canvas, 0, onViewer});
      }
    } else if (auto* light = dynamic_cast<platform::Light*>(comp)) {
      if (!light->enabled()) continue;
      const platform::Color lc = light->color;
      const glm::vec3 color = glm::vec3(lc.r, lc.g, lc.b) * light->intensity;
      if (light->type == platform::LightType::Directional) {
        if (!directional_) {
          directional_ = true;
          lightDirection = glm::normalize(ToGlm(obj.transform().forward()));
          lightColor = color;
        }
      } else if (points.size() < 4) {
        points.push_back({ToGlm(obj.transform().position()), light->range, glm::vec4(color, 1)});
      }
    } else if (auto* ca = dynamic_cast<platform::Caustics*>(comp)) {
      const platform::Projector* p = ca->projector();
      if (ca->enabled() && p && p->enabled() && p->material && caustics.w == 0)
        caustics = {p->material->GetFloat(BrightnessId()),
                    6.2831853f * static_cast<float>(ca->currentFrame()) /
                        static_cast<float>(std::max(1, ca->frameCount)),
                    obj.transform().position().y, 1};
    } else if (auto* pr = dynamic_cast<platform::PointerReticle*>(comp)) {
      pointer = pr;
    }
  }
  if (pointer) {
    // The reticle is drawn as the gaze's mark, not as a mesh in the reef.
    if (renderer && renderer->enabled() &&
        platform::PointerSystem::mode() == platform::PointerMode::Gaze &&
        platform::PointerSystem::enabled()) {
      reticle = true;
      reticlePosition = ToGlm(obj.transform().position());
      reticlePointing = pointer->pointing;
      if (auto m = renderer->sharedMaterial()) reticleColor = ToGlm(m->color);
    }
  } else if (renderer && filter && renderer->enabled() && !filter->mesh.empty()) {
    MeshInstance inst;
    inst.mesh = &meshes.Get(filter->mesh);
    inst.distance = 0;
    inst.solid = false;
    const glm::mat4 model = WorldMatrix(obj.transform());
    std::copy(glm::value_ptr(model), glm::value_ptr(model) + 16, inst.data);
    platform::Color color = platform::Color::white();
    float bleaching = 0;
    if (auto m = renderer->sharedMaterial()) {
      color = m->color;
      bleaching = m->GetFloat(BleachingId());
    }
    // A missing mesh shows as what it is, whatever the material says.
    if (inst.mesh->placeholder) color = {1, 1, 1, 1};
    const float rest[8] = {color.r, color.g, color.b, color.a, bleaching, onViewer ? 1.0f : 0.0f,
                           0,       0};
    std::copy(rest, rest + 8, inst.data + 16);
    const bool seeThrough =
        color.a < 0.999f || (renderer->sharedMaterial() && renderer->sharedMaterial()->transparent);
    inst.solid = !seeThrough && onViewer;
    (seeThrough || onViewer ? transparent : opaque).push_back(inst);
  }
  for (const auto& child : obj.children()) Visit(*child, meshes, onViewer);
}

}  // namespace render
