#pragma once
// Plays one clip of a flip-book controller on a mesh that it makes for itself: a child object
// named "Mesh" (at the animator's own place, scaled by `meshScale`) whose mesh is swapped frame
// by frame on game time. Switching the component on plays the clip from frame 0 (with
// `playOnEnable`); switching it off stops at frame 0 and hides the mesh unless
// `showMeshWhenDisabled`. At the end of the clip playback resumes at `cycleOffset` of its
// length (or frame 0 without it); playing backwards below frame 0 resumes at
// (1 − `cycleOffset`) of its length, or at the last frame without a cycle offset. Until it
// first plays, the mesh shows the clip's first frame.
//
// Settings: "meshAnimatorController" (a MeshAnimatorController asset), "material" (a Material
// asset), "playOnEnable" (true), "showMeshWhenDisabled" (false), "clipIndex" (0),
// "meshScale" ([1, 1, 1]).
//
// Animation events and scene bindings may call Play and Stop.

#include <cstdint>
#include <memory>

#include "motion/MeshAnimatorController.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Material;
class MeshFilter;
class MeshRenderer;
class SceneObject;
}  // namespace platform

/// @brief Flip-book playback of a clip of meshes.
class MeshAnimator : public platform::Component {
 public:
  /// @brief Name of the child object that shows the meshes.
  static constexpr const char* MESH_OBJECT_NAME = "Mesh";

  std::shared_ptr<const MeshAnimatorController> meshAnimatorController;  ///< the clips
  std::shared_ptr<platform::Material> material;  ///< drawn on the mesh; may change while playing
  bool playOnEnable = true;                      ///< play whenever the component is switched on
  bool showMeshWhenDisabled = false;             ///< keep the mesh shown while switched off
  platform::Vector3 meshScale{1, 1, 1};  ///< the mesh's local scale; may change while playing
  /// @brief The clip to play. Set directly (as a scene's animation does), the next frame
  /// restarts playback in the new clip; `SetMeshAnimationClipIndex` goes on where it was.
  int32_t clipIndex = 0;
  bool wasPlayingWhenEnabled = false;  ///< kept for scene data; playback does not read it

  /// @brief The clip index.
  [[nodiscard]] int32_t MeshAnimationClipIndex() const noexcept { return clipIndex; }
  /// @brief Chooses a clip (clamped into the controller's list; 0 without a controller) and
  /// goes on at the same position in it, without restarting.
  void SetMeshAnimationClipIndex(int32_t value);

  /// @brief Plays the clip from frame 0.
  void Play();
  /// @brief Stops and shows frame 0.
  void Stop();

  [[nodiscard]] bool IsPlaying() const noexcept { return isPlaying; }
  /// @brief Playback position in frames.
  [[nodiscard]] float CurrentMeshFrame() const noexcept { return currentMeshFrame; }
  /// @brief Index of the mesh on display.
  [[nodiscard]] int32_t CurrentIntFrame() const noexcept { return currentIntFrame; }
  /// @brief The clip being played, or null (non-owning; lives with the controller).
  [[nodiscard]] const MeshAnimationClip* TargetClip() const noexcept { return targetClip; }
  /// @brief The "Mesh" child, or null before creation (non-owning).
  [[nodiscard]] platform::SceneObject* MeshObject() const noexcept;
  /// @brief The name of the mesh on display ("" before creation).
  [[nodiscard]] std::string DisplayedMesh() const;

  void Configure(const platform::Settings& s) override;
  /// @brief Chooses the clip and makes the "Mesh" child.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// @brief Advances playback while playing.
  void Update() override;

 private:
  void Display(int frame);
  void ShowMesh(bool shown);

  platform::Ref<platform::MeshFilter> filter;
  platform::Ref<platform::MeshRenderer> renderer;
  const MeshAnimationClip* targetClip = nullptr;
  int32_t currentIntFrame = 0;
  float currentMeshFrame = 0;
  bool isPlaying = false;
};
