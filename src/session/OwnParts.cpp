/*
 * Looks a part up by name in two steps, first below the owner and then across the scenes, and
 * warns only when both find nothing.
 */
#include "session/OwnParts.h"

#include "platform/base/Log.h"

namespace {

// Depth first, in hierarchy order: the first of several parts of one name wins.
platform::SceneObject* FindBelow(const platform::SceneObject& obj, const std::string& name) {
  // A child's whole subtree is searched before its next sibling, so a deep match under the first
  // child beats a direct second child.
  for (const auto& child : obj.children()) {
    if (child->name() == name) return child.get();
    if (platform::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

platform::SceneObject* FindOwnPart(const platform::SceneObject& owner, const std::string& name,
                                   const std::string& ownerKind) {
  platform::SceneObject* part = FindBelow(owner, name);
  if (!part) part = platform::SceneObject::FindIncludingInactive(name);
  if (!part)
    platform::Log::Warning("The " + ownerKind + " '" + owner.Path() + "' found no object named '" +
                           name + "'");
  return part;
}
