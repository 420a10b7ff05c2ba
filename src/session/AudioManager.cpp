#include "session/AudioManager.h"

#include "platform/ComponentRegistry.h"

REEFSCOPE_COMPONENT(AudioManager);
