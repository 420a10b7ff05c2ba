#pragma once
// A line through a list of points (the snail trail on the sea floor).
//
// Settings: those of every renderer, and "positions" ([[x, y, z], ...]), "startWidth" (1),
// "endWidth" (1), "useWorldSpace" (true).

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

/// @brief Draws a line through its points.
class LineRenderer : public Renderer {
 public:
  float startWidth = 1;
  float endWidth = 1;
  bool useWorldSpace = true;

  /// @brief The number of points.
  [[nodiscard]] int positionCount() const noexcept { return static_cast<int>(positions_.size()); }
  /// @brief Keeps the first `count` points and adds points at the origin up to `count`.
  void SetPositionCount(int count);
  /// @brief Sets point `index`; an index outside the line changes nothing.
  void SetPosition(int index, Vector3 position);
  /// @brief Point `index`, or the origin for an index outside the line.
  [[nodiscard]] Vector3 GetPosition(int index) const;
  /// @brief Replaces every point.
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  /// @brief Every point in order. Do not store the reference.
  [[nodiscard]] const std::vector<Vector3>& positions() const noexcept { return positions_; }

  void Configure(const Settings& s) override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace platform
