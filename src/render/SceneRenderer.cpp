/*
 * Turns one gathered frame into OpenGL calls. Render collects the scenes into gather_ and uploads
 * the instances once, then DrawEye runs once for the flat view or twice for stereo from that same
 * data. Opaque and see-through meshes share one instance buffer, opaque first, so neither list may
 * be reordered between the upload and the draws. Lines, canvases and the reticle go through
 * batch_, and each Flush draws under the blend and depth state set at that moment, so state
 * changes and flushes must keep their order.
 */
#include "render/SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/xr/XR.h"
#include "render/GlmConvert.h"
#include "render/Shaders.h"

namespace render {

SceneRenderer::SceneRenderer(const std::string& contentRoot)
    : meshes_(contentRoot + "/meshes"), textures_(contentRoot + "/sprites") {}

// The buffer name is still 0 when Init failed before creating it. The context must be current
// here.
SceneRenderer::~SceneRenderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

std::unique_ptr<SceneRenderer> SceneRenderer::Create(const std::string& contentRoot,
                                                     std::string* error) {
  // The version comes as ten times the major number plus the minor, so 3.3 reads 33 and 4.6 reads
  // 46.
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10) + " is older than the 3.3 the renderer needs";
    return nullptr;
  }
  // std::make_unique cannot reach the private constructor. When Init fails, the unique_ptr
  // destroys the half-built renderer.
  std::unique_ptr<SceneRenderer> r(new SceneRenderer(contentRoot));
  if (!r->Init(error)) return nullptr;
  return r;
}

bool SceneRenderer::Init(std::string* error) {
  if (!meshProgram_.Build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!batch_.ok(error)) return false;
  const auto u = [&](const char* name) { return meshProgram_.Uniform(name); };
  // Filled by position, so this order must match the fields of u_ in the header. For the two
  // arrays, the name gives the location of their first element.
  u_ = {u("uViewProj"), u("uCameraPosition"), u("uLightDirection"), u("uLightColor"),
        u("uAmbient"),  u("uPointCount"),     u("uPointPosition"),  u("uPointColor"),
        u("uFogColor"), u("uFogDensity"),     u("uTint"),           u("uCaustics")};
  font_.Bake(FontAtlas::DefaultPath(false), FontAtlas::DefaultPath(true));
  // The atlas must be baked before its pixels are made into a texture, and the painter needs that
  // texture.
  fontTexture_ = textures_.Add(font_.pixels().data(), FontAtlas::kSize, FontAtlas::kSize);
  painter_ = std::make_unique<CanvasPainter>(textures_, font_, fontTexture_);
  glGenBuffers(1, &instanceBuffer_);
  instanceData_.reserve(1024 * MeshCache::kInstanceFloats);
  return true;
}

void SceneRenderer::UploadInstances() {
  instanceData_.clear();
  for (const auto* list : {&gather_.opaque, &gather_.transparent})
    for (const MeshInstance& m : *list)
      instanceData_.insert(instanceData_.end(), m.data, m.data + MeshCache::kInstanceFloats);
  const size_t count = gather_.opaque.size() + gather_.transparent.size();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // The buffer grows but never shrinks: 100 instances reserve 256, and 300 reserve 600, so a
  // slowly growing scene does not reallocate every frame.
  if (count > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(256, count * 2);
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(instanceCapacity_ * MeshCache::kInstanceFloats * sizeof(float)),
        nullptr, GL_DYNAMIC_DRAW);
  }
  if (!instanceData_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                    instanceData_.data());
}

void SceneRenderer::Render(int width, int height) {
  DrawCallCounter() = 0;
  stats_.meshBatches = 0;
  gather_.Collect(meshes_);
  UploadInstances();
  const bool stereo = platform::XRSettings::enabled();
  // glClear ignores the viewport but obeys the scissor, so without this the second eye's clear
  // would wipe the first eye's picture.
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  if (stereo) {
    const int half = width / 2;
    // The right eye takes what the halving leaves over: a width of 1281 gives 640 and 641 pixels.
    // The eyes sit 0.032 to either side of the camera.
    DrawEye(0, half, height, -kEyeSeparation / 2, kStereoFieldOfView);
    DrawEye(half, width - half, height, kEyeSeparation / 2, kStereoFieldOfView);
  } else {
    DrawEye(0, width, height, 0, gather_.camera ? gather_.camera->fieldOfView : 60.0f);
  }
  glDisable(GL_SCISSOR_TEST);
  painter_->EndFrame();
  // Draw calls and mesh batches add up over both eyes, while the instances are counted once.
  stats_.drawCalls = DrawCallCounter();
  stats_.meshInstances = static_cast<int>(gather_.opaque.size() + gather_.transparent.size());
  stats_.glyphs = painter_->TakeGlyphCount();
  stats_.eyes = stereo ? 2 : 1;
}

