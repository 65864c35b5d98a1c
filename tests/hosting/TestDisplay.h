#pragma once

namespace HostingTest
{
    // A bare X server knows none of the atoms a window manager registers, and JUCE's window
    // code uses some of them without checking. TestDisplay.cpp registers them when the test
    // program starts, before JUCE looks them up, so the test display behaves like a desktop.
    void registerWindowManagerAtoms();

    // Windows need a display: the test run provides one with xvfb-run.
    bool hasDisplay();
}

#define HOSTING_REQUIRE_DISPLAY() \
    if (! HostingTest::hasDisplay()) GTEST_SKIP() << "needs a display: run the tests under xvfb-run"
