/*
 * Registers the component types of the engine's three areas. The function-local static runs the
 * list on the first call only, so later calls do nothing.
 */
#include "platform/BuiltinComponents.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"

namespace platform {

void RegisterCoreComponents() {
  ComponentRegistry::Add<Camera>("Camera");
}

void RegisterBuiltinComponents() {
  static const bool done = [] {
    RegisterCoreComponents();
    RegisterInteractionComponents();
    RegisterPresentationComponents();
    return true;
  }();
  (void)done;
}

}  // namespace platform
