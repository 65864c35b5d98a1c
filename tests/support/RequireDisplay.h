#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Window tests need a display: the test run provides one with xvfb-run. Without it they skip.
namespace TestDisplay
{
    inline bool available()
    {
        const auto* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0;
    }
}

#define LUTORA_REQUIRE_DISPLAY() \
    if (! TestDisplay::available()) GTEST_SKIP() << "needs a display: run the tests under xvfb-run"
