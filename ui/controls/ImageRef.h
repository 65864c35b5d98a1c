#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// The key under which a look-and-feel finds a control's picture strip.
struct ImageRef
{
    virtual ~ImageRef() = default;

    juce::String imageKey;
};
}
