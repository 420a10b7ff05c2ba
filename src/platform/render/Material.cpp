/*
 * Turns property names into small integer identifiers and keeps a material's floats and colours in
 * maps under them. The overloads that take a name look up the identifier and hand over to those
 * that take a number. The main colour lives in one field, so reads and writes of "_Color" are
 * steered there and the colour map holds no second value for it.
 */
#include "platform/render/Material.h"

#include <unordered_map>

#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"

namespace platform {

[[maybe_unused]] static const bool kLoader =
    Assets::AddLoader<Material>("Material", &Material::FromJson);
namespace {

int ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
  // Never emptied: game code keeps identifiers in statics for the whole run.
  static std::unordered_map<std::string, int> ids;
  // The size is read before the insert, so the first name gets 1 and the second 2; 0 is not given
  // out. A known name keeps its number and the one offered here is dropped.
  auto [it, added] = ids.try_emplace(name, static_cast<int>(ids.size()) + 1);
  return it->second;
}

bool Material::HasProperty(int id) const {
  return id == ColorId() || floats_.count(id) || colors_.count(id);
}
bool Material::HasProperty(const std::string& p) const {
  return HasProperty(Shader::PropertyToID(p));
}

void Material::SetFloat(const std::string& p, float value) {
  SetFloat(Shader::PropertyToID(p), value);
}

float Material::GetFloat(int id) const {
  // A lookup with `[]` would add the absent property, and HasProperty would then turn true after a
  // mere read.
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}
float Material::GetFloat(const std::string& p) const {
  return GetFloat(Shader::PropertyToID(p));
}

void Material::SetColor(int id, Color value) {
  if (id == ColorId())
    color = value;
  else
    colors_[id] = value;
}
void Material::SetColor(const std::string& p, Color value) {
  SetColor(Shader::PropertyToID(p), value);
}

Color Material::GetColor(int id) const {
  if (id == ColorId()) return color;
  auto it = colors_.find(id);
  return it == colors_.end() ? Color::clear() : it->second;
}
Color Material::GetColor(const std::string& p) const {
  return GetColor(Shader::PropertyToID(p));
}

std::shared_ptr<Material> Material::FromJson(const Json& json, const std::string&) {
  auto m = std::make_shared<Material>(asset::Text(json, "name"));
  if (const Json* c = asset::Member(json, "color")) m->color = asset::ColourOf(*c, "\"color\"");
  m->transparent = asset::Flag(json, "transparent", false);
  if (const Json* f = asset::Member(json, "floats")) {
    if (!f->is_object()) throw AssetError("\"floats\" should map property names to numbers");
    for (const auto& [key, value] : f->items()) {
      if (!value.is_number()) throw AssetError("float property '" + key + "' should be a number");
      m->SetFloat(key, value.get<float>());
    }
  }
  // Read after "color", so a "_Color" entry in this map replaces the value set from there.
  if (const Json* cs = asset::Member(json, "colors")) {
    if (!cs->is_object()) throw AssetError("\"colors\" should map property names to colours");
    for (const auto& [key, value] : cs->items())
      m->SetColor(key, asset::ColourOf(value, "colour property '" + key + "'"));
  }
  return m;
}

}  // namespace platform
