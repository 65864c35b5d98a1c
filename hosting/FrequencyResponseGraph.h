#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace CA
{
// Draws the magnitude or the unwrapped phase of a set of FIR coefficients over a logarithmic
// frequency axis, with a grid, and names the frequency and value under the mouse.
// Both views read one analysis of the response, made once when the response arrives, so a
// repaint costs the same whatever the response's length. A long response is analysed on the
// thread all graphs share; until its analysis arrives the graph draws the grid alone.
class FrequencyResponseGraph : public juce::Component,
                               public juce::SettableTooltipClient,
                               private juce::AsyncUpdater
{
public:
    // The spectrum both views draw: one forward transform of the response, zero-padded to
    // transformSize, thinned to what a repaint reads. Bin b lies at b / transformSize of the
    // sample rate, from 0 Hz to half of it. Every bin up to binsKeptWhole is kept, and above it
    // bins at most 1 / binsKeptWhole of their frequency apart: over the three decades a graph
    // shows, about seven for each pixel of a graph 8,000 pixels wide. A response at the cap so
    // keeps under a megabyte of analysis, where all its bins took 25.
    struct Analysis
    {
        int transformSize = 0;
        std::vector<int> bins;                // the kept bins' numbers, from 0 to transformSize / 2
        std::vector<float> magnitude;
        std::vector<double> unwrappedPhase;   // from 0 Hz upwards, unwrapped over every bin
    };

    static constexpr int binsKeptWhole = 8192;

    enum ViewMode { magnitudeView = 0, phaseView = 1 };
    static constexpr float floorDb = -120.0f;
    static constexpr float margin = 2.5f;

    FrequencyResponseGraph();
    ~FrequencyResponseGraph() override;

    void setCoefficients (const juce::dsp::FIR::Coefficients<float>& newCoefficients);
    void setCoefficients (const float* samples, int numSamples);
    const juce::dsp::FIR::Coefficients<float>& getCoefficients() const noexcept   { return coefficients; }

    float frequencyToX (float frequency) const;
    float xToFrequency (float x) const;
    double getMagnitude (double frequency) const;
    double getPhase (double frequency) const;
    // The phase unwrapped from 0 Hz upwards, as the phase view draws it; not a number while
    // the response's analysis is pending.
    double getUnwrappedPhase (double frequency) const;

    // At least twice the response's length, so that even a delay as long as the response turns
    // by less than pi between neighbouring bins and the plain pi threshold unwraps it; and at
    // least minimumTransformSize, so that the lowest decade, where neighbouring pixels lie less
    // than a hertz apart, is drawn from bins about as narrow.
    static int transformSizeFor (int numTaps);
    // Null when shouldStop answers true at one of its steps.
    static std::shared_ptr<const Analysis> analyse (const float* taps, int numTaps,
                                                    const std::function<bool()>& shouldStop = nullptr);

    // True from the arrival of a response analysed in the background until its analysis arrives.
    bool isAnalysisPending() const noexcept;
    // What the graph keeps of the response shown: its coefficients and their analysis.
    size_t getBytesKept() const noexcept;

    // Responses with a transform up to this size are analysed at once, in a few milliseconds;
    // longer ones on the thread all graphs share (the panel's longest takes about 0.15 s).
    static constexpr int largestTransformOnCaller = 1 << 17;
    static constexpr int minimumTransformSize = 1 << 16;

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
    class Analyser;

    void buildCurve();
    void buildGrid();
    void takeUpCoefficients();
    void handleAsyncUpdate() override;

    static constexpr double offGraphLimit = 1.0e6;

    juce::dsp::FIR::Coefficients<float> coefficients;
    // Of the response shown; null while it is flat or its analysis is pending.
    std::shared_ptr<const Analysis> analysis;
    // Counts the responses taken up, so that an analysis made for an earlier one is dropped.
    int responseNumber = 0;
    std::unique_ptr<Analyser> analyser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyResponseGraph)
};
}
