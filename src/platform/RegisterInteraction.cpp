#include "platform/BuiltinComponents.h"
#include "platform/ComponentRegistry.h"

namespace platform {

void RegisterInteractionComponents() {}

}  // namespace platform
