/*
 * Defines the shared display pointer, null until the first suite starts it.
 */
#include "WindowFixture.h"

desktop::VirtualDisplay* WindowTest::display = nullptr;
