#pragma once
// What draws an object: enabled or not, and the materials it draws with. `sharedMaterial` is
// the material asset that every renderer naming it shares: changing it changes them all.
// `material()` gives this renderer its own copy on first use and keeps it from then on, so
// changes through it stay on this renderer.
//
// Settings (every renderer): "material" (a material asset name) or "materials" (a list of them).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

/// @brief The base of the renderers: drawn while enabled, with a list of materials.
class Renderer : public Component {
 public:
  /// @brief The first material as shared (after `material()`: this renderer's copy), or null.
  [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const;
  /// @brief Draws with `m` as shared; a private copy made earlier is dropped.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// @brief This renderer's own copy of its first material, made on first use (from a plain
  /// material when there is none). Never null.
  [[nodiscard]] std::shared_ptr<Material> material();
  /// @brief Draws with `m` as this renderer's own (no copy is made).
  void SetMaterial(std::shared_ptr<Material> m);

  /// @brief Every material slot, in order. Do not store the reference.
  [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept {
    return materials_;
  }
  /// @brief Draws with `list` as shared; a private copy made earlier is dropped.
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);

  void Configure(const Settings& s) override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  bool ownsFirst_ = false;  // the first slot holds this renderer's private copy
};

}  // namespace platform
