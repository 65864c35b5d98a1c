#pragma once

#include "engine/LutoraStageTargets.h"

#include <array>
#include <string>
#include <vector>

// Stands in for the signal chain: keeps the last value every setter received and the names of
// the setters called, and reports whatever sample rates and delay length a test chooses.
class RecordingStageTargets : public LutoraStageTargets
{
public:
    double sampleRate = 48000.0, delaySampleRate = 48000.0;
    int maxDelaySamples = 144000;

    std::vector<std::string> calls;

    float inputDecibels = 0.0f, outputDecibels = 0.0f;
    // There is one coefficient vector per lattice filter, indexed by the filter's enum value cast
    // to size_t. Each new call for that filter replaces the vector's previous contents.
    std::array<std::vector<double>, numLatticeFilters> lattice;
    float grit = 0.0f;
    struct { float mix = 0.0f, threshold = 0.0f, makeup = 0.0f; } compressor;
    struct { float rate = 0.0f; bool on = false; int mode = 0; float depth = 0.0f; } modulation;
    MicSelection mic;
    // This starts at -1 rather than 0, so a stored delay of 0 can be told apart from no call at
    // all.
    int delaySamples = -1;
    float delayFeedback = 0.0f, delayMix = 0.0f, reverbRoomSize = 0.0f, reverbMix = 0.0f, blend = 0.0f, pan = 0.0f;
    struct { float amount = 0.0f, sideGain = 0.0f; } width;

    double getSampleRate() const noexcept override          { return sampleRate; }
    double getDelaySampleRate() const noexcept override     { return delaySampleRate; }
    int getMaxDelaySamples() const noexcept override        { return maxDelaySamples; }

    void setInputLevelDecibels (float dB) noexcept override     { record ("InputLevel");  inputDecibels = dB; }
    void setOutputLevelDecibels (float dB) noexcept override    { record ("OutputLevel"); outputDecibels = dB; }

    void setLatticeCoefficients (LatticeFilter filter, const CA::FilterValues<double>& c) noexcept override
    {
        record ("Lattice" + std::to_string ((int) filter));
        // Only the first min(c.size(), c.values.size()) coefficients are copied. For example, a
        // size() of 3 in storage of 8 keeps 3 values, and a size() above the storage's length
        // stops at its end.
        lattice[(size_t) filter].assign (c.values.begin(), c.values.begin() + juce::jmin (c.size(), (int) c.values.size()));
    }

    void setGritAmount (float normalised) noexcept override     { record ("Grit"); grit = normalised; }

    void setCompressor (float mix, float thresholdGain, float makeupGain) noexcept override
    {
        record ("Compressor");
        compressor = { mix, thresholdGain, makeupGain };
    }

    void setModulation (float rateHz, bool on, int mode, float depthNormalised) noexcept override
    {
        record ("Modulation");
        modulation = { rateHz, on, mode, depthNormalised };
    }

    void setMicSelection (const MicSelection& s) noexcept override  { record ("MicSelection"); mic = s; }
    void setDelayTimeSamples (int samples) noexcept override        { record ("DelayTime");     delaySamples = samples; }
    void setDelayFeedback (float amount) noexcept override          { record ("DelayFeedback"); delayFeedback = amount; }
    void setDelayMix (float mix) noexcept override                  { record ("DelayMix");      delayMix = mix; }
    void setReverbRoomSize (float roomSize) noexcept override       { record ("ReverbRoom");    reverbRoomSize = roomSize; }
    void setReverbMix (float mix) noexcept override                 { record ("ReverbMix");     reverbMix = mix; }
    void setBlend (float wetProportion) noexcept override           { record ("Blend");         blend = wetProportion; }
    void setWidth (float amount, float sideGain) noexcept override  { record ("Width");         width = { amount, sideGain }; }
    void setPan (float p) noexcept override                         { record ("Pan");           pan = p; }

private:
    // Takes the name by value and moves it in, so each call adds exactly one entry to the end of
    // calls.
    void record (std::string name) noexcept   { calls.push_back (std::move (name)); }
};
