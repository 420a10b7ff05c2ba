#pragma once
// Flip-book animations: a clip is a sequence of whole meshes shown one after another at the
// clip's frame rate; a controller lists the clips of one animated object (the turbidity tube
// filling and emptying). A data asset in content/data/<name>.json:
//
//   {"kind": "MeshAnimatorController",
//    "clips": [{"frameRate": 30, "playbackSpeed": 1, "cycleOffset": 0.5,
//               "useCycleOffset": true, "meshFrames": ["TubeFill_00", "TubeFill_01"]}]}
//
// Every member of a clip may be left out and then has the value of a new clip (30, 1, 0, true,
// no frames). Meshes are named as a MeshFilter names them.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"

/// @brief One flip-book clip: its meshes in order and how fast they go by.
class MeshAnimationClip {
 public:
  float frameRate = 30;                 ///< meshes per second at speed 1
  float playbackSpeed = 1;              ///< speed factor; negative plays backwards
  float cycleOffset = 0;                ///< fraction of the clip (0 to 1) a loop resumes from
  bool useCycleOffset = true;           ///< whether loops resume from `cycleOffset`
  std::vector<std::string> meshFrames;  ///< the meshes, in order

  [[nodiscard]] float FrameRate() const noexcept { return frameRate; }
  [[nodiscard]] int FrameCount() const noexcept { return static_cast<int>(meshFrames.size()); }
  [[nodiscard]] float PlaybackSpeed() const noexcept { return playbackSpeed; }
  [[nodiscard]] float CycleOffset() const noexcept { return cycleOffset; }
  [[nodiscard]] bool UseCycleOffset() const noexcept { return useCycleOffset; }
  /// @brief The mesh of frame `index`; "" outside the clip.
  [[nodiscard]] const std::string& GetMeshFrame(int index) const;
  /// @brief Replaces the meshes.
  void SetMeshFrames(std::vector<std::string> newMeshFrames) {
    meshFrames = std::move(newMeshFrames);
  }
};

/// @brief The clips of one flip-book animated object. Read-only once loaded; shared.
class MeshAnimatorController {
 public:
  std::string name;                      ///< the asset's name
  std::vector<MeshAnimationClip> clips;  ///< in index order

  [[nodiscard]] int ClipCount() const noexcept { return static_cast<int>(clips.size()); }
  /// @brief One clip, or null outside the list (non-owning; lives as long as the controller).
  [[nodiscard]] const MeshAnimationClip* GetClip(int index) const noexcept;

  /// @brief Reads the asset. Throws `platform::AssetError` naming the member that is wrong.
  [[nodiscard]] static std::shared_ptr<MeshAnimatorController> FromJson(const platform::Json& json,
                                                                        const std::string& source);
};
