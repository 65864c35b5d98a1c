#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// Title-bar button of a document window under the editor's looks: a white shape on the
// window's button background.
class PluginBarLookAndFeel_DocumentWindowButton : public juce::Button
{
public:
    PluginBarLookAndFeel_DocumentWindowButton (const juce::String& name, juce::Colour colour,
                                               const juce::Path& normalShape, const juce::Path& toggledShape);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginBarLookAndFeel_DocumentWindowButton)
};
}
