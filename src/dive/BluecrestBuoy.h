#pragma once
// The gamified dive's buoy: the shared buoy core, whose status display the game writes with
// `SetText` (the score or the clock). Scene files name it "Bluecrest.Buoy".

#include "dive/BuoyBase.h"

namespace Bluecrest {

/// @brief The buoy of the gamified dive.
class Buoy : public BuoyBase {};

}  // namespace Bluecrest
