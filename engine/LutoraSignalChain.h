#pragma once

#include "engine/LutoraConstants.h"
#include "engine/LutoraStageTargets.h"
#include "engine/dsp/BasicCompressor.h"
#include "engine/dsp/DelaySmooth.h"
#include "engine/dsp/DryWetMixerInterleave.h"
#include "engine/dsp/GritStage.h"
#include "engine/dsp/InterleaveGain.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/InterleavedIirFilter.h"
#include "engine/dsp/LevelMeasurement.h"
#include "engine/dsp/MicSection.h"
#include "engine/dsp/ModulationStage.h"
#include "engine/dsp/NonFiniteToSilence.h"
#include "engine/dsp/ReverbInterleave.h"
#include "engine/dsp/SmoothedLatticeFilter.h"
#include "engine/dsp/VoicingFilters.h"

#include <juce_dsp/juce_dsp.h>

// The product's signal path, from the pickup input to the finished stereo output:
//   input gain and meter, microphone section, width decode, DI/microphone blend, pan,
//   then on one interleaved stereo work buffer: Grit, compressor, DI equaliser, modulation,
//   delay, reverb, output gain and meter.
// It owns every DSP block and buffer. Targets arrive through the setters from any thread
// (the processor's parameter mapping); process() runs on the audio thread and allocates nothing.
class LutoraSignalChain : public LutoraStageTargets
{
public:
    static constexpr double smoothingSeconds = LutoraConstants::smoothingSeconds;

    LutoraSignalChain();

    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    // Audio thread. The block holds max(inputs, outputs) channels, at most 2, and at most the
    // prepared number of samples; outputs is the processor's output channel count.
    void process (juce::dsp::AudioBlock<float>& block, int numOutputChannels) noexcept;

    //==============================================================================
    // Targets, from any thread.
    double getSampleRate() const noexcept override                   { return sampleRate.load (std::memory_order_relaxed); }
    double getDelaySampleRate() const noexcept override              { return delay.getSampleRate(); }
    int getMaxDelaySamples() const noexcept override                 { return delay.getMaxDelaySamples(); }

    void setInputLevelDecibels (float dB) noexcept override          { inputGain.setGainDecibels (dB); }
    void setOutputLevelDecibels (float dB) noexcept override         { outputGain.setGainDecibels (dB); }
    void setLatticeCoefficients (LatticeFilter, const CA::CoeffLattice<double>&) noexcept override;
    void setGritAmount (float normalised) noexcept override          { grit.setAmount (normalised); }
    void setCompressor (float mix, float thresholdGain, float makeupGain) noexcept override;
    void setModulation (float rateHz, bool on, int mode, float depthNormalised) noexcept override;
    void setMicSelection (const MicSelection&) noexcept override;
    void setDelayTimeSamples (int samples) noexcept override         { delay.setPendingDelay (samples); }
    void setDelayFeedback (float amount) noexcept override           { delay.setFeedback (amount); }
    void setDelayMix (float mix) noexcept override                   { delayMixer.setMix (mix); }
    void setReverbRoomSize (float roomSize) noexcept override;
    void setReverbMix (float mix) noexcept override                  { reverbMixer.setMix (mix); }
    void setBlend (float wetProportion) noexcept override            { blendTarget.set (wetProportion); }
    void setWidth (float amount, float sideGain) noexcept override;
    void setPan (float pan) noexcept override                        { panTarget.set (juce::jlimit (-1.0f, 1.0f, pan)); }

    //==============================================================================
    MicSection& getMicSection() noexcept                             { return micSection; }
    ReverbInterleave& getReverb() noexcept                           { return reverb; }

    // Meter levels for the editor (any thread).
    float getInputLevel (int channel) const noexcept            { return inputMeter.getLevel (channel); }
    float getOutputLevel (int channel) const noexcept           { return outputMeter.getLevel (channel); }
    float getCompressorGain (int channel) const noexcept        { return compressor.getGainMeter().getLevel (channel); }
    float getCompressorMixTarget() const noexcept               { return compressor.getMixTarget(); }

private:
    void decodeWidth (const juce::dsp::AudioBlock<float>& hostBlock, int numSamples, int numOutputChannels) noexcept;
    void takeTargets() noexcept;
    void setReverbProductSettings() noexcept;

    using View = CA::InterleavedView<float, 2>;

    std::atomic<double> sampleRate { 0.0 };
    int maximumBlockSize = 0;

    CA::LevelMeasurement<float, 2> inputMeter { LutoraConstants::meterTimeConstant }, outputMeter { LutoraConstants::meterTimeConstant };
    CA::BasicCompressor<float, 2> compressor;
    MicSection micSection { LutoraConstants::impulseResponseSampleRate };

    CA::InterleavedBuffer<float, 2> workBlock, delayScratch, reverbScratch;

    std::array<SmoothedLatticeFilter<float, 2>, numLatticeFilters> latticeFilters;
    juce::AudioBuffer<float> dryBuffer, decodedBuffer;

    juce::dsp::Panner<float> panner;
    juce::dsp::DryWetMixer<float> blendMixer;
    CA::DryWetMixerInterleave<float, 2> delayMixer, reverbMixer;
    CA::DelaySmooth<float, 2> delay { LutoraConstants::maxDelaySeconds };
    ReverbInterleave reverb;
    CA::InterleaveGain<float, 2> inputGain, outputGain;
    GritStage<float, 2> grit;
    ModulationStage<float, 2> modulation;

    // The reverb's wet-path colour (voicing filters 9 and 10).
    InterleavedIirFilter<float, 2> reverbShelf, reverbBell;
    VoicingFilterKind reverbShelfKind = VoicingFilterKind::firstOrder, reverbBellKind = VoicingFilterKind::biquad;

    // Width decode: amount a and side gain b, ramped per sample.
    juce::SmoothedValue<float> widthRamp, widthGainRamp;
    CA::AtomicTarget<float> widthTarget { 0.0f }, widthGainTarget { 1.0f };

    // The framework's panner and mixer are not safe to retarget from another thread: their
    // targets wait here and are applied at the start of each block.
    CA::AtomicTarget<float> panTarget { 0.0f }, blendTarget { 1.0f };
};
