/*
 * Builds a controller from JSON and hands out its clips and mesh names by index, answering an
 * index outside the list with null or an empty name rather than failing. The loader is registered
 * while static objects are initialised, so no call from elsewhere is needed to add it.
 */
#include "motion/MeshAnimatorController.h"

#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"

namespace asset = platform::asset;

[[maybe_unused]] static const bool kLoaderAdded =
    platform::Assets::AddLoader<MeshAnimatorController>("MeshAnimatorController",
                                                        &MeshAnimatorController::FromJson);

const std::string& MeshAnimationClip::GetMeshFrame(int index) const {
  // The result is a reference, so the empty name has to outlive the call, which a static does.
  static const std::string none;
  if (index < 0 || index >= FrameCount()) return none;
  return meshFrames[static_cast<size_t>(index)];
}

const MeshAnimationClip* MeshAnimatorController::GetClip(int index) const noexcept {
  if (index < 0 || index >= ClipCount()) return nullptr;
  // The pointer goes into the vector's storage, so adding or removing clips afterwards can leave
  // it dangling.
  return &clips[static_cast<size_t>(index)];
}

std::shared_ptr<MeshAnimatorController> MeshAnimatorController::FromJson(const platform::Json& json,
                                                                         const std::string&) {
  auto controller = std::make_shared<MeshAnimatorController>();
  const platform::Json* clips = asset::Member(json, "clips");
  if (!clips) return controller;
  if (!clips->is_array()) throw platform::AssetError("\"clips\" should be a list of clips");
  for (size_t i = 0; i < clips->size(); ++i) {
    const platform::Json& c = (*clips)[i];
    const std::string where = "clip " + std::to_string(i) + ": ";
    if (!c.is_object()) throw platform::AssetError(where + "should be an object");
    MeshAnimationClip clip;
    try {
      clip.frameRate = asset::Number(c, "frameRate", clip.frameRate);
      clip.playbackSpeed = asset::Number(c, "playbackSpeed", clip.playbackSpeed);
      clip.cycleOffset = asset::Number(c, "cycleOffset", clip.cycleOffset);
      clip.useCycleOffset = asset::Flag(c, "useCycleOffset", clip.useCycleOffset);
      if (const platform::Json* frames = asset::Member(c, "meshFrames")) {
        if (!frames->is_array()) throw platform::AssetError("\"meshFrames\" should be a list");
        for (const platform::Json& f : *frames) {
          if (!f.is_string()) throw platform::AssetError("\"meshFrames\" should hold mesh names");
          clip.meshFrames.push_back(f.get<std::string>());
        }
      }
    } catch (const platform::AssetError& e) {
      // Field errors are rethrown with the clip's position in front: a bad frame list in the third
      // clip reads clip 2: "meshFrames" should be a list.
      throw platform::AssetError(where + e.what());
    }
    controller->clips.push_back(std::move(clip));
  }
  return controller;
}
