#pragma once
// How a surface is drawn: a colour and named float and colour properties that effects read
// ("_Brightness" of the caustics, "_Color" of the fader). A material asset is shared by every
// renderer that names it; a renderer's `material()` makes it a private copy first.
//
//   {"kind": "Material", "color": [1, 1, 1, 1], "floats": {"_Brightness": 0.43},
//    "colors": {"_EmissionColor": [0, 0, 0, 1]}, "transparent": false}

#include <map>
#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Math.h"

namespace platform {

/// @brief Identifiers of material property names.
class Shader {
 public:
  /// @brief The identifier of a property name; the same name always gives the same identifier
  /// for the whole run.
  [[nodiscard]] static int PropertyToID(const std::string& name);
};

/// @brief A material: a colour plus named properties. Copyable, for private copies.
class Material {
 public:
  /// @brief A white material without properties.
  Material() = default;
  /// @brief A white material named `materialName`.
  explicit Material(std::string materialName) : name(std::move(materialName)) {}
  /// @brief A copy with every property: the private copy a renderer makes.
  Material(const Material&) = default;
  /// @brief Takes every property of `other`.
  Material& operator=(const Material& other) = default;

  std::string name;
  /// @brief The main colour: the same value as the property "_Color".
  Color color = Color::white();
  /// @brief Drawn with the see-through things, back to front, even while its colour is fully
  /// opaque: a surface that fades (the fader's shell) keeps its place among the panels. Any
  /// material whose alpha is below 1 is drawn there too.
  bool transparent = false;

  /// @brief True when the material has this float or colour property ("_Color" always).
  [[nodiscard]] bool HasProperty(int id) const;
  /// @brief `HasProperty` by name.
  [[nodiscard]] bool HasProperty(const std::string& property) const;
  /// @brief Sets a float property, adding it when the material has none of that name.
  void SetFloat(int id, float value) { floats_[id] = value; }
  /// @brief `SetFloat` by name.
  void SetFloat(const std::string& property, float value);
  /// @brief The float property, 0 when the material has none of that name.
  [[nodiscard]] float GetFloat(int id) const;
  /// @brief `GetFloat` by name.
  [[nodiscard]] float GetFloat(const std::string& property) const;
  /// @brief Sets a colour property ("_Color" sets `color`).
  void SetColor(int id, Color value);
  /// @brief `SetColor` by name.
  void SetColor(const std::string& property, Color value);
  /// @brief The colour property, black with no alpha when the material has none of that name.
  [[nodiscard]] Color GetColor(int id) const;
  /// @brief `GetColor` by name.
  [[nodiscard]] Color GetColor(const std::string& property) const;

  /// @brief Reads a material asset. Throws `AssetError`.
  [[nodiscard]] static std::shared_ptr<Material> FromJson(const Json& json,
                                                          const std::string& source);

 private:
  std::map<int, float> floats_;
  std::map<int, Color> colors_;  // every colour but "_Color", which is `color`
};

}  // namespace platform
