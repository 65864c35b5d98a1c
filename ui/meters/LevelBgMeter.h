#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace CA
{
// One vertical bar per channel over a rounded background, coloured by a gradient fixed to the
// component: green at the bottom, yellow and red only near full scale. Levels are pushed in
// by the owning view; the meter only draws.
class LevelBgMeter : public juce::Component
{
public:
    LevelBgMeter (float minimumDb, float maximumDb);

    void setNumChannels (int numChannels);
    int getNumChannels() const noexcept                 { return (int) levels.size(); }

    // gain is linear; the bar shows it in decibels within the meter's range.
    void setLevel (int channel, float gain);

    // The channel's level as a proportion 0..1 of the range; 0 for a channel it does not have.
    float getLevelProportion (int channel) const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour backgroundColour { 0xff000000 };
    juce::Colour topColour { 0xffff0000 };
    juce::Colour middleColour { 0xffffff00 };
    juce::Colour bottomColour { 0xff008000 };
    int barStyle = 0;               // 0: filled up to the level; 1: whole bar in the level's colour
    float margin = 1.0f;
    float gap = 1.0f;
    float barCornerRadius = 0.0f;
    float backgroundCornerRadius = 0.0f;
    juce::NormalisableRange<float> range;
    std::vector<float> levels;
    juce::ColourGradient gradient;

private:
    float minimumDb, maximumDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelBgMeter)
};
}
