/*
 * A stereo chorus or tremolo stage working in place on interleaved frames. The setters store
 * atomic targets, and process hands them to the ramps and LFOs once per block, then cuts the block
 * into pieces no longer than the prepared maximum. Each piece is copied, and the copy is
 * band-limited by two biquad pairs and written into a circular delay line. The output blends a
 * tremolo-scaled dry signal with dry plus an interpolated read from that line, using the mode
 * ramp, and then blends the result with dry using the power ramp. Nothing is processed until
 * prepare has run; prepare calls reset.
 */
#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/TableLfo.h"
#include "engine/dsp/VoicingFilters.h"

#include <array>
#include <cmath>

// Chorus or tremolo. The chorus adds to the dry signal a band-limited copy read from a short
// delay line at a position swept by a triangle LFO; the tremolo multiplies the signal by a
// raised-cosine LFO. Power and mode are crossfaded by ramps, so switching never clicks.
template <typename Sample = float, int Channels = 2>
class ModulationStage
{
public:
    using View = CA::InterleavedView<Sample, Channels>;

    // The triangle LFO swings from -1 to 1, so the delay ranges over base plus or minus up to 7
    // ms, which is 13 to 27 ms at full depth. The upper end is the maximum delay the line is sized
    // for.
    static constexpr float chorusSweepSeconds = 0.007f;
    static constexpr float chorusBaseDelaySeconds = 0.02f;
    static constexpr float chorusMaxDelaySeconds = 0.027f;
    static constexpr int lfoTablePoints = 128;

    // Voicing filters 0-3 band-limit the chorus copy.
    static constexpr int numChorusFilters = 4;

    // -1 at +-pi, 1 at 0.
    static Sample triangleWave (Sample x) noexcept
    {
        // This constant is 2/pi, so each half of the wave falls by 2 across pi; for example, x =
        // pi/2 gives 0.
        const Sample twoOverPi = static_cast<Sample> (0.63661975f);
        return x < 0 ? Sample (1) + x * twoOverPi : Sample (1) - x * twoOverPi;
    }

    // 0 at +-pi, 2 at 0.
    static Sample raisedCosineWave (Sample x) noexcept    { return std::cos (x) + Sample (1); }

    // Both waves are tabulated once, at 128 points each, so the LFOs only ever read from their
    // tables.
    ModulationStage()
    {
        chorusLfo.initialise ([] (Sample x) { return triangleWave (x); }, lfoTablePoints);
        tremoloLfo.initialise ([] (Sample x) { return raisedCosineWave (x); }, lfoTablePoints);
    }

    //==============================================================================
    // Setters run on any thread; the audio thread takes them at the start of each block.
    void setRateHz (float hz) noexcept
    {
        // The phase only runs forwards, and a huge increment would never wrap.
        rate.set (hz > 0.0f ? juce::jmin (hz, 20000.0f) : 0.0f);
    }

    // Power and mode become 0 or 1 targets that the ramps glide between; any mode index above 0
    // selects tremolo.
    void setPower (bool on) noexcept              { power.set (on ? 1.0f : 0.0f); }
    void setMode (int modeIndex) noexcept         { mode.set (modeIndex > 0 ? 1.0f : 0.0f); }

    // Normalised ModDepth 0..1: chorus sweep 0..7 ms, tremolo depth 0..2.
    void setDepth (float normalised) noexcept     { depth.set (normalised > 0.0f ? juce::jmin (1.0f, normalised) : 0.0f); }

    // A new ramp time is used only at the next reset or prepare, because the ramps' step counts
    // are set only there.
    void setRampSeconds (double seconds) noexcept { rampSeconds = seconds; }
    double getRampSeconds() const noexcept        { return rampSeconds; }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        chorusLfo.prepare (spec);
        tremoloLfo.prepare (spec);

        // The line holds the longest delay plus one prepared block; at 44.1 kHz with 512-frame
        // blocks that is 1190 + 512 = 1702 frames.
        chorusLineLength = static_cast<int> (chorusMaxDelaySeconds * sampleRate) + static_cast<int> (spec.maximumBlockSize);
        chorusLine.allocate (chorusLineLength + 2);
        modulationScratch.allocate (static_cast<int> (spec.maximumBlockSize));

