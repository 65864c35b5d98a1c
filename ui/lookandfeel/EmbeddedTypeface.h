#pragma once

#include <juce_graphics/juce_graphics.h>

namespace CA
{
// The panel face compiled into the plug-in. Made once, on first use, and shared by every
// look-and-feel so that all text is drawn in the same face whatever font a component asks for.
juce::Typeface::Ptr getEmbeddedTypeface();
}
