#include "dive/BluecrestBuoy.h"

#include "platform/ComponentRegistry.h"

REEFSCOPE_COMPONENT_AS(Bluecrest::Buoy, "Bluecrest.Buoy");
