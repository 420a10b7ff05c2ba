#pragma once
// The rippling light on the sea floor. It plays a loop of caustic pictures through the
// projector on its own object; that projector's material carries "_Brightness", which the dive
// site sets. The current picture advances with game time, so it stands still while paused.
//
// Settings: "framesPerSecond" (30), "frameCount" (16).

#include "platform/core/Component.h"

namespace platform {

class Projector;

/// @brief Animates the caustics projector on its object.
class Caustics : public Component {
 public:
  float framesPerSecond = 30;
  int frameCount = 16;

  /// @brief The picture shown now, 0 to `frameCount` - 1.
  [[nodiscard]] int currentFrame() const noexcept { return frame_; }
  /// @brief The projector on this object, or null (non-owning; do not store).
  [[nodiscard]] Projector* projector() const;

  void Configure(const Settings& s) override;
  void Update() override;

 private:
  float clock_ = 0;
  int frame_ = 0;
};

}  // namespace platform
