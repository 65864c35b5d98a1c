/*
 * Builds a stereo impulse response on the owner's thread from the current settings and hands it to
 * the audio thread through a spin-locked pending slot. process takes the response over only when
 * it gets that lock without waiting, then convolves the first two channels in slices no longer
 * than the prepared block size. prepare has to come first: until then rebuildIr builds nothing,
 * and process does nothing beyond taking over a response. Stored responses are kept at the
 * processing rate and are resampled again whenever prepare changes that rate.
 */
#include "hosting/CabSectionV2.h"

namespace CA
{
namespace
{
    // Adds channel `channel` of source, or its channel 0 when it has no such channel, into
    // one channel of the destination over the length both have.
    void addChannel (juce::AudioBuffer<float>& destination, int destinationChannel,
                     const juce::AudioBuffer<float>& source, int channel, int maxSamples, float gain)
    {
        // A mono source asked for channel 1 falls back to its channel 0. A gain of zero adds
        // nothing.
        if (source.getNumChannels() == 0)
            return;

        const auto from = juce::jmin (channel, source.getNumChannels() - 1);
        const auto n = juce::jmin (maxSamples, source.getNumSamples(), destination.getNumSamples());

        if (n > 0 && gain != 0.0f)
            destination.addFrom (destinationChannel, 0, source, from, 0, n, gain);
    }
}

//==============================================================================
void CabSectionV2::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto oldRate = sampleRate;
    sampleRate = spec.sampleRate;
    // For example, 4096 samples at 44100 Hz become 4458 samples at 48000 Hz.
    irLength = juce::roundToInt ((double) ((float) baseIrLength / baseIrSampleRate) * sampleRate);

    // At least one sample, so the unit impulse of mode 1 always has a place.
    const auto workLength = juce::jmax (1, irLength);

    // The work buffer is reallocated only when its length or channel count changes, and it is
    // cleared either way.
    if (workLength != workIr.getNumSamples() || workIr.getNumChannels() != 2)
    {
        workIr.setSize (2, workLength, false, true, true);
        workIr.clear();
    }

    // On the first prepare, responses stored earlier stay at their recorded rate, because
    // resampleIr passes them through unchanged while no rate is set.
    if (oldRate > 0.0)
        for (auto& stored : storedIrs)
            if (stored.getNumSamples() > 0)
                stored = resampleIr (stored, oldRate);

    juce::dsp::ProcessSpec convolutionSpec = spec;
    convolutionSpec.numChannels = juce::jmin (2u, spec.numChannels);
    // A block size of at least one makes sliceLength non-zero after any prepare, which is how
    // process tells that prepare has run.
    convolutionSpec.maximumBlockSize = juce::jmax ((juce::uint32) 1, spec.maximumBlockSize);
    convolution.prepare (convolutionSpec);
    sliceLength = convolutionSpec.maximumBlockSize;
}

void CabSectionV2::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // The audio thread never waits here. When the loader holds the lock, the new response is taken
    // in a later block.
    if (pendingIrLock.tryEnter())
    {
        if (pendingIrReady)
        {
            // The convolution takes the buffer itself: nothing is copied or allocated here.
            convolution.loadImpulseResponse (std::move (pendingIr), pendingIrSampleRate,
                                             juce::dsp::Convolution::Stereo::yes,
                                             juce::dsp::Convolution::Trim::no,
                                             juce::dsp::Convolution::Normalise::no);

            // A loader far behind leaves the response with us, still filled: it is offered
            // again next block, unless a newer one replaces it first.
            pendingIrReady = pendingIr.getNumChannels() != 0;
        }

        pendingIrLock.exit();
    }

    if (sliceLength == 0)
        return;   // not prepared

    const auto& whole = context.getOutputBlock();
    // Output channels past the second are left untouched.
    auto block = whole.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, whole.getNumChannels()));
    const auto numSamples = block.getNumSamples();

    // Pieces never longer than the convolution was prepared for, even in a block longer than
    // the host announced: its crossfade mixer holds no more.
    for (size_t start = 0; start < numSamples; start += sliceLength)
    {
        auto slice = block.getSubBlock (start, juce::jmin ((size_t) sliceLength, numSamples - start));
        juce::dsp::ProcessContextReplacing<float> piece (slice);
        piece.isBypassed = context.isBypassed;
        convolution.process (piece);
    }
}

void CabSectionV2::reset()
{
    convolution.reset();
    // The convolution's state is cleared, then the response is built again and queued.
    rebuildIr();
}

bool CabSectionV2::isIrPending() const
{
    const juce::SpinLock::ScopedLockType lock (pendingIrLock);
    return pendingIrReady;
}

