/*
 * Registers Bluecrest::Buoy as "Bluecrest.Buoy", so scene files can name it.
 */
#include "dive/BluecrestBuoy.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT_AS(Bluecrest::Buoy, "Bluecrest.Buoy");
