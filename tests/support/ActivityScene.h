#pragma once
// Pieces of the small activity scenes the tests build, in the shape of the shipped scene files:
// texts, pictures, the information panel, the game manager, the fader, the reticle and the
// diver with its camera and tag sounds.

#include <string>

#include "platform/base/Json.h"

namespace activitytest {

using platform::Json;

/// @brief An object named `name` with a Text reading `text`.
[[nodiscard]] inline Json TextObject(const std::string& name, const std::string& text = {}) {
  return {{"name", name}, {"components", Json::array({{{"type", "Text"}, {"text", text}}})}};
}

/// @brief An object named `name` with an Image showing the sprite of the same name.
[[nodiscard]] inline Json PictureObject(const std::string& name) {
  return {{"name", name}, {"components", Json::array({{{"type", "Image"}, {"sprite", name}}})}};
}

/// @brief An entry of an EventTrigger that calls `method` of the object's own components.
[[nodiscard]] inline Json TriggerEntry(const char* event, const char* method) {
  return {{"event", event}, {"calls", Json::array({{{"method", method}}})}};
}

/// @brief "InfoPanel" two metres ahead of the diver: title, content, hint and picture.
[[nodiscard]] inline Json InfoPanelObject() {
  const Json parts =
      Json::array({TextObject("Title"), TextObject("Content"),
                   TextObject("Continue", "Click to continue"), PictureObject("Image")});
  return {{"name", "InfoPanel"},
          {"position", {0, 0, 2}},
          {"components", Json::array({{{"type", "InfoPanel"},
                                       {"infoPanel", "./Panel"},
                                       {"titleText", "./Panel/Title"},
                                       {"contentText", "./Panel/Content"},
                                       {"continueText", "./Panel/Continue"},
                                       {"image", "./Panel/Image"}}})},
          {"children", Json::array({{{"name", "Panel"}, {"children", parts}}})}};
}

/// @brief "GameManager", the scene's registry of taggable things.
[[nodiscard]] inline Json GameManagerObject() {
  return {{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}};
}

/// @brief "FaderObject", which fades the view in and out.
[[nodiscard]] inline Json FaderObject() {
  return {{"name", "FaderObject"},
          {"components", Json::array({{{"type", "MeshRenderer"}}, {{"type", "FaderObject3D"}}})}};
}

/// @brief "ReticlePointer", the gaze reticle.
[[nodiscard]] inline Json ReticleObject() {
  return {{"name", "ReticlePointer"},
          {"components", Json::array({{{"type", "PointerReticle"}}, {{"type", "MeshRenderer"}}})}};
}

/// @brief The diver "Player" at the origin looking along +z, carrying `components` (the
/// activity's controller first), with the main camera (holding `cameraChildren`, when given)
/// and the tag sounds.
[[nodiscard]] inline Json DiverObject(const Json& components,
                                      const Json& cameraChildren = nullptr) {
  Json camera = {{"name", "Main Camera"},
                 {"tag", "MainCamera"},
                 {"components", Json::array({{{"type", "Camera"}}})}};
  if (!cameraChildren.is_null()) camera["children"] = cameraChildren;
  const Json sounds = {{"name", "TagSounds"},
                       {"components", Json::array({{{"type", "TagRewardSFXPlayer"},
                                                    {"rewardClip", "Reward"},
                                                    {"noRewardClip", "NoReward"}}})}};
  return {{"name", "Player"},
          {"tag", "Player"},
          {"components", components},
          {"children", Json::array({camera, sounds})}};
}

}  // namespace activitytest
