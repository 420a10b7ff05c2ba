/*
 * Reads the mesh from settings, offering the current one as fallback.
 */
#include "platform/MeshFilter.h"

#include "platform/Settings.h"

namespace platform {

void MeshFilter::Configure(const Settings& s) {
  mesh = s.String("mesh", mesh);
}

}  // namespace platform
