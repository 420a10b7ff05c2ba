/*
 * Registers the clownfish component under its scene name.
 */
#include "hunt/Clownfish.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::Clownfish, "HuntingActivity.Clownfish");
