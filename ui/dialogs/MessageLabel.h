#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The text of a message box: as many lines as it needs, broken at line breaks and spaces, in a
// font as large as the preset bar's, centred in its bounds. A word wider than a line (a long
// path) is shortened in the middle and keeps its end, the file name.
class MessageLabel : public juce::Label
{
public:
    MessageLabel();

    void paint (juce::Graphics&) override;

    juce::Font getMessageFont() const;
    // The lines as drawn at the current width; at most as many as the height holds.
    juce::StringArray getDrawnLines() const;
    // The height all lines need at this width.
    int getHeightNeeded (int width) const;

    // The text broken into lines no wider than `width` at `font`.
    static juce::StringArray breakIntoLines (const juce::String& text, const juce::Font& font, float width);

    static constexpr float fontHeight = 16.0f;

private:
    float textWidth() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageLabel)
};
}
