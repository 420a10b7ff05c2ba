/*
 * Manages a renderer's material slots and whether the first one is private to it. Setting shared
 * materials clears the ownership flag, while `material()` and `SetMaterial` put a private one in
 * the first slot and set it. The flag is true only while that slot exists and is not null.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

REEFSCOPE_COMPONENT(MeshRenderer);

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_.front() = std::move(m);
  ownsFirst_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (!ownsFirst_) {
    const auto shared = sharedMaterial();
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    copy->name = (shared ? shared->name : std::string("Default-Material")) + " (Instance)";
    SetSharedMaterial(std::move(copy));
    // Must come after SetSharedMaterial, which clears the flag; otherwise the next call would copy
    // the copy and add a second " (Instance)" to its name.
    ownsFirst_ = true;
  }
  return materials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  if (!m) m = std::make_shared<Material>();
  SetSharedMaterial(std::move(m));
  ownsFirst_ = true;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  ownsFirst_ = false;
}

void Renderer::Configure(const Settings& s) {
  // A "materials" list wins: "material" is not looked at when both are given.
  if (s.Has("materials")) {
    std::vector<std::shared_ptr<Material>> list;
    for (const std::string& name : s.Strings("materials")) {
      auto m = Assets::Load<Material>(name);
      if (!m) s.Problem("materials", "no Material named '" + name + "'");
      list.push_back(std::move(m));
    }
    SetSharedMaterials(std::move(list));
  } else if (auto m = Assets::FromSetting<Material>(s, "material")) {
    SetSharedMaterial(std::move(m));
  }
}

}  // namespace platform
