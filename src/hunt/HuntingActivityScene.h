#pragma once
// Dims the reef's reflections as the student moves on along the hunt: from
// `lightIntensityMax` at the z of `lightTransitionStart` to `lightIntensityMin` at the z of
// `lightTransitionEnd`, held at either end beyond them. Start and end at the same z make a step
// there.
//
// Settings: "player" (the object carrying the hunt's Player; the scene's hunt controller when
// absent), "lightTransitionStart", "lightTransitionEnd" (objects whose positions mark the
// transition), "lightIntensityMin" (0.3), "lightIntensityMax" (1).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HuntingActivity {

class Player;

/// @brief Sets the environment's reflection intensity by how far the student has come.
class HuntingActivityScene : public platform::Component {
 public:
  /// @brief Changes smaller than this leave the reflections as they are.
  static constexpr float INTENSITY_TOLERANCE = 1e-4f;

  platform::Ref<Player> player;                               ///< the student (non-owning)
  platform::Ref<platform::SceneObject> lightTransitionStart;  ///< full reflections up to here
  platform::Ref<platform::SceneObject> lightTransitionEnd;    ///< dimmest from here on
  float lightIntensityMin = 0.3f;                             ///< reflections at the end
  float lightIntensityMax = 1;                                ///< reflections at the start

  /// @brief The reflection intensity for a student at depth-wise position `z`.
  [[nodiscard]] float IntensityAt(float z) const;

  void Configure(const platform::Settings& s) override;
  /// @brief Follows the student's z.
  void Update() override;
};

}  // namespace HuntingActivity
