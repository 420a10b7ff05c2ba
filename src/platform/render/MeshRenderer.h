#pragma once
// A renderer that draws its object's mesh (coral, the fader sphere, the gaze reticle).
//
// Settings: those of every renderer ("material" or "materials").

#include "platform/render/Renderer.h"

namespace platform {

/// @brief Draws the mesh of its object with its materials.
class MeshRenderer : public Renderer {};

}  // namespace platform
