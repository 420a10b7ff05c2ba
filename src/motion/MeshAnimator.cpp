/*
 * Keeps a fractional playback position, advances it by game time and, when its whole part changes,
 * writes that frame's mesh name into the filter of a child made in Awake. Update compares the clip
 * found through clipIndex with the cached targetClip, and a difference restarts playback. Play and
 * Stop both rewind, so there is no pause that keeps the position. Awake has to come before the
 * others, since until then there is no filter or renderer and showing a frame does nothing.
 */
#include "motion/MeshAnimator.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

REEFSCOPE_COMPONENT(MeshAnimator);
// An object's animation may start and stop its flip-book (the turbidity tube filling as it is
// used).
REEFSCOPE_HANDLER(MeshAnimator, Play);
REEFSCOPE_HANDLER(MeshAnimator, Stop);

void MeshAnimator::Configure(const platform::Settings& s) {
  if (auto c =
          platform::Assets::FromSetting<const MeshAnimatorController>(s, "meshAnimatorController"))
    meshAnimatorController = std::move(c);
  if (auto m = platform::Assets::FromSetting<platform::Material>(s, "material"))
    material = std::move(m);
  playOnEnable = s.Bool("playOnEnable", playOnEnable);
  showMeshWhenDisabled = s.Bool("showMeshWhenDisabled", showMeshWhenDisabled);
  clipIndex = s.Int("clipIndex", clipIndex);
  meshScale = s.Vec3("meshScale", meshScale);
}

void MeshAnimator::SetMeshAnimationClipIndex(int32_t value) {
  const int count = meshAnimatorController ? meshAnimatorController->ClipCount() : 0;
  clipIndex = count > 0 ? platform::Mathf::Clamp(value, 0, count - 1) : 0;
  // Updating targetClip together with clipIndex keeps Update from seeing a changed clip, which is
  // why playback goes on without a restart.
  targetClip = meshAnimatorController ? meshAnimatorController->GetClip(clipIndex) : nullptr;
}

platform::SceneObject* MeshAnimator::MeshObject() const noexcept {
  platform::MeshFilter* f = filter.get();
  return f ? &f->gameObject() : nullptr;
}

std::string MeshAnimator::DisplayedMesh() const {
  platform::MeshFilter* f = filter.get();
  return f ? f->mesh : std::string();
}

void MeshAnimator::Awake() {
  // The clip is looked up before the child is made because Display(0) below writes nothing while
  // targetClip is null.
  SetMeshAnimationClipIndex(clipIndex);
  // Made under this object at its own place: local coordinates are kept, not world ones.
  platform::SceneObject& mesh = platform::SceneObject::Create(MESH_OBJECT_NAME, &gameObject());
  mesh.transform().localScale = meshScale;
  filter = &mesh.AddComponent<platform::MeshFilter>();
  platform::MeshRenderer& r = mesh.AddComponent<platform::MeshRenderer>();
  r.SetSharedMaterial(material);
  renderer = &r;
  Display(0);
}

void MeshAnimator::OnEnable() {
  if (playOnEnable) Play();
  ShowMesh(true);
}

void MeshAnimator::OnDisable() {
  Stop();
  ShowMesh(showMeshWhenDisabled);
}

void MeshAnimator::Play() {
  isPlaying = true;
  currentMeshFrame = 0;
  currentIntFrame = 0;
  Display(0);
}

void MeshAnimator::Stop() {
  isPlaying = false;
  currentMeshFrame = 0;
  currentIntFrame = 0;
  Display(0);
}

void MeshAnimator::Update() {
  if (!isPlaying) return;
  platform::MeshRenderer* r = renderer.get();
  if (r && r->sharedMaterial() != material) r->SetSharedMaterial(material);
  platform::SceneObject* mesh = MeshObject();
  if (mesh && !(mesh->transform().localScale == meshScale))
    mesh->transform().localScale = meshScale;

  const MeshAnimationClip* clip =
      meshAnimatorController ? meshAnimatorController->GetClip(clipIndex) : nullptr;
  if (clip != targetClip) {
    targetClip = clip;
    Play();
  } else if (clip) {
    // At speed 1 and 30 frames per second, a step of 0.02 seconds adds 0.6, so some updates leave
    // the shown frame unchanged.
    currentMeshFrame += clip->playbackSpeed * clip->frameRate * platform::Time::deltaTime();
  }
  // An empty clip has no frame to wrap to: last would be -1.
  if (!targetClip || targetClip->FrameCount() == 0) return;
  const int n = targetClip->FrameCount();
  // With ten frames last is 9, so a cycleOffset of 0.25 resumes at 2.25 when playing forwards and
  // at 6.75 when playing backwards, showing frames 2 and 6.
  const float last = static_cast<float>(n - 1);
  // The overshoot past either end is dropped: a loop always resumes on the same frame.
  if (currentMeshFrame >= static_cast<float>(n))
    currentMeshFrame = targetClip->useCycleOffset ? targetClip->cycleOffset * last : 0;
  if (currentMeshFrame < 0)
    currentMeshFrame = targetClip->useCycleOffset ? (1 - targetClip->cycleOffset) * last : last;
  const auto shown = static_cast<int32_t>(currentMeshFrame);  // truncated towards zero
  if (shown != currentIntFrame) {
    currentIntFrame = shown;
    Display(shown);
  }
}

void MeshAnimator::Display(int frame) {
  platform::MeshFilter* f = filter.get();
  // Without a clip the filter keeps the mesh name it had.
  if (f && targetClip) f->mesh = targetClip->GetMeshFrame(frame);
}

void MeshAnimator::ShowMesh(bool shown) {
  if (platform::MeshRenderer* r = renderer.get()) r->SetEnabled(shown);
}