void SceneRenderer::SetMeshUniforms(const glm::mat4& viewProj, const glm::vec3& eye) {
  meshProgram_.Use();
  glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(eye));
  glUniform3fv(u_.lightDirection, 1, glm::value_ptr(gather_.lightDirection));
  glUniform3fv(u_.lightColor, 1, glm::value_ptr(gather_.lightColor));
  glUniform3fv(u_.ambient, 1, glm::value_ptr(gather_.ambient));
  const int points = static_cast<int>(gather_.points.size());
  glUniform1i(u_.pointCount, points);
  // Four is the size of the light arrays in the mesh shader too; all must change together, and the
  // gathered list must not be longer.
  glm::vec4 pos[4], col[4];
  for (int i = 0; i < points; ++i) {
    pos[i] = glm::vec4(gather_.points[i].position, gather_.points[i].range);
    col[i] = gather_.points[i].color;
  }
  if (points > 0) {
    glUniform4fv(u_.pointPosition, points, glm::value_ptr(pos[0]));
    glUniform4fv(u_.pointColor, points, glm::value_ptr(col[0]));
  }
  glUniform3fv(u_.fogColor, 1, glm::value_ptr(gather_.fogColor));
  glUniform1f(u_.fogDensity, gather_.fogDensity);
  glUniform4fv(u_.tint, 1, glm::value_ptr(gather_.tint));
  glUniform4fv(u_.caustics, 1, glm::value_ptr(gather_.caustics));
}

// `firstInstance` is the place of list[0] in the shared instance buffer. Only neighbours are
// merged: meshes A, A, B, A make three draws, of 2, 1 and 1 instances.
void SceneRenderer::DrawMeshes(const MeshInstance* list, size_t count, size_t firstInstance) {
  const size_t stride = MeshCache::kInstanceFloats * sizeof(float);
  for (size_t i = 0; i < count;) {
    size_t j = i + 1;
    while (j < count && list[j].mesh == list[i].mesh) ++j;
    const GpuMesh& mesh = *list[i].mesh;
    // OpenGL 3.3 has no base instance for a draw, so the run's start is given as a byte offset
    // when the attributes are bound.
    MeshCache::BindInstances(mesh, instanceBuffer_, (firstInstance + i) * stride);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(j - i));
    ++DrawCallCounter();
    ++stats_.meshBatches;
    i = j;
  }
  // Leaves no mesh's vertex array bound, so later buffer bindings cannot change it.
  glBindVertexArray(0);
}

void SceneRenderer::DrawSeeThrough(const glm::mat4& viewProj) {
  // One pass far to near over see-through meshes and world canvases (both lists come sorted),
  // each over what lies behind it: the fader's shell covers the panels beyond it and leaves the
  // final score floating inside it in view; the hands stay over a card behind them. A run of
  // neighbouring canvases is one batch.
  const std::vector<MeshInstance>& meshes = gather_.transparent;
  const std::vector<WorldCanvas>& canvases = gather_.worldCanvases;
  // UploadInstances put the see-through instances right behind the opaque ones.
  const size_t firstInstance = gather_.opaque.size();
  size_t m = 0, c = 0;
  while (m < meshes.size() || c < canvases.size()) {
    // Merges the two sorted lists; on a tie the mesh goes first. Meshes at 9 and 5 with canvases
    // at 7 and 5 are drawn as mesh 9, canvas 7, mesh 5, canvas 5.
    const bool meshNext =
        c == canvases.size() || (m < meshes.size() && meshes[m].distance >= canvases[c].distance);
    if (meshNext) {
      size_t end = m + 1;
      while (end < meshes.size() &&
             (c == canvases.size() || meshes[end].distance >= canvases[c].distance))
        ++end;
      // A flush in between may have left another program in use. The uniforms stay with the
      // program object, so they need not be set again.
      meshProgram_.Use();
      for (; m < end; ++m) {
        // The depth mask can differ from mesh to mesh, so each is drawn by itself, even beside one
        // that shares its mesh.
        glDepthMask(meshes[m].solid ? GL_TRUE : GL_FALSE);
        DrawMeshes(&meshes[m], 1, firstInstance + m);
      }
      glDepthMask(GL_FALSE);
      continue;
    }
    const bool overWorld = canvases[c].overWorld;
    // A batch has one depth-test setting, so the run also ends where overWorld changes, not only
    // where a mesh is as far or farther.
    for (; c < canvases.size() && canvases[c].overWorld == overWorld &&
           (m == meshes.size() || canvases[c].distance > meshes[m].distance);
         ++c)
      painter_->Paint(*canvases[c].canvas, batch_);
    if (overWorld) glDisable(GL_DEPTH_TEST);
    batch_.Flush(viewProj);
    glEnable(GL_DEPTH_TEST);
  }
}

