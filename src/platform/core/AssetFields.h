#pragma once
// Reading the members of a data asset's JSON for its loader. A member of the wrong shape throws
// `AssetError` with the member named; the asset store adds the file name and logs it.

#include <string>

#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/Assets.h"

namespace platform::asset {

/// @brief The member `key` of `obj`, or null when absent (or null in the file).
[[nodiscard]] inline const Json* Member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

/// @brief A number member, `def` when absent.
[[nodiscard]] inline float Number(const Json& obj, const char* key, float def) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_number()) throw AssetError(std::string("\"") + key + "\" should be a number");
  return v->get<float>();
}

/// @brief A true/false member, `def` when absent.
[[nodiscard]] inline bool Flag(const Json& obj, const char* key, bool def) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_boolean()) throw AssetError(std::string("\"") + key + "\" should be true or false");
  return v->get<bool>();
}

/// @brief A text member, `def` when absent.
[[nodiscard]] inline std::string Text(const Json& obj, const char* key,
                                      const std::string& def = {}) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_string()) throw AssetError(std::string("\"") + key + "\" should be a text");
  return v->get<std::string>();
}

/// @brief A colour from [r, g, b] or [r, g, b, a]; `what` names it in the message.
[[nodiscard]] inline Color ColourOf(const Json& v, const std::string& what) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    throw AssetError(what + " should be [r, g, b] or [r, g, b, a]");
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) throw AssetError(what + " should hold numbers");
    f[i] = v[i].get<float>();
  }
  return {f[0], f[1], f[2], f[3]};
}

}  // namespace platform::asset
