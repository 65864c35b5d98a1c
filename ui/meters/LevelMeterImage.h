#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace CA
{
// Shows one frame of a picture strip (frames stacked top to bottom), chosen by the level in
// decibels through frameMap.
class LevelMeterImage : public juce::Component
{
public:
    LevelMeterImage() = default;

    virtual void setLevel (float gain);     // linear gain, kept in decibels
    virtual int getFrameIndex();

    void paint (juce::Graphics& g) override;

    std::unordered_map<int, int> frameMap;  // decibels -> frame index
    juce::Image strip;
    float level = 0.0f;
    int frameHeight = 0;
    double scale = 1.0;
    int frameCount = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterImage)
};

// Chooses the frame linearly from the raw value: frame = trunc(value x scale), within the strip.
class LevelMeterLinearImage : public LevelMeterImage
{
public:
    LevelMeterLinearImage() = default;

    void setLevel (float value) override;
    int getFrameIndex() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterLinearImage)
};
}
