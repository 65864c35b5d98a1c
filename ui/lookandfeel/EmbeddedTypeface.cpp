#include "ui/lookandfeel/EmbeddedTypeface.h"

#include "FontData.h"

namespace CA
{
juce::Typeface::Ptr getEmbeddedTypeface()
{
    // A function-local static: created once even when two threads ask first, released at unload.
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (FontData::Tahoma_ttf, (size_t) FontData::Tahoma_ttfSize);
    return typeface;
}
}