void CabSectionV2::setPendingIr (juce::AudioBuffer<float> buffer, double rate)
{
    {
        const juce::SpinLock::ScopedLockType lock (pendingIrLock);
        // After the swap, the old response sits in `buffer`, which is destroyed when the function
        // returns.
        std::swap (pendingIr, buffer);
        pendingIrSampleRate = rate;
        pendingIrReady = true;
    }
    // The replaced response is freed here, outside the lock.
}

//==============================================================================
std::array<float, CabSectionV2::channelsPerMode> CabSectionV2::effectiveGains (int mode) const
{
    std::array<float, channelsPerMode> gains {};

    // A mode outside 0 to 2 gets all-zero gains.
    if (! juce::isPositiveAndBelow (mode, numModes))
        return gains;

    auto anySolo = false;
    for (int k = 0; k < channelsPerMode; ++k)
        anySolo = anySolo || channelSolo[mode][k];

    for (int k = 0; k < channelsPerMode; ++k)
    {
        const auto db = channelGainDb[mode][k];
        // For example, -6 dB gives about 0.501. Anything at or below -100 dB is exactly zero.
        auto gain = db <= silentDb ? 0.0f : std::pow (10.0f, db / 20.0f);

        // While any channel of the mode is soloed, only soloed channels pass and mute is ignored.
        // Otherwise mute silences a channel.
        if (anySolo ? ! channelSolo[mode][k] : channelMute[mode][k])
            gain = 0.0f;

        gains[(size_t) k] = channelInvert[mode][k] ? -gain : gain;
    }

    return gains;
}

std::pair<float, float> CabSectionV2::panFactors (float pan) noexcept
{
    // For example, pan 0.5 gives left 0.5 and right 1.0, and pan -0.25 gives left 1.0 and right
    // 0.75.
    return { pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f };
}

IrGrid* CabSectionV2::findGrid (int mic) const
{
    // The microphone's flag picks the table. The result is null when the cabinet or microphone
    // type lies outside it.
    const auto& table = micUsesAltGrids[mic] ? altGrids : primaryGrids;

    if (! juce::isPositiveAndBelow (cabIndex, (int) table.size()))
        return nullptr;

    const auto& grids = table[(size_t) cabIndex];

    if (! juce::isPositiveAndBelow (micType[mic], (int) grids.size()))
        return nullptr;

    return grids[(size_t) micType[mic]].get();
}

//==============================================================================
void CabSectionV2::rebuildIr()
{
    // Before prepare there is no rate, so nothing is built or queued.
    if (sampleRate <= 0.0)
        return;

    auto rate = sampleRate;
    juce::AudioBuffer<float> ir;

    // Any mode other than 0 and 1 builds the impulse.
    switch (cabMode)
    {
        case microphones:     ir = buildMicrophoneIr (rate); break;
        case storedResponses: ir = buildStoredIr(); break;
        default:              ir = buildImpulse(); break;
    }

    // The copy kept for views is taken before the response is moved into the pending slot.
    lastBuiltIr = ir;
    lastBuiltIrSampleRate = rate;
    setPendingIr (std::move (ir), rate);
}

juce::AudioBuffer<float> CabSectionV2::buildMicrophoneIr (double& rate)
{
    juce::AudioBuffer<float> micIrs[2];
    double gridRates[2] = { 0.0, 0.0 };

    for (int mic = 0; mic < 2; ++mic)
    {
        if (auto* grid = findGrid (mic))
        {
            // A microphone without a grid leaves an empty buffer, which addChannel skips.
            micIrs[mic] = grid->interpolateIr (micPosX[mic], micPosY[mic]);
            gridRates[mic] = grid->getIrSampleRate();
        }
    }

    const juce::AudioBuffer<float> empty;
    const auto& cabinetIr = juce::isPositiveAndBelow (cabIndex, (int) cabinetIrs.size()) ? cabinetIrs[(size_t) cabIndex] : empty;

    // The response is handed over at the highest of the grid and cabinet rates. Unless
    // skipRateCompensation is set, every part is scaled by that rate over the processing rate; a
    // 96000 Hz grid at 48000 Hz gives 2.0.
    rate = juce::jmax (0.0, gridRates[0], gridRates[1], cabinetIrSampleRate);
    const auto h = skipRateCompensation ? 1.0f : (float) (sampleRate > 0.0 ? rate / sampleRate : 1.0);
    const auto gains = effectiveGains (microphones);

    // The result is as long as the longest of the three, so no response is cut short and
    // none is read past its end; at least one sample, so an empty set is plain silence.
    const auto length = juce::jmax (1, micIrs[0].getNumSamples(), micIrs[1].getNumSamples(), cabinetIr.getNumSamples());
    juce::AudioBuffer<float> result (2, length);
    result.clear();

    const auto add = [&] (const juce::AudioBuffer<float>& source, int k, bool stereoSource)
    {
        const auto [left, right] = panFactors (channelPan[microphones][k]);
        const auto gain = h * gains[(size_t) k];
        addChannel (result, 0, source, 0, length, gain * left);
        addChannel (result, 1, source, stereoSource ? 1 : 0, length, gain * right);
    };

    // The cabinet's response uses channel setting 2 and feeds its second channel to the right
    // side. The two microphones use settings 0 and 1 and feed their one channel to both sides.
    add (cabinetIr, 2, true);
    add (micIrs[0], 0, false);
    add (micIrs[1], 1, false);
    return result;
}

