/*
 * Registers the component with the platform's registry, through its macro.
 */
#include "session/AudioManager.h"

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT(AudioManager);
