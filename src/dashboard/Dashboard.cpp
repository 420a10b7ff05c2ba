#include "dashboard/Dashboard.h"

#include "platform/ComponentRegistry.h"

REEFSCOPE_COMPONENT(Dashboard);