juce::AudioBuffer<float> CabSectionV2::buildStoredIr()
{
    // The result is irLength samples long (at least one), and each stored response is cut to that
    // length.
    workIr.clear();
    const auto gains = effectiveGains (storedResponses);
    auto anyResponse = false;

    for (int k = 0; k < channelsPerMode; ++k)
    {
        const auto& stored = storedIrs[(size_t) k];

        if (stored.getNumSamples() == 0 || stored.getNumChannels() == 0)
            continue;

        anyResponse = true;
        // Stored responses are already at the processing rate. Their gain is still scaled by the
        // recorded rate over the processing rate.
        const auto o = (float) rateRatio (storedIrSampleRates[(size_t) k]);
        const auto [left, right] = panFactors (channelPan[storedResponses][k]);
        const auto gain = o * gains[(size_t) k];
        const auto n = juce::jmin (irLength, stored.getNumSamples());

        // A mono response feeds both sides from its one channel.
        addChannel (workIr, 0, stored, 0, n, gain * left);
        addChannel (workIr, 1, stored, 1, n, gain * right);
    }

    // With no stored response, a unit impulse on both sides passes the audio through unchanged.
    if (! anyResponse)
    {
        workIr.setSample (0, 0, 1.0f);
        workIr.setSample (1, 0, 1.0f);
    }

    // A copy is returned, so the work buffer stays allocated for the next build.
    return juce::AudioBuffer<float> (workIr);
}

juce::AudioBuffer<float> CabSectionV2::buildImpulse() const
{
    // Both channels carry impulseLevel at sample 0 and silence for the remaining 127 samples.
    juce::AudioBuffer<float> ir (2, impulseLength);
    ir.clear();
    ir.setSample (0, 0, impulseLevel);
    ir.setSample (1, 0, impulseLevel);
    return ir;
}

//==============================================================================
juce::AudioBuffer<float> CabSectionV2::resampleIr (const juce::AudioBuffer<float>& source, double sourceRate) const
{
    // The source comes back unchanged when the processor is not prepared, the rates match or the
    // source is empty.
    if (! (sampleRate > 0.0) || sampleRate == sourceRate || source.getNumSamples() == 0 || source.getNumChannels() == 0)
        return source;

    // For example, 1000 samples at 44100 Hz become 1088 samples at 48000 Hz.
    const auto length = juce::roundToInt ((double) source.getNumSamples() * sampleRate / sourceRate);
    juce::AudioBuffer<float> result (source.getNumChannels(), juce::jmax (0, length));
    result.clear();

    if (length <= 0)
        return result;

    // MemoryAudioSource takes a non-const buffer, so it reads from a local copy and leaves the
    // source untouched.
    auto copy = source;
    juce::MemoryAudioSource memory (copy, false);
    juce::ResamplingAudioSource resampler (&memory, false, source.getNumChannels());
    // A ratio of 44100 / 48000, about 0.919, reads fewer source samples than it writes.
    resampler.setResamplingRatio (sourceRate > 0.0 ? sourceRate / sampleRate : 0.0);
    resampler.prepareToPlay (length, sampleRate);
    resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (result));
    return result;
}

void CabSectionV2::setStoredIr (int index, const juce::AudioBuffer<float>& response, double rate)
{
    // An index outside 0 to 2 is ignored.
    if (! juce::isPositiveAndBelow (index, channelsPerMode))
        return;

    // The response is kept at the processing rate, while the recorded rate is kept for the gain
    // scaling in buildStoredIr.
    storedIrs[(size_t) index] = resampleIr (response, rate);
    storedIrSampleRates[(size_t) index] = rate;
}
}
