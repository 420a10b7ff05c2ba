#pragma once
// The scene's audio mixer: named groups that sources play into, and exposed parameters in
// decibels that the game lowers and restores (the pause menu turns "Ambient SFX - Volume" down
// to -20). A mixer is a data asset shared by every scene that names it:
//
//   {"kind": "AudioMixer", "parameters": {"Ambient SFX - Volume": 0, "SFX - Volume": 0},
//    "groups": ["SFX", "Ambient"]}
//
// Every mixer has a "Master" group besides the listed ones.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"

namespace platform {

class AudioMixer;

/// @brief One group of a mixer. Lives inside its mixer; a held group keeps its mixer alive.
struct AudioMixerGroup {
  std::string name;
  /// @brief The mixer this group belongs to (non-owning; alive as long as the group is).
  AudioMixer* audioMixer = nullptr;
};

/// @brief A mixer with groups and exposed decibel parameters.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  std::string name;

  /// @brief A new mixer with the "Master" group, the given groups and exposed parameters.
  [[nodiscard]] static std::shared_ptr<AudioMixer> Make(
      std::string name, const std::vector<std::string>& groups,
      const std::map<std::string, float>& parameters);
  /// @brief Reads a mixer asset. Throws `AssetError`.
  [[nodiscard]] static std::shared_ptr<AudioMixer> FromJson(const Json& json,
                                                            const std::string& source);

  /// @brief Sets an exposed parameter; false (and nothing set) when it is not exposed.
  bool SetFloat(const std::string& parameter, float decibels);
  /// @brief Reads an exposed parameter into `value`; false when it is not exposed.
  bool GetFloat(const std::string& parameter, float* value) const;
  /// @brief Back to the value the asset gave; false when it is not exposed.
  bool ClearFloat(const std::string& parameter);

  /// @brief The group named `groupName`, or null.
  [[nodiscard]] std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& groupName);
  /// @brief The group names, "Master" first.
  [[nodiscard]] std::vector<std::string> GroupNames() const;

 private:
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, float> values_;
  std::map<std::string, float> defaults_;
};

}  // namespace platform
