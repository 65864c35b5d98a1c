#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The editor's pictures, drawn headless. Multi-state pictures are strips with their frames
// stacked top to bottom, frame 0 on top.
namespace ResGen
{
    struct Picture
    {
        std::string fileName;
        juce::Image image;
    };

    // Every picture, in a fixed order; text is set in the given typeface.
    std::vector<Picture> drawPictures (juce::Typeface::Ptr typeface);
}
