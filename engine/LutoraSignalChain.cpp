/*
 * Runs the product's audio path on blocks of up to two host channels. prepare sizes every stage
 * and scratch buffer for the rate and block size, then calls reset to clear their state. The
 * setters either pass targets straight to a stage or leave them in atomic targets that process
 * reads at the start of each block. process works first on the host's planar channels (gain,
 * meter, microphone section, width decode, blend, pan), then copies into one interleaved stereo
 * buffer for the later stages and copies the result back. Until prepare has set a positive rate,
 * process returns without touching the audio.
 */
#include "engine/LutoraSignalChain.h"

LutoraSignalChain::LutoraSignalChain()
{
    // The reverb's fixed settings hold from construction, before any prepare.
    setReverbProductSettings();
}

void LutoraSignalChain::prepare (double newSampleRate, int newMaximumBlockSize)
{
    // Stored atomically because getSampleRate is read by the parameter mapping from other threads
    // as well as by the audio thread.
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    maximumBlockSize = newMaximumBlockSize;
    // The spec always declares two channels: every stage runs in stereo, and process fills both
    // channels even for a mono host.
    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) newMaximumBlockSize, 2 };

    inputMeter.prepare (spec);
    outputMeter.prepare (spec);

    // These buffers are sized to the prepared block; process clamps each block to
    // maximumBlockSize, so its views never run past them.
    workBlock.allocate (newMaximumBlockSize);
    delayScratch.allocate (newMaximumBlockSize);
    reverbScratch.allocate (newMaximumBlockSize);

    for (auto& filter : latticeFilters)
    {
        filter.setRampSeconds (smoothingSeconds);
        filter.prepare (spec);
    }

    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->setRampSeconds (smoothingSeconds);
        gain->prepare (spec);
    }

    // Only designs 9 and 10, the reverb's wet-path shelf and bell, are taken here; they are
    // redesigned for every new rate.
    const auto designs = designVoicingFilters (newSampleRate);
    reverbShelf.setCoefficients (*designs[9].coefficients);
    reverbShelfKind = designs[9].kind;
    reverbBell.setCoefficients (*designs[10].coefficients);
    reverbBellKind = designs[10].kind;

    delay.setRampSeconds (smoothingSeconds);
    delay.prepare (spec);

    grit.setRampSeconds (smoothingSeconds);
    grit.prepare (spec);   // designs its voicing filters and builds the oversampler for this rate
    for (auto* mixer : { &delayMixer, &reverbMixer })
    {
        mixer->setRampSeconds (smoothingSeconds);
        mixer->prepare (spec);
        mixer->setMixingRule (CA::DryWetMixerInterleave<float, 2>::squareRoot3dB);
    }

    // Both buffers always have two channels, so the blend and width stages get a stereo pair even
    // from one host channel.
    dryBuffer.setSize (2, newMaximumBlockSize);
    decodedBuffer.setSize (2, newMaximumBlockSize);

    blendMixer.setMixingRule (juce::dsp::DryWetMixingRule::balanced);
    blendMixer.prepare (spec);

    panner.setRule (juce::dsp::PannerRule::sin3dB);
    panner.prepare (spec);

    modulation.setRampSeconds (smoothingSeconds);
    modulation.prepare (spec);

    compressor.setRampSeconds (smoothingSeconds);
    compressor.prepare (spec);
    // Attack and release are passed as exp(-1 / (rate × time)), the usual one-pole coefficient: at
    // 48000 Hz a 300 µs attack spans 14.4 samples, giving exp(-1/14.4) ≈ 0.933, and a 0.35 s
    // release spans 16800 samples, giving about 0.99994.
    compressor.setAttack (std::exp (-1.0f / (float) (newSampleRate * 300.0e-6)));
    compressor.setRelease (std::exp (-1.0f / (float) (newSampleRate * 0.35)));
    compressor.setSlope (0.6296296f);

    reverb.setSampleRate (newSampleRate);
    setReverbProductSettings();

    micSection.prepare (spec);
    // Ending with reset clears every stage's state and starts the ramps at the current targets.
    reset();
}