// Makes each segment a flat ribbon turned towards `eye`, which is why the lines are built anew for
// each eye.
void SceneRenderer::AddLines(const glm::vec3& eye) {
  const Texture& white = textures_.White();
  for (const platform::LineRenderer* line : gather_.lines) {
    platform::Color color = platform::Color::white();
    if (auto m = line->sharedMaterial()) color = m->color;
    const auto& pts = line->positions();
    // Moves the points only; the widths are not scaled by the object.
    const glm::mat4 m = line->useWorldSpace ? glm::mat4(1) : WorldMatrix(line->transform());
    // With fewer than two points the loop below does not run, so this value is never divided by.
    const float n = static_cast<float>(pts.size() - 1);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const glm::vec3 a = glm::vec3(m * glm::vec4(ToGlm(pts[i]), 1));
      const glm::vec3 b = glm::vec3(m * glm::vec4(ToGlm(pts[i + 1]), 1));
      const glm::vec3 along = b - a;
      if (glm::length(along) < 1e-6f) continue;
      const glm::vec3 toEye = eye - (a + b) * 0.5f;
      glm::vec3 side = glm::cross(along, toEye);
      // Seen end on, a segment has no sideways direction, and normalizing a zero vector would give
      // NaN corners.
      if (glm::length(side) < 1e-6f) continue;
      side = glm::normalize(side);
      // Half the width at each end, blended along the point index, not the length. Three points
      // going from 0.02 to 0 give halves of 0.01, 0.005 and 0.
      const float wa = glm::mix(line->startWidth, line->endWidth, static_cast<float>(i) / n) / 2;
      const float wb =
          glm::mix(line->startWidth, line->endWidth, static_cast<float>(i + 1) / n) / 2;
      const glm::vec3 corners[4] = {a - side * wa, b - side * wb, b + side * wb, a + side * wa};
      batch_.Quad(white.id, corners, white.u0, white.v1, white.u1, white.v0, color);
    }
  }
}

void SceneRenderer::AddReticle(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up) {
  if (!gather_.reticle) return;
  // A constant size in the view, a little larger while it rests on something to select.
  const float s =
      glm::length(gather_.reticlePosition - eye) * (gather_.reticlePointing ? 0.03f : 0.018f);
  const glm::vec3 p = gather_.reticlePosition;
  const glm::vec3 corners[4] = {p - right * s - up * s, p + right * s - up * s,
                                p + right * s + up * s, p - right * s + up * s};
  const glm::vec4 c = gather_.reticleColor;
  const Texture& t = textures_.Sprite("Reticle");
  batch_.Quad(t.id, corners, t.u0, t.v1, t.u1, t.v0, {c.r, c.g, c.b, c.a});
}

void SceneRenderer::DrawEye(int x, int width, int height, float eyeOffset, float fieldOfView) {
  glViewport(x, 0, width, height);
  glScissor(x, 0, width, height);
  const glm::vec4 clear = gather_.clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1);
  // The depth clear obeys the depth mask, so writing must be on first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Without a camera, only the clear and the screen canvases are drawn.
  if (const platform::Camera* camera = gather_.camera) {
    const glm::quat rotation = ToGlm(camera->transform().rotation());
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0), up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 eye = ToGlm(camera->transform().position()) + right * eyeOffset;
    // A framebuffer of height 0 must not divide by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    // Left-handed, with depth from -1 to 1. The limits keep the planes apart: near and far both at
    // 0 become 0.01 and 0.1.
    const glm::mat4 proj = glm::perspectiveLH_NO(
        glm::radians(fieldOfView), aspect, std::max(0.01f, camera->nearClipPlane),
        std::max(camera->nearClipPlane + 0.1f, camera->farClipPlane));
    // Built from position and rotation alone, so a scale on the camera's object does not distort
    // the view.
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1), eye) * glm::mat4_cast(rotation));
    const glm::mat4 viewProj = proj * view;

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    SetMeshUniforms(viewProj, eye);
    DrawMeshes(gather_.opaque.data(), gather_.opaque.size(), 0);

    glEnable(GL_BLEND);
    AddLines(eye);
    // Flushed before depth writing goes off, so the lines, though blended, can still hide
    // see-through things behind them.
    batch_.Flush(viewProj);
    glDepthMask(GL_FALSE);
    DrawSeeThrough(viewProj);
    // The gaze's mark lies over everything, so the student can aim even through the fade.
    glDisable(GL_DEPTH_TEST);
    AddReticle(eye, right, up);
    batch_.Flush(viewProj);
    glDepthMask(GL_TRUE);
  }

  // The screen canvas lies flat over the view, in the screen's pixels.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Spans the whole screen whatever the viewport, so in stereo each eye gets the full canvas
  // within its half.
  const glm::mat4 screen =
      glm::ortho(0.0f, static_cast<float>(platform::Camera::screenWidth), 0.0f,
                 static_cast<float>(platform::Camera::screenHeight), -1000.0f, 1000.0f);
  for (const platform::Canvas* canvas : gather_.screenCanvases) painter_->Paint(*canvas, batch_);
  batch_.Flush(screen);
  glDisable(GL_BLEND);
}

}  // namespace render
