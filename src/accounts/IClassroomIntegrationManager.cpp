/*
 * Finds a login panel through the shared interface, so a panel can look up its partner without
 * knowing its class.
 */
#include "accounts/IClassroomIntegrationManager.h"

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

platform::Component* IClassroomIntegrationManager::PanelOn(platform::SceneObject* partner,
                                                           const std::string& panel) {
  if (!partner) return nullptr;
  // The interface does not derive from Component, so the result needs a cross-cast.
  if (auto* system = partner->GetComponent<IClassroomIntegrationManager>())
    return dynamic_cast<platform::Component*>(system);
  platform::Log::Warning(panel + ": '" + partner->Path() +
                         "' carries no login panel to partner with");
  return nullptr;
}
