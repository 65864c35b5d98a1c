#pragma once

#include "engine/dsp/FilterDesigns.h"

// What the parameter mapping may set on the signal chain: the targets of its stages.
// The chain implements it; tests record the calls to check the mapping on its own.
// Every setter may be called from any thread.
class LutoraStageTargets
{
public:
    // The user-controlled filter bands.
    enum LatticeFilter
    {
        delayFilter = 0,
        diLowCut, diHighCut, diLow, diMid, diTreble, diNotch, diPresence,
        reverbLowCut, reverbHighCut,
        numLatticeFilters
    };

    struct MicSelection
    {
        int guitar = 0, mic = 0, pickup = 0;
        float position = 0.5f, distance = 0.0f;   // normalised grid coordinates
    };

    virtual ~LutoraStageTargets() = default;

    virtual double getSampleRate() const noexcept = 0;
    virtual double getDelaySampleRate() const noexcept = 0;
    virtual int getMaxDelaySamples() const noexcept = 0;

    virtual void setInputLevelDecibels (float dB) noexcept = 0;
    virtual void setOutputLevelDecibels (float dB) noexcept = 0;
    virtual void setLatticeCoefficients (LatticeFilter, const CA::FilterValues<double>& lattice) noexcept = 0;
    virtual void setGritAmount (float normalised) noexcept = 0;
    virtual void setCompressor (float mix, float thresholdGain, float makeupGain) noexcept = 0;
    virtual void setModulation (float rateHz, bool on, int mode, float depthNormalised) noexcept = 0;
    virtual void setMicSelection (const MicSelection&) noexcept = 0;
    virtual void setDelayTimeSamples (int samples) noexcept = 0;
    virtual void setDelayFeedback (float amount) noexcept = 0;
    virtual void setDelayMix (float mix) noexcept = 0;
    virtual void setReverbRoomSize (float roomSize) noexcept = 0;
    virtual void setReverbMix (float mix) noexcept = 0;
    virtual void setBlend (float wetProportion) noexcept = 0;
    virtual void setWidth (float amount, float sideGain) noexcept = 0;
    virtual void setPan (float pan) noexcept = 0;
};
