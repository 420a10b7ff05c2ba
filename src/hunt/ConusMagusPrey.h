#pragma once
// What a cone snail's proboscis can seize: anything that gives its place in the scene.

namespace platform {
class Transform;
}  // namespace platform

namespace HuntingActivity {

/// @brief A fish (or other animal) a cone snail can catch.
class ConusMagusPrey {
 public:
  virtual ~ConusMagusPrey() = default;
  /// @brief The prey's transform: where it hangs in the scene, its position and rotation.
  [[nodiscard]] virtual platform::Transform& transform() const noexcept = 0;
};

}  // namespace HuntingActivity