        // Only the first four of the voicing designs are used here.
        const auto designs = designVoicingFilters (sampleRate);

        for (int i = 0; i < numChorusFilters; ++i)
            chorusFilters[(size_t) i].setCoefficients (*designs[(size_t) i].coefficients);

        reset();
    }

    void reset() noexcept
    {
        chorusLfo.reset();
        tremoloLfo.reset();
        chorusLine.clear();
        chorusWriteIndex = 0;

        // Before prepare, the targets, ramps and base delay are left untouched.
        if (sampleRate > 0)
        {
            takeTargets();
            // After the targets are taken, resetting with a step count snaps each ramp to its
            // target, so a reset never glides from stale values.
            const int steps = CA::rampSteps (sampleRate, rampSeconds);

            for (auto* r : { &sweepRamp, &tremoloDepthRamp, &modModeRamp, &modPowerRamp })
                r->reset (steps);

            chorusLfo.setFrequency (static_cast<Sample> (rate.get()), true);
            tremoloLfo.setFrequency (static_cast<Sample> (rate.get()), true);

            // The float 0.02 lies just below 0.02: 881 samples at 44.1 kHz.
            chorusBaseDelay = static_cast<int> (chorusBaseDelaySeconds * sampleRate);
        }

        for (auto& f : chorusFilters)
            f.reset();

        modulationScratch.clear();
    }

    int getChorusBaseDelay() const noexcept       { return chorusBaseDelay; }
    int getChorusLineLength() const noexcept      { return chorusLineLength; }

    //==============================================================================
    void process (View block) noexcept
    {
        // The capacity is the prepared maximum block size, so it sets the length of each chunk.
        const int capacity = modulationScratch.capacityFrames();

        if (sampleRate <= 0 || capacity <= 0 || chorusLineLength <= 0)
            return;

        takeTargets();

        // A host block longer than announced is taken in prepared-size pieces.
        for (int start = 0; start < block.numFrames; start += capacity)
        {
            const int n = juce::jmin (capacity, block.numFrames - start);
            processChunk ({ block.frame (start), n });
        }
    }

    template <typename Visitor>
    void visitState (Visitor&& visit) const
    {
        // The filter memories are visited first, then every sample the line stores, including
        // frames the indices never reach.
        for (auto& f : chorusFilters)
            for (auto v : f.getState())
                visit (v);

        const Sample* line = chorusLine.data();

        for (int i = 0; i < chorusLine.capacityFrames() * Channels; ++i)
            visit (line[i]);
    }

