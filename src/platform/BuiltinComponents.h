#pragma once
// The engine's own component types, registered with the scene loader when an engine starts.
// (The engine is a static library: a registration inside a component's own file would be
// dropped by the linker whenever no code names that component.)

namespace platform {

/// @brief Registers every engine component type with the scene loader. Idempotent.
void RegisterBuiltinComponents();

// One per area of the engine layer, each defined in its own file.
void RegisterCoreComponents();
void RegisterInteractionComponents();   // UI, input, physics, pointer
void RegisterPresentationComponents();  // audio, rendering data, animation

}  // namespace platform
