#include "engine/dsp/MicSection.h"

MicSection::MicSection (double irSampleRate)
    : responseRate (irSampleRate)
{
    for (auto* family : { &pkMidGrids, &pzMidGrids, &pkSideGrids, &pzSideGrids })
        for (auto& guitar : *family)
            for (auto& grid : guitar)
                grid.init (irSampleRate);

    startTimer (requestPollMilliseconds);
}

MicSection::~MicSection()
{
    stopTimer();
    cancelPendingUpdate();
}

void MicSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate.store (spec.sampleRate, std::memory_order_relaxed);

    convolutionSpec = spec;
    convolutionSpec.maximumBlockSize = juce::jmax ((juce::uint32) 1, juce::jmin (spec.maximumBlockSize, convolutionBlockSize));
    convolutionA.prepare (convolutionSpec);
    convolutionB.prepare (convolutionSpec);
    sliceLength = convolutionSpec.maximumBlockSize;
    fadeLength = fadeDone = (int) std::floor (crossfadeSeconds * spec.sampleRate);
    responsePlaying = false;
    cutRequested.store (false, std::memory_order_relaxed);

    // The convolution resamples a response to the host's rate.
    heardInput.setSize (2, (int) std::ceil (irLength * spec.sampleRate / responseRate) + 1);
    replayScratch.setSize (2, (int) sliceLength);
    fadeScratch.setSize (2, (int) sliceLength);
    heardInput.clear();
    heardEnd = heardLength = 0;
}

void MicSection::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Never wait for the message thread: a busy slot keeps the current response this block.
    // An offline fade under way keeps the next response for the next take-up.
    if (fadeDone == fadeLength && irLock.tryEnter())
    {
        if (irReady)
            loadPendingResponse (*playing);

        irLock.exit();
    }

    // A mono block is convolved with channel 0 only, i.e. it hears the MID response. The
    // convolution handles at most two channels; any further ones are left as they are.
    const auto& whole = context.getOutputBlock();
    auto block = whole.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, whole.getNumChannels()));
    const auto numSamples = block.getNumSamples();

    rememberInput (block);

    // Slices never exceed what the convolution was prepared for, even in a block longer than
    // the host announced.
    for (size_t start = 0; start < numSamples; start += sliceLength)
        convolveSlice (block.getSubBlock (start, juce::jmin ((size_t) sliceLength, numSamples - start)));
}

void MicSection::convolveSlice (juce::dsp::AudioBlock<float> slice) noexcept
{
    if (fadeDone == fadeLength)
    {
        playing->process (juce::dsp::ProcessContextReplacing<float> (slice));
        return;
    }

    const auto numSamples = slice.getNumSamples();
    juce::dsp::AudioBlock<float> faded (fadeScratch.getArrayOfWritePointers(), slice.getNumChannels(), numSamples);
    faded.copyFrom (slice);
    fading->process (juce::dsp::ProcessContextReplacing<float> (faded));
    playing->process (juce::dsp::ProcessContextReplacing<float> (slice));

    // The convolution's own ramp: the new response's share rises by 1 / fadeLength a sample,
    // reaching all of it on the fade's last sample.
    for (size_t channel = 0; channel < slice.getNumChannels(); ++channel)
    {
        auto* out = slice.getChannelPointer (channel);
        const auto* old = faded.getChannelPointer (channel);

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto share = (float) juce::jmin (fadeLength, fadeDone + (int) i + 1) / (float) fadeLength;
            out[i] = old[i] + share * (out[i] - old[i]);
        }
    }

    fadeDone = juce::jmin (fadeLength, fadeDone + (int) numSamples);
}

void MicSection::loadPendingResponse (juce::dsp::Convolution& target)
{
    // The convolution takes the buffer itself (its loader thread releases it): nothing is
    // copied, allocated or freed here.
    target.loadImpulseResponse (std::move (pendingIr), pendingSampleRate,
                                juce::dsp::Convolution::Stereo::yes,
                                juce::dsp::Convolution::Trim::no,
                                juce::dsp::Convolution::Normalise::no);

    // A loader far behind (its queue full) leaves the buffer with us, still filled: it is
    // offered again next block, unless a newer response replaces it first.
    if (pendingIr.getNumChannels() != 0)
        return;

    irReady = false;
    responsePlaying = true;
    numLoads.fetch_add (1, std::memory_order_relaxed);
}

void MicSection::reset()
{
    convolutionA.reset();
    convolutionB.reset();
    fadeDone = fadeLength;
    responsePlaying = false;
    heardInput.clear();
    heardEnd = heardLength = 0;
    updateImpulseResponse();
}

