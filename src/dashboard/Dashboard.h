#pragma once
// A marker a scene may carry beside the dashboard client; it holds nothing and does nothing.

#include "platform/core/Component.h"

/// @brief Marker component of the dashboard's scene object.
class Dashboard : public platform::Component {};
