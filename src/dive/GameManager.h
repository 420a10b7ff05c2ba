#pragma once
// The registry of an activity scene: it finds the diver (the object tagged "Player") and the
// activity controller on it, so that the scene's organisms, equipment and spots reach their
// controller without references set by hand. It also carries the gamified dive's points event
// and the award of points with a popup. One per scene; a second one in a still-loaded scene
// removes its own object at once, and one left from an unloaded scene does not count.
//
// It lives with the dive's controllers rather than the session's helpers, since it knows their
// types and they reach the scene through it.
//
// Settings: "isGamifiedVersion" (false).

#include "platform/base/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform
class EducationalDivePlayerController;
namespace Bluecrest {
class GamifiedDiveController;
}  // namespace Bluecrest
class ExaminingDivePlayerController;
class PlayerController;
namespace HuntingActivity {
class Player;
}  // namespace HuntingActivity

/// @brief The per-scene registry of the activity controller.
class GameManager : public platform::Component {
 public:
  /// @brief The registry of the current scene (non-owning; missing once its scene is gone).
  static platform::Ref<GameManager> instance;
  /// @brief Raised with the points whenever points are gained.
  static platform::Event<int> onPointsGained;

  /// @brief The registry of a still-loaded scene, or null (non-owning).
  [[nodiscard]] static GameManager* Instance();
  /// @brief The diver's transform, or null (non-owning).
  [[nodiscard]] static platform::Transform* Player();
  /// @brief The tag-and-learn dive's controller, or null (non-owning).
  [[nodiscard]] static EducationalDivePlayerController* DiveAndTagPlayerController();
  /// @brief The hunting activity's controller, or null (non-owning). Defined beside that
  /// controller (src/hunt), which the registry cannot depend on.
  [[nodiscard]] static HuntingActivity::Player* HuntPlayerController();
  /// @brief The gamified dive's controller, or null (non-owning).
  [[nodiscard]] static Bluecrest::GamifiedDiveController* GamifiedPlayerController();
  /// @brief The site-examining dive's controller, or null (non-owning). Defined beside that
  /// controller (src/examining), which the registry cannot depend on.
  [[nodiscard]] static ExaminingDivePlayerController* ExaminingPlayerController();
  /// @brief The diver's activity controller of whatever kind, or null (non-owning).
  [[nodiscard]] static PlayerController* ActivityController();
  /// @brief Whether this scene is the gamified dive (false without a registry).
  [[nodiscard]] static bool IsGamifiedVersion();
  /// @brief Shows a popup of `amount` points at `target`, then raises `onPointsGained`.
  static void GainPoints(int amount, platform::SceneObject* target);

  /// @brief Reads whether this is the gamified dive.
  void Configure(const platform::Settings& s) override;
  /// @brief Becomes the scene's registry and finds the diver's controller, or removes a
  /// duplicate's object.
  void Awake() override;

 private:
  bool isGamifiedVersion = false;
  platform::Ref<platform::SceneObject> player;
  platform::Ref<EducationalDivePlayerController> diveAndTagPlayerController;
  platform::Ref<Bluecrest::GamifiedDiveController> playerController;
  platform::Ref<PlayerController> activityController;
};
