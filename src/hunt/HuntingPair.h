#pragma once
// Marks the object that holds one cone snail and its prey among its descendants; a hunting
// spot starts the hunt of the snail it finds there.
//
// No settings.

#include "platform/core/Component.h"

namespace HuntingActivity {

/// @brief One hunter and its prey, grouped.
class HuntingPair : public platform::Component {};

}  // namespace HuntingActivity
