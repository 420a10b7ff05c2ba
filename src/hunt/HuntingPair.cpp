/*
 * Registers HuntingPair as a component under the name "HuntingActivity.HuntingPair".
 */
#include "hunt/HuntingPair.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::HuntingPair, "HuntingActivity.HuntingPair");
