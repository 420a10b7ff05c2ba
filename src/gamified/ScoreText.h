#pragma once
// The running score of the gamified dive: every points award raises it and plays the display's
// "Point Gain" animation, which writes the new score as it plays (an animation event calls
// UpdateScoreText). A display without an animation writes the score at once, so the student
// still sees it.
//
// Settings: "scoreText" (path of the object whose Text shows the score; default this object).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Text;
}  // namespace platform

namespace Bluecrest {

/// @brief Keeps and shows the score.
class ScoreText : public platform::Component {
 public:
  /// @brief The animation trigger that plays the gain.
  static constexpr const char* PointGainId = "Point Gain";

  platform::Ref<platform::Text> scoreText;  ///< the text written

  /// @brief The score.
  [[nodiscard]] int Points() const noexcept { return points; }
  /// @brief Stores the score and plays the gain animation (which shows it).
  void SetPoints(int value);
  /// @brief Writes "Score: " and the score.
  void UpdateScoreText();
  /// @brief Back to 0 without the animation, shown at once.
  void ResetScore();
  /// @brief Adds `amount` (0 still plays the animation).
  void OnPointsGained(int amount);

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the display's animator and listens for points.
  void Awake() override;
  /// @brief Stops listening.
  void OnDestroy() override;

 private:
  platform::Ref<platform::Animator> animator;
  int points = 0;
  uint64_t subscription_ = 0;
};

}  // namespace Bluecrest