void LutoraSignalChain::reset()
{
    inputMeter.reset();
    outputMeter.reset();
    compressor.reset();
    modulation.reset();

    // Ramp lengths depend on the rate, so before the first prepare (rate 0) the width ramps are
    // left alone; afterwards they jump straight to the stored targets instead of ramping from
    // stale values.
    if (const auto rate = getSampleRate(); rate > 0.0)
    {
        for (auto* ramp : { &widthRamp, &widthGainRamp })
            ramp->reset (rate, smoothingSeconds);
        widthRamp.setCurrentAndTargetValue (widthTarget.get());
        widthGainRamp.setCurrentAndTargetValue (widthGainTarget.get());
    }

    for (auto& filter : latticeFilters)
        filter.reset();

    delayScratch.clear();
    reverbScratch.clear();

    inputGain.reset();
    outputGain.reset();
    grit.reset();
    reverbShelf.reset();
    reverbBell.reset();

    delay.reset();
    reverb.clear();

    // The targets are applied before each reset, so the mixer and panner start from them rather
    // than gliding in from older settings.
    blendMixer.setWetMixProportion (blendTarget.get());
    blendMixer.reset();
    panner.setPan (panTarget.get());
    panner.reset();

    delayMixer.reset();
    reverbMixer.reset();
    // The microphone section keeps its convolution state and impulse response across resets.
}

//==============================================================================
void LutoraSignalChain::setLatticeCoefficients (LatticeFilter index, const CA::CoeffLattice<double>& coefficients) noexcept
{
    // The enum value is the array index; it must be below numLatticeFilters.
    latticeFilters[(size_t) index].setCoefficients (coefficients);
}

void LutoraSignalChain::setCompressor (float mix, float thresholdGain, float makeupGain) noexcept
{
    compressor.setMix (mix);
    compressor.setThreshold (thresholdGain);
    compressor.setMakeup (makeupGain);
}

void LutoraSignalChain::setModulation (float rateHz, bool on, int mode, float depthNormalised) noexcept
{
    modulation.setRateHz (rateHz);
    modulation.setPower (on);
    modulation.setMode (mode);
    modulation.setDepth (depthNormalised);
}

void LutoraSignalChain::setMicSelection (const MicSelection& selection) noexcept
{
    // All five fields are stored first and the impulse response is rebuilt once, from the complete
    // selection.
    micSection.guitarIndex.set (selection.guitar);
    micSection.micIndex.set (selection.mic);
    micSection.pickupMode.set (selection.pickup);
    micSection.micPosition.set (selection.position);
    micSection.micDistance.set (selection.distance);
    micSection.updateImpulseResponse();
}

void LutoraSignalChain::setReverbRoomSize (float roomSize) noexcept
{
    // Read, change, write back, so damping, levels, width and freeze are kept.
    auto parameters = reverb.getParameters();
    parameters.roomSize = roomSize;
    reverb.setParameters (parameters);
}

// The reverb's own output is fully wet: the chain filters it and mixes it back itself. Room
// size and freeze stay as they are.
void LutoraSignalChain::setReverbProductSettings() noexcept
{
    auto parameters = reverb.getParameters();
    parameters.damping = 0.73f;
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    reverb.setParameters (parameters);
}

void LutoraSignalChain::setWidth (float amount, float sideGain) noexcept
{
    // Only stored here; takeTargets hands them to the ramps at the next block.
    widthTarget.set (amount);
    widthGainTarget.set (sideGain);
}

//==============================================================================
void LutoraSignalChain::takeTargets() noexcept
{
    // Runs on the audio thread at the start of each block, so the framework's panner and mixer are
    // only retargeted from the thread that processes them.
    widthRamp.setTargetValue (widthTarget.get());
    widthGainRamp.setTargetValue (widthGainTarget.get());
    panner.setPan (panTarget.get());
    blendMixer.setWetMixProportion (blendTarget.get());
}

