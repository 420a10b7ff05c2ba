/*
 * Takes the mesh name from the settings, keeping the present name as the fallback.
 */
#include "platform/render/MeshFilter.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(MeshFilter);

void MeshFilter::Configure(const Settings& s) {
  mesh = s.String("mesh", mesh);
}

}  // namespace platform
