#pragma once
// The parts a component takes by name at creation (a buoy's canvases, a score sign's texts):
// its own object's descendants first, so that a second buoy or sign in the scene never takes
// them, then anything in the loaded scenes, hidden objects included.

#include <string>

#include "platform/core/SceneObject.h"

/// @brief The object named `name` below `owner`, else anywhere in the loaded scenes (hidden
/// ones included); null, with a warning naming `ownerKind` ("buoy") and `owner`, when there is
/// none. Non-owning: do not store it past this frame (take a Ref).
[[nodiscard]] platform::SceneObject* FindOwnPart(const platform::SceneObject& owner,
                                                 const std::string& name,
                                                 const std::string& ownerKind);

/// @brief The component T on the part FindOwnPart finds, or null. Non-owning, as FindOwnPart.
template <class T>
[[nodiscard]] T* OwnPartWith(const platform::SceneObject& owner, const std::string& name,
                             const std::string& ownerKind) {
  platform::SceneObject* part = FindOwnPart(owner, name, ownerKind);
  return part ? part->GetComponent<T>() : nullptr;
}
