/*
 * Hands TransformPath to the component registration macro; the class itself adds no behaviour.
 */
#include "motion/TransformPath.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT(TransformPath);