private:
    void takeTargets() noexcept
    {
        modPowerRamp.setTargetValue (static_cast<Sample> (power.get()));
        modModeRamp.setTargetValue (static_cast<Sample> (mode.get()));
        // The sweep is measured in samples; at 44.1 kHz and full depth it is 44100 x 0.007 =
        // 308.7.
        sweepRamp.setTargetValue (static_cast<Sample> (sampleRate * chorusSweepSeconds * depth.get()));
        tremoloDepthRamp.setTargetValue (static_cast<Sample> (2.0f * depth.get()));

        const auto hz = static_cast<Sample> (rate.get());
        chorusLfo.setFrequency (hz);
        tremoloLfo.setFrequency (hz);
    }

    void processChunk (View block) noexcept
    {
        // The dry signal stays in the block; only this filtered copy feeds the delay line.
        auto copy = modulationScratch.view (block.numFrames);
        std::copy (block.data, block.data + block.numSamples(), copy.data);

        static_assert (numChorusFilters % 2 == 0, "the band-limiting biquads run in pairs");
        for (size_t f = 0; f < chorusFilters.size(); f += 2)
            InterleavedIirFilter<Sample, Channels>::processPairInterleaved (chorusFilters[f], chorusFilters[f + 1], copy);

        Sample* line = chorusLine.data();

        // Switched off and settled, the stage passes the block through: the delay line, the
        // LFOs and the ramps still move on so that switching on sounds as it always did.
        if (! modPowerRamp.isSmoothing() && modPowerRamp.getCurrentValue() == Sample())
        {
            keepInStep (copy, line);
            return;
        }

        for (int i = 0; i < block.numFrames; ++i)
        {
            const Sample c = modPowerRamp.getNextValue();
            const Sample e = modModeRamp.getNextValue();
            const Sample g = sweepRamp.getNextValue();
            const Sample t = chorusLfo.processSample();

            // The read position lies behind the write index by the swept delay. For example, with
            // the write index at 100, a delay of 881 and a line of 1702, the read position is
            // -781, which wraps to 921. The delay never exceeds the line length, so a single wrap
            // is enough.
            Sample read = static_cast<Sample> (chorusWriteIndex) - (t * g + static_cast<Sample> (chorusBaseDelay));

            if (read < 0)
                read += static_cast<Sample> (chorusLineLength);

            // After the wrap the read position is non-negative, so the cast gives its floor and
            // frac lies in [0, 1).
            const int F = static_cast<int> (read);
            const Sample frac = read - static_cast<Sample> (F);
            // The line is circular: past its last frame the neighbour is its first.
            const int F1 = F + 1 < chorusLineLength ? F + 1 : F + 1 - chorusLineLength;

            const Sample A = tremoloDepthRamp.getNextValue();
            const Sample h = tremoloLfo.processSample();
            // The tremolo gain swings between 1 - A/2 and 1 + A/2 as the LFO value h runs from 0
            // to 2. With A = 2 the gain runs from 0 to 2; with A = 0 it stays at 1.
            const Sample H = (h + Sample (1)) * A / Sample (2) + (Sample (1) - A);

            Sample* frame = block.frame (i);
            const Sample* in = copy.frame (i);
            Sample* w = line + chorusWriteIndex * Channels;
            const Sample* r0 = line + F * Channels;
            const Sample* r1 = line + F1 * Channels;

            for (int ch = 0; ch < Channels; ++ch)
            {
                w[ch] = in[ch];
                const Sample dry = frame[ch];
                // The chorus output is dry plus the delayed, filtered copy, interpolated linearly
                // between frames F and F1.
                const Sample chorus = dry + r0[ch] + (r1[ch] - r0[ch]) * frac;
                // With c = 0 the output is dry; with c = 1 it is the mode blend of tremolo (e = 1)
                // and chorus (e = 0).
                frame[ch] = dry + c * ((e * dry * H + (Sample (1) - e) * chorus) - dry);
            }

            if (++chorusWriteIndex > chorusLineLength - 1)
                chorusWriteIndex = 0;
        }
    }

    // The power ramp is not advanced here, because this path runs only when it has settled at 0.
    void keepInStep (View copy, Sample* line) noexcept
    {
        const int n = copy.numFrames;

        for (auto* r : { &modModeRamp, &sweepRamp, &tremoloDepthRamp })
            if (r->isSmoothing())
                for (int i = 0; i < n; ++i)
                    r->getNextValue();

        chorusLfo.skip (n);
        tremoloLfo.skip (n);

        for (int done = 0; done < n;)
        {
            // Each run stops at the end of the line. For example, writing 64 frames from index
            // 1690 of a 1702-frame line gives a run of 12 frames, a wrap to 0, and then a run of
            // 52.
            const int run = juce::jmin (n - done, chorusLineLength - chorusWriteIndex);
            std::copy (copy.frame (done), copy.frame (done + run), line + chorusWriteIndex * Channels);
            done += run;
            chorusWriteIndex += run;

            if (chorusWriteIndex > chorusLineLength - 1)
                chorusWriteIndex = 0;
        }
    }

    TableLfo<Sample> chorusLfo, tremoloLfo;
    juce::SmoothedValue<Sample> sweepRamp, tremoloDepthRamp, modModeRamp, modPowerRamp;

    // By default the rate is 1 Hz, with power off, mode chorus and depth 0.
    CA::AtomicTarget<float> rate { 1.0f }, power { 0.0f }, mode { 0.0f }, depth { 0.0f };

    double sampleRate = 0;
    double rampSeconds = 0.05;
    // The base delay and line length are in frames, and the write index runs from 0 to
    // chorusLineLength - 1.
    int chorusBaseDelay = 0, chorusWriteIndex = 0, chorusLineLength = 0;
    CA::InterleavedBuffer<Sample, Channels> chorusLine, modulationScratch;
    std::array<InterleavedIirFilter<Sample, Channels>, numChorusFilters> chorusFilters;
};
