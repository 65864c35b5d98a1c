/*
 * Checks that a freshly constructed processor reports the expected plug-in name.
 */
#include <gtest/gtest.h>
#include "engine/LutoraAudioProcessor.h"

TEST (ProductProcessor, ReportsItsName)
{
    LutoraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "CA Lutora");
}
