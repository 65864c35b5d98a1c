#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace CA
{
// Draws the magnitude or the unwrapped phase of a set of FIR coefficients over a logarithmic
// frequency axis, with a grid, and names the frequency and value under the mouse.
class FrequencyResponseGraph : public juce::Component,
                               public juce::SettableTooltipClient
{
public:
    enum ViewMode { magnitudeView = 0, phaseView = 1 };
    static constexpr float floorDb = -120.0f;
    static constexpr float margin = 2.5f;

    FrequencyResponseGraph();

    void setCoefficients (const juce::dsp::FIR::Coefficients<float>& newCoefficients);
    void setCoefficients (const float* samples, int numSamples);
    const juce::dsp::FIR::Coefficients<float>& getCoefficients() const noexcept   { return coefficients; }

    float frequencyToX (float frequency) const;
    float xToFrequency (float x) const;
    double getMagnitude (double frequency) const;
    double getPhase (double frequency) const;
    // The phase unwrapped from 0 Hz upwards, as the phase view draws it.
    double getUnwrappedPhase (double frequency);

    // Frequencies of the vertical grid lines: every whole step of each decade above the start.
    juce::Array<double> gridFrequencies() const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;

    float magnitudeTopDb = 24.0f;
    float phaseTopPi = 8.0f;
    int viewMode = magnitudeView;
    juce::Colour curveColour { 0xff9ad0ff };
    juce::Colour gridColour { 0x40ffffff };
    int numGridLines = 5;
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    double sampleRate = 44100.0;
    juce::Path gridPath, curvePath;

private:
    void buildCurve();
    void buildGrid();
    void buildUnwrappedPhase();

    static constexpr int minimumPhaseBins = 4096;
    static constexpr double offGraphLimit = 1.0e6;

    juce::dsp::FIR::Coefficients<float> coefficients;
    std::vector<double> unwrappedPhase;
    int phaseBins = 0;
    bool phaseStale = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyResponseGraph)
};
}
