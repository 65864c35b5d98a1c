#pragma once

#include "support/RequireDisplay.h"

namespace HostingTest
{
    // A bare X server knows none of the atoms a window manager registers, and JUCE's window
    // code uses some of them without checking. TestDisplay.cpp registers them when the test
    // program starts, before JUCE looks them up, so the test display behaves like a desktop.
    void registerWindowManagerAtoms();

}

#define HOSTING_REQUIRE_DISPLAY() LUTORA_REQUIRE_DISPLAY()