void MicSection::rememberInput (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto capacity = heardInput.getNumSamples();

    if (capacity == 0)
        return;

    // Only the newest samples of a block longer than the ring matter.
    const auto numSamples = (int) block.getNumSamples();
    const auto kept = juce::jmin (numSamples, capacity);
    const auto first = numSamples - kept;

    for (int done = 0; done < kept;)
    {
        const auto length = juce::jmin (kept - done, capacity - heardEnd);

        for (int channel = 0; channel < 2; ++channel)
        {
            if (channel < (int) block.getNumChannels())
                heardInput.copyFrom (channel, heardEnd, block.getChannelPointer ((size_t) channel) + first + done, length);
            else
                heardInput.clear (channel, heardEnd, length);
        }

        done += length;
        heardEnd = (heardEnd + length) % capacity;
    }

    heardLength = juce::jmin (capacity, heardLength + kept);
}

void MicSection::replayInput (juce::dsp::Convolution& target)
{
    const auto capacity = heardInput.getNumSamples();
    auto position = (heardEnd - heardLength + capacity) % juce::jmax (1, capacity);

    for (int done = 0; done < heardLength;)
    {
        const auto length = juce::jmin (heardLength - done, (int) sliceLength, capacity - position);

        for (int channel = 0; channel < 2; ++channel)
            replayScratch.copyFrom (channel, 0, heardInput, channel, position, length);

        juce::dsp::AudioBlock<float> slice (replayScratch.getArrayOfWritePointers(), 2, (size_t) length);
        target.process (juce::dsp::ProcessContextReplacing<float> (slice));

        done += length;
        position = (position + length) % capacity;
    }
}

void MicSection::updateImpulseResponse()
{
    rebuildRequested.store (true, std::memory_order_release);

    if (messageThread.isMessageThread())
        triggerAsyncUpdate();
}

void MicSection::timerCallback()
{
    buildRequestedResponse();
}

void MicSection::handleAsyncUpdate()
{
    buildRequestedResponse();
}

void MicSection::takeUpResponseNow()
{
    if (cutRequested.exchange (false, std::memory_order_acquire))
    {
        fadeDone = fadeLength;
        responsePlaying = false;
    }

    buildRequestedResponse();

    if (fadeDone != fadeLength)
        return;

    const juce::SpinLock::ScopedLockType lock (irLock);

    if (! irReady)
        return;

    // The first response since prepare or reset goes in at once; a later one fades in.
    if (! responsePlaying)
    {
        putResponseInPlace (*playing);
        return;
    }

    putResponseInPlace (*fading);
    std::swap (playing, fading);
    fadeDone = 0;
}

void MicSection::putResponseInPlace (juce::dsp::Convolution& target)
{
    loadPendingResponse (target);

    // Preparing runs the loader's queued work on this thread, which also leaves room in a queue
    // that was full; prepared anew, the convolution plays the newest response at once.
    if (irReady)
    {
        target.prepare (convolutionSpec);
        loadPendingResponse (target);
    }

    target.prepare (convolutionSpec);
    replayInput (target);
}

void MicSection::buildRequestedResponse()
{
    // The grids' output buffers are shared: one interpolation at a time. A build on the way
    // keeps the lock until its response waits in the slot.
    const juce::ScopedLock build (buildLock);

    if (! rebuildRequested.exchange (false, std::memory_order_acquire))
        return;

    if (! (sampleRate.load (std::memory_order_relaxed) > 0.0))
        return;   // not prepared: the re-send after prepare asks again

    const auto guitar = juce::jlimit (0, numGuitars - 1, guitarIndex.get());
    const auto mic = juce::jlimit (0, numMics - 1, micIndex.get());
    const auto piezo = pickupMode.get() != 0;
    const auto x = micPosition.get();
    const auto y = micDistance.get();

    auto& midGrid = (piezo ? pzMidGrids : pkMidGrids)[(size_t) guitar][(size_t) mic];
    auto& sideGrid = (piezo ? pzSideGrids : pkSideGrids)[(size_t) guitar][(size_t) mic];

    const auto mid = midGrid.interpolateIr (x, y);
    const auto side = sideGrid.interpolateIr (x, y);

    juce::AudioBuffer<float> ir (2, irLength);
    ir.clear();
    ir.copyFrom (0, 0, mid, 0, 0, juce::jmin (irLength, mid.getNumSamples()));
    ir.copyFrom (1, 0, side, 0, 0, juce::jmin (irLength, side.getNumSamples()));

    {
        const juce::SpinLock::ScopedLockType lock (irLock);
        std::swap (pendingIr, ir);   // a response never taken up is freed after the lock is released
        pendingSampleRate = midGrid.getIrSampleRate();
        irReady = true;
    }

    numRebuilds.fetch_add (1, std::memory_order_relaxed);
}
