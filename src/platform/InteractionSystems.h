#pragma once
// The engine's interaction systems: input edges at the start of each frame, the physics step
// after each round of FixedUpdate, and the pointer before Update.

namespace platform {

class Engine;

/// @brief Starts input, physics and the pointer afresh and adds them to `engine`.
void InstallInteractionSystems(Engine& engine);

}  // namespace platform