void LutoraSignalChain::process (juce::dsp::AudioBlock<float>& block, int numOutputChannels) noexcept
{
    // At most two channels and the prepared number of samples are processed; any later samples in
    // a longer block are left as they are.
    const auto numChannels = juce::jmin (2, (int) block.getNumChannels());
    const auto n = juce::jmin ((int) block.getNumSamples(), maximumBlockSize);

    if (numChannels == 0 || n <= 0 || getSampleRate() <= 0.0)
        return;

    auto hostBlock = block.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
    takeTargets();

    for (int ch = 0; ch < numChannels; ++ch)
        CA::silenceNonFinite (hostBlock.getChannelPointer ((size_t) ch), n);

    // Input level and meter, on the host's own channels.
    inputGain.processPlanar (hostBlock);
    inputMeter.processPlanar (hostBlock);

    // The dry (DI) signal for the blend, after the input gain.
    for (int ch = 0; ch < 2; ++ch)
        dryBuffer.copyFrom (ch, 0, hostBlock.getChannelPointer ((size_t) juce::jmin (ch, numChannels - 1)), n);

    // Microphone section: channel 0 with MID, channel 1 (when present) with SIDE.
    {
        juce::dsp::ProcessContextReplacing<float> context (hostBlock);
        micSection.process (context);
    }

    // With fewer than two outputs or channels, the decode copies the mid signal to both sides
    // instead of applying width.
    decodeWidth (hostBlock, n, juce::jmin (numOutputChannels, numChannels));

    // DI / microphone blend over this block's samples, so the blend ramp keeps its time
    // whatever the host's block size.
    {
        juce::dsp::AudioBlock<float> dry (dryBuffer);
        juce::dsp::AudioBlock<float> decoded (decodedBuffer);
        // The mixer writes its result into decodedBuffer, which the next loop copies back to the
        // host channels; a wet proportion of 1 (the default target) keeps only the microphone
        // signal.
        blendMixer.pushDrySamples (dry.getSubBlock (0, (size_t) n));
        blendMixer.mixWetSamples (decoded.getSubBlock (0, (size_t) n));
    }

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (hostBlock.getChannelPointer ((size_t) ch), decodedBuffer.getReadPointer (ch), n);

    // Pan needs two host channels; a mono block is left unpanned.
    if (numChannels == 2)
    {
        juce::dsp::ProcessContextReplacing<float> context (hostBlock);
        panner.process (context);
    }

    // Everything after the pan runs on one interleaved stereo buffer.
    const bool stereoOut = numOutputChannels >= 2 && numChannels >= 2;
    auto* left = hostBlock.getChannelPointer (0);
    // For a mono output, right aliases left, so both interleaved slots start with the same signal
    // and the final loop writes the right slot last.
    auto* right = stereoOut ? hostBlock.getChannelPointer (1) : left;
    auto work = workBlock.view (n);

    for (int i = 0; i < n; ++i)
    {
        work.data[2 * i] = left[i];
        work.data[2 * i + 1] = right[i];
    }

    grit.process (work);
    compressor.process (work);

    // Relies on the enum order: diLowCut to diPresence are the seven DI bands, applied one after
    // another.
    for (int f = diLowCut; f <= diPresence; ++f)
        latticeFilters[(size_t) f].process (work);

    modulation.process (work);

    // The delay runs on a copy, so work keeps the undelayed signal for delayMixer to mix with the
    // filtered echoes.
    auto delayed = delayScratch.view (n);
    std::copy (work.data, work.data + work.numSamples(), delayed.data);
    delay.process (delayed);
    latticeFilters[delayFilter].process (delayed);
    delayMixer.mixWet (work, delayed);

    auto reverberated = reverbScratch.view (n);
    // The reverb copy is taken after the delay mix, so the echoes are reverberated too.
    std::copy (work.data, work.data + work.numSamples(), reverberated.data);
    reverb.process (reverberated);
    latticeFilters[reverbLowCut].process (reverberated);
    latticeFilters[reverbHighCut].process (reverberated);
    processVoicingFilter (reverbShelf, reverbShelfKind, reverberated);
    processVoicingFilter (reverbBell, reverbBellKind, reverberated);
    reverbMixer.mixWet (work, reverberated);

    outputGain.process (work);
    outputMeter.process (work);

    // Back to the host channels. With one output channel it receives the right channel,
    // which differs from the left only where a stage treats the channels differently.
    for (int i = 0; i < n; ++i)
    {
        left[i] = work.data[2 * i];
        right[i] = work.data[2 * i + 1];
    }
}

// Writes L = M + a·b·S and R = M − a·b·S into decodedBuffer; for example a = 0.5, b = 1, M = 0.4,
// S = 0.2 gives s = 0.1, L = 0.5, R = 0.3.
void LutoraSignalChain::decodeWidth (const juce::dsp::AudioBlock<float>& hostBlock, int n, int numOutputChannels) noexcept
{
    const auto* mid = hostBlock.getChannelPointer (0);
    auto* outLeft = decodedBuffer.getWritePointer (0);
    auto* outRight = decodedBuffer.getWritePointer (1);

    // In this branch the width ramps do not advance, so they resume from where they stopped once a
    // stereo block arrives.
    if (numOutputChannels < 2)
    {
        juce::FloatVectorOperations::copy (outLeft, mid, n);
        juce::FloatVectorOperations::copy (outRight, mid, n);
        return;
    }

    // Mid/side to left/right. The side gain b applies to the side signal in both channels,
    // so a centred source stays centred at every width.
    const auto* side = hostBlock.getChannelPointer (1);

    for (int i = 0; i < n; ++i)
    {
        const auto a = widthRamp.getNextValue();
        const auto b = widthGainRamp.getNextValue();
        const auto s = a * b * side[i];
        outLeft[i] = mid[i] + s;
        outRight[i] = mid[i] - s;
    }
}
