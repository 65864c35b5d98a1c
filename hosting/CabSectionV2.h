#pragma once

#include "engine/dsp/IrGrid.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace CA
{
// The framework's speaker-cabinet stage. It builds a stereo impulse response from two
// microphone grids plus the cabinet's own response (mode 0), from up to three stored
// responses (mode 1) or from a single impulse (mode 2), and convolves the audio with it.
//
// Threads: the owner fills the settings and calls rebuildIr on one thread of its own; the
// audio thread calls process, which only ever tries the lock of the pending slot and takes the
// new response over without allocating.
class CabSectionV2 : public juce::dsp::ProcessorBase
{
public:
    enum Mode { microphones = 0, storedResponses = 1, impulse = 2 };
    static constexpr int numModes = 3;
    static constexpr int channelsPerMode = 3;
    static constexpr int impulseLength = 128;
    static constexpr float silentDb = -100.0f;

    CabSectionV2() = default;
    ~CabSectionV2() override = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    virtual void rebuildIr();

    // Takes the stored response k (any channel count) recorded at rate, keeping it at the
    // processing rate.
    void setStoredIr (int index, const juce::AudioBuffer<float>& response, double rate);

    juce::AudioBuffer<float> resampleIr (const juce::AudioBuffer<float>& source, double sourceRate) const;
    double rateRatio (double x) const noexcept      { return sampleRate > 0.0 ? x / sampleRate : 1.0; }

    // The gain of each channel of a mode after level, solo, mute and polarity.
    std::array<float, channelsPerMode> effectiveGains (int mode) const;
    // Left and right factors of a mono contribution at pan p: no boost at the centre, the far
    // side fades linearly.
    static std::pair<float, float> panFactors (float pan) noexcept;

    // The response the last rebuild handed over, as built (for views and tests).
    const juce::AudioBuffer<float>& getLastBuiltIr() const noexcept    { return lastBuiltIr; }
    double getLastBuiltIrSampleRate() const noexcept                    { return lastBuiltIrSampleRate; }
    bool isIrPending() const;
    juce::SpinLock& getPendingLock() noexcept                           { return pendingIrLock; }

    //==============================================================================
    // Settings, filled by the owner.
    int cabMode = microphones;
    int cabIndex = 0;
    int micType[2] = { 0, 0 };
    bool micUsesAltGrids[2] = { false, false };
    float micPosX[2] = { 0.5f, 0.5f };
    float micPosY[2] = { 0.5f, 0.5f };
    bool channelMute[numModes][channelsPerMode] = {};
    bool channelSolo[numModes][channelsPerMode] = {};
    bool channelInvert[numModes][channelsPerMode] = {};
    float channelGainDb[numModes][channelsPerMode] = {};
    float channelPan[numModes][channelsPerMode] = {};

    // Per cabinet: the microphone grids, the second set, and the cabinet's own response.
    std::vector<std::vector<std::unique_ptr<IrGrid>>> primaryGrids, altGrids;
    std::vector<juce::AudioBuffer<float>> cabinetIrs;
    double cabinetIrSampleRate = 44100.0;
    int numCabinets = 0;

    int baseIrLength = 4096;
    float baseIrSampleRate = 44100.0f;
    float impulseLevel = 1.0f;
    bool skipRateCompensation = false;

    std::array<juce::AudioBuffer<float>, channelsPerMode> storedIrs;
    std::array<double, channelsPerMode> storedIrSampleRates { 44100.0, 44100.0, 44100.0 };

protected:
    void setPendingIr (juce::AudioBuffer<float> buffer, double rate);

    juce::AudioBuffer<float> buildMicrophoneIr (double& rate);
    juce::AudioBuffer<float> buildStoredIr();
    juce::AudioBuffer<float> buildImpulse() const;

    IrGrid* findGrid (int mic) const;

    juce::AudioBuffer<float> workIr;
    juce::AudioBuffer<float> pendingIr;
    double pendingIrSampleRate = 0.0;
    bool pendingIrReady = false;
    juce::SpinLock pendingIrLock;
    double sampleRate = 0.0;
    int irLength = 0;
    juce::dsp::Convolution convolution;
    juce::uint32 sliceLength = 0;   // audio thread; set by prepare

    juce::AudioBuffer<float> lastBuiltIr;
    double lastBuiltIrSampleRate = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabSectionV2)
};
}
