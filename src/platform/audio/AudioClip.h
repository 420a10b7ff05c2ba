#pragma once
// A sound the game plays: only its name and length matter to the game's timing. Clips are data
// assets, listed in content/data/audio.json as {"clips": {"Reward": 0.8, ...}} (length in
// seconds) or given a file of their own: {"kind": "AudioClip", "length": 0.8}.

#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace platform {

/// @brief A sound clip: a name and a length in seconds.
struct AudioClip {
  std::string name;
  float length = 0;

  /// @brief Reads a clip: a length in seconds, or {"length": seconds}. Throws `AssetError`.
  [[nodiscard]] static std::shared_ptr<AudioClip> FromJson(const Json& json,
                                                           const std::string& source);
};

}  // namespace platform
