#pragma once
// Where the ambient sounds' volume is turned: the exposed parameter of the scene's mixer that
// the activities lower while a panel is read and restore afterwards.
//
// No settings.

#include "platform/core/Component.h"

/// @brief Names of the audio mixer's exposed parameters.
class AudioManager : public platform::Component {
 public:
  /// @brief The ambient sounds' volume in decibels (0 normal, -20 lowered).
  static constexpr const char* AmbientSFXVolume = "Ambient SFX - Volume";
};
