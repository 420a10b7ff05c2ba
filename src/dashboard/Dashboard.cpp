/*
 * Registers the empty marker component under its name for scenes.
 */
#include "dashboard/Dashboard.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT(Dashboard);
