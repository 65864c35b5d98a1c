#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"

#include <array>
#include <atomic>
#include <cmath>

namespace CA
{
// The chain's echo: a feedback delay on interleaved frames whose time never jumps. A new time
// waits as pending; at the end of a block, once the previous change has faded in completely,
// a second tap at the new time takes over with a linear crossfade over the ramp time.
// The output is fully wet.
template <typename Sample, int Channels = 2>
class DelaySmooth
{
public:
    explicit DelaySmooth (double maximumSeconds = 3.0) noexcept : maxDelaySeconds (maximumSeconds) {}

    // Any thread. The time is clamped to the line; the newest time written before a swap wins.
    void setPendingDelay (int samples) noexcept
    {
        samples = juce::jlimit (0, juce::jmax (0, getMaxDelaySamples()), samples);

        typename SnapshotHandoff<int, Channels>::Values times;
        times.fill (samples);
        pendingTimes.publish (times);
    }

    // Any thread: feedback amount for every channel, held to 0..1 so the loop can never grow.
    void setFeedback (Sample amount) noexcept
    {
        if (! std::isfinite (amount))
            return;

        for (auto& t : feedbackTargets)
            t.set (juce::jlimit (Sample(), Sample (1), amount));
    }

    double getSampleRate() const noexcept      { return sampleRate.load (std::memory_order_relaxed); }
    double getMaxDelaySeconds() const noexcept { return maxDelaySeconds; }

    // Longest delay the line holds at the current rate: (int)(rate x maximum seconds).
    int getMaxDelaySamples() const noexcept
    {
        return static_cast<int> (getSampleRate() * maxDelaySeconds);
    }

    void setRampSeconds (double seconds) noexcept { rampSeconds = seconds; }
    double getRampSeconds() const noexcept        { return rampSeconds; }

    // Audio thread (or while stopped): the taps and the crossfade as they stand.
    int getLength() const noexcept                { return length; }
    int getDelay (int channel) const noexcept     { return newDelay[(size_t) channel]; }
    int getOldDelay (int channel) const noexcept  { return oldDelay[(size_t) channel]; }
    Sample getCrossfade (int channel) const noexcept { return crossfade[(size_t) channel]; }
    bool isPending() noexcept                     { takePending(); return pending; }

    // Calls f(value) for every stored value: the line and the feedback memories.
    template <typename Function>
    void forEachStateValue (Function&& f) const
    {
        for (int i = 0; i < line.capacityFrames() * Channels; ++i)
            f (line.data()[i]);

        for (auto v : lastOutput)
            f (v);
    }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate.store (spec.sampleRate, std::memory_order_relaxed);
        length = static_cast<int> (spec.sampleRate * maxDelaySeconds) + 1;
        line.allocate (length);
        reset();
    }

    // Clears the line and ends any crossfade; the taps and a pending time stay.
    void reset() noexcept
    {
        resetRamps();
        crossfade.fill (Sample (1));
        line.clear();
        writeIndex.fill (0);
        lastOutput.fill (Sample());
    }

    void resetRamps() noexcept
    {
        const auto rate = getSampleRate();

        for (int c = 0; c < Channels; ++c)
            feedbackRamp[(size_t) c].setTargetValue (feedbackTargets[(size_t) c].get());

        if (rate > 0)
        {
            const auto steps = rampSteps (rate, rampSeconds);
            crossfadeIncrement = steps > 0 ? Sample (1) / static_cast<Sample> (steps) : Sample (1);

            for (auto& r : feedbackRamp)
                r.reset (steps);
        }
    }

    void process (InterleavedView<Sample, Channels> block) noexcept
    {
        if (length <= 0)
            return;

        for (int c = 0; c < Channels; ++c)
            feedbackRamp[(size_t) c].setTargetValue (feedbackTargets[(size_t) c].get());

        auto* buffer = line.data();

        for (int f = 0; f < block.numFrames; ++f)
        {
            auto* frame = block.frame (f);

            for (int c = 0; c < Channels; ++c)
            {
                const auto fb = feedbackRamp[(size_t) c].getNextValue();
                const int w = writeIndex[(size_t) c];
                const int readNew = wrap (w - newDelay[(size_t) c]);
                const int readOld = wrap (w - oldDelay[(size_t) c]);

                // Written before the reads, so a delay of 0 hears the sample just written.
                buffer[w * Channels + c] = flushTiny (frame[c] + fb * lastOutput[(size_t) c]);

                const auto oldTap = buffer[readOld * Channels + c];
                const auto newTap = buffer[readNew * Channels + c];
                const auto out = flushTiny (oldTap + (newTap - oldTap) * crossfade[(size_t) c]);

                frame[c] = out;
                lastOutput[(size_t) c] = out;
                crossfade[(size_t) c] = juce::jmin (Sample (1), crossfade[(size_t) c] + crossfadeIncrement);
                writeIndex[(size_t) c] = w + 1 < length ? w + 1 : 0;
            }
        }

        takePending();

        if (pending && crossfade[0] >= Sample (1))
        {
            for (int c = 0; c < Channels; ++c)
            {
                oldDelay[(size_t) c] = newDelay[(size_t) c];
                newDelay[(size_t) c] = pendingDelay[(size_t) c];
                crossfade[(size_t) c] = Sample();
            }

            pending = false;
        }
    }

private:
    int wrap (int position) const noexcept
    {
        if (position < 0)
            position += length;

        return position < 0 ? 0 : position;
    }

    // A decaying echo would otherwise end in subnormal values (far below audibility).
    static Sample flushTiny (Sample v) noexcept   { return std::abs (v) < Sample (1.0e-15) ? Sample() : v; }

    void takePending() noexcept
    {
        typename SnapshotHandoff<int, Channels>::Values times;
        int count = 0;

        if (pendingTimes.takeIfNew (times, count))
        {
            for (int c = 0; c < Channels; ++c)
                pendingDelay[(size_t) c] = times[(size_t) c];

            pending = true;
        }
    }

    std::atomic<double> sampleRate { 0.0 };
    double rampSeconds = 0.05;
    const double maxDelaySeconds;
    std::array<int, (size_t) Channels> newDelay {}, oldDelay {}, pendingDelay {}, writeIndex {};
    int length = 0;
    std::array<Sample, (size_t) Channels> crossfade {};
    Sample crossfadeIncrement = Sample (1);
    std::array<Sample, (size_t) Channels> lastOutput {};
    bool pending = false;
    std::array<juce::SmoothedValue<Sample>, (size_t) Channels> feedbackRamp;
    InterleavedBuffer<Sample, Channels> line;
    SnapshotHandoff<int, Channels> pendingTimes;
    std::array<AtomicTarget<Sample>, (size_t) Channels> feedbackTargets;
};
}
