#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The chain's reverb: the Freeverb design (eight parallel damped combs and four series
// all-passes per channel) with the tunings, scale factors and smoothing of juce::Reverb,
// working in place on interleaved {L, R} frames so it runs directly on the wet copy of the
// work buffer. Parameters may be set from any thread; they arrive together at the next block.
class ReverbInterleave
{
public:
    struct Parameters
    {
        float roomSize   = 0.5f;
        float damping    = 0.5f;
        float wetLevel   = 0.33f;
        float dryLevel   = 0.4f;
        float width      = 1.0f;
        float freezeMode = 0.0f;
    };

    static constexpr int numCombs = 8, numAllPasses = 4, numChannels = 2;
    static constexpr double tuningRate = 44100.0;
    static constexpr int stereoSpread = 23;
    static constexpr std::array<int, numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static constexpr std::array<int, numAllPasses> allPassTunings { 556, 441, 341, 225 };
    static constexpr double smoothingSeconds = 0.01;

    ReverbInterleave()
    {
        setParameters (Parameters());
        setSampleRate (tuningRate);
    }

    //==============================================================================
    // Any thread. Every value is held to 0..1: a room size above 1 would make the combs grow
    // without bound.
    void setParameters (const Parameters& newParameters) noexcept
    {
        const auto p = sanitised (newParameters);
        const juce::SpinLock::ScopedLockType lock (writerLock);
        parameters = p;
        pendingParameters.publish ({ p.roomSize, p.damping, p.wetLevel, p.dryLevel, p.width, p.freezeMode });
    }

    // Any thread: the set last given to setParameters.
    Parameters getParameters() const noexcept
    {
        const juce::SpinLock::ScopedLockType lock (writerLock);
        return parameters;
    }

    // Sizes every filter for the rate (allocates), clears them and snaps the ramps.
    void setSampleRate (double sampleRate)
    {
        const auto rate = static_cast<int64_t> (juce::jmax (0.0, sampleRate));

        for (int i = 0; i < numCombs; ++i)
        {
            comb[0][(size_t) i].setSize (scaledSize (rate, combTunings[(size_t) i]));
            comb[1][(size_t) i].setSize (scaledSize (rate, combTunings[(size_t) i] + stereoSpread));
        }

        for (int i = 0; i < numAllPasses; ++i)
        {
            allPass[0][(size_t) i].setSize (scaledSize (rate, allPassTunings[(size_t) i]));
            allPass[1][(size_t) i].setSize (scaledSize (rate, allPassTunings[(size_t) i] + stereoSpread));
        }

        takeParameters();

        const auto steps = CA::rampSteps (juce::jmax (0.0, sampleRate), smoothingSeconds);

        for (auto* r : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
            r->reset (steps);
    }

    // Empties every comb and all-pass line and each comb's damping memory.
    void clear() noexcept
    {
        for (auto& channel : comb)
            for (auto& c : channel)
                c.clear();

        for (auto& channel : allPass)
            for (auto& a : channel)
                a.clear();
    }

    void prepare (const juce::dsp::ProcessSpec& spec)   { setSampleRate (spec.sampleRate); }
    void reset() noexcept                                { clear(); }

    void process (CA::InterleavedView<float, 2> block) noexcept
    {
        processInterleaved (block.data, block.numFrames);
    }

    void processInterleaved (float* frames, int numFrames) noexcept
    {
        takeParameters();

        const auto frame = [this] (float* f, float damp, float fb, float dry, float wet1, float wet2)
        {
            float& left = f[0];
            float& right = f[1];

            const float input = (left + right) * gain;

            // Both channels' filters run as one pair, with the arithmetic of each filter alone.
            const auto inputPair = Pair::of (input), dampPair = Pair::of (damp), fbPair = Pair::of (fb);
            const auto keepPair = Pair::of (1.0f - damp);
            auto out = Pair::of (0.0f);

            for (size_t j = 0; j < (size_t) numCombs; ++j)
                out = out + CombFilter::processPair (comb[0][j], comb[1][j], inputPair, dampPair, keepPair, fbPair);

            for (size_t j = 0; j < (size_t) numAllPasses; ++j)
                out = AllPassFilter::processPair (allPass[0][j], allPass[1][j], out);

            const float outL = out.left(), outR = out.right();

            left  = outL * wet1 + outR * wet2 + left  * dry;
            right = outR * wet1 + outL * wet2 + right * dry;
        };

        if (damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
             || wetGain1.isSmoothing() || wetGain2.isSmoothing())
        {
            for (int i = 0; i < numFrames; ++i)
            {
                const float damp = damping.getNextValue();
                const float fb = feedback.getNextValue();
                const float dry = dryGain.getNextValue();
                const float wet1 = wetGain1.getNextValue();
                const float wet2 = wetGain2.getNextValue();
                frame (frames + 2 * i, damp, fb, dry, wet1, wet2);
            }

            return;
        }

        // Settled ramps give their targets: take them once for the block. Then each filter pair
        // runs over a run of frames with its line and memory held in registers instead of all
        // twelve taking turns every frame. The comb outputs are summed in comb order frame by
        // frame and each all-pass sees the same inputs as before, so the results are the same.
        const float damp = damping.getTargetValue(), fb = feedback.getTargetValue();
        const float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue(), wet2 = wetGain2.getTargetValue();
        const auto dampPair = Pair::of (damp), fbPair = Pair::of (fb), keepPair = Pair::of (1.0f - damp);

        constexpr int run = 64;
        float inputs[run];
        Pair sums[run];

        for (int start = 0; start < numFrames; start += run)
        {
            const int n = juce::jmin (run, numFrames - start);
            float* f = frames + 2 * start;

            for (int i = 0; i < n; ++i)
            {
                inputs[i] = (f[2 * i] + f[2 * i + 1]) * gain;
                sums[i] = Pair::of (0.0f);
            }

            for (size_t j = 0; j < (size_t) numCombs; ++j)
                CombFilter::processPairRun (comb[0][j], comb[1][j], inputs, sums, n, dampPair, keepPair, fbPair);

            for (size_t j = 0; j < (size_t) numAllPasses; ++j)
                AllPassFilter::processPairRun (allPass[0][j], allPass[1][j], sums, n);

            for (int i = 0; i < n; ++i)
            {
                float& left = f[2 * i];
                float& right = f[2 * i + 1];
                const float outL = sums[i].left(), outR = sums[i].right();

                left  = outL * wet1 + outR * wet2 + left  * dry;
                right = outR * wet1 + outL * wet2 + right * dry;
            }
        }
    }

    //==============================================================================
    // Audio thread (or while stopped): the state as it stands, for checks and displays.
    int getCombSize (int channel, int index) const noexcept       { return comb[(size_t) channel][(size_t) index].size(); }
    int getAllPassSize (int channel, int index) const noexcept    { return allPass[(size_t) channel][(size_t) index].size(); }
    float getCombFeedback() const noexcept                        { return feedback.getCurrentValue(); }
    float getDamping() const noexcept                             { return damping.getCurrentValue(); }
    float getInputGain() const noexcept                           { return gain; }

    // Calls f(value) for every stored value of the filters' memories.
    template <typename Function>
    void forEachStateValue (Function&& f) const
    {
        for (auto& channel : comb)
            for (auto& c : channel)
                c.forEachStateValue (f);

        for (auto& channel : allPass)
            for (auto& a : channel)
                a.forEachStateValue (f);
    }

private:
    using Pair = CA::StereoPair<float>;

    // Adding and removing 0.1 rounds a value far below the signal's resolution to zero before
    // it can turn subnormal; this is what the algorithm has always done.
    static Pair undenormalised (Pair x) noexcept
    {
        const auto tenth = Pair::of (0.1f);
        return (x + tenth) - tenth;
    }

    // The storage both filter kinds run on: a circular line read and then written at one index.
    class CircularLine
    {
    public:
        // Allocates only when the size changes; always leaves the line silent.
        void setSize (int newSize)
        {
            if (newSize != size())
            {
                index = 0;
                buffer.assign ((size_t) newSize, 0.0f);
            }

            clear();
        }

        void clear() noexcept       { std::fill (buffer.begin(), buffer.end(), 0.0f); }
        int size() const noexcept   { return static_cast<int> (buffer.size()); }

        float read() const noexcept { return buffer[(size_t) index]; }

        void writeAndAdvance (float value) noexcept
        {
            buffer[(size_t) index] = value;

            if (++index >= size())
                index = 0;
        }

        template <typename Function>
        void forEachStateValue (Function& f) const
        {
            for (auto v : buffer)
                f (v);
        }

        // n steps of both lines of a pair, step (left, right, i) reading and writing the
        // values at frame i's position. The steps run in stretches that end where the run ends
        // or one line wraps, with the storage and indices on locals, so the steps inside a
        // stretch need no wrap check.
        template <typename Step>
        static void runPair (CircularLine& l, CircularLine& r, int n, Step&& step) noexcept
        {
            auto* lineL = l.buffer.data();
            auto* lineR = r.buffer.data();
            const int sizeL = l.size(), sizeR = r.size();
            int indexL = l.index, indexR = r.index;

            for (int i = 0; i < n;)
            {
                const int stretch = juce::jmin (n - i, sizeL - indexL, sizeR - indexR);
                auto* atL = lineL + indexL;
                auto* atR = lineR + indexR;

                for (int k = 0; k < stretch; ++k, ++i)
                    step (atL[k], atR[k], i);

                indexL = advanced (indexL, stretch, sizeL);
                indexR = advanced (indexR, stretch, sizeR);
            }

            l.index = indexL;
            r.index = indexR;
        }

    private:
        // An index after a stretch wraps as writeAndAdvance does step by step.
        static int advanced (int index, int steps, int size) noexcept
        {
            index += steps;
            return index >= size ? 0 : index;
        }

        std::vector<float> buffer;
        int index = 0;
    };

    class CombFilter
    {
    public:
        void setSize (int newSize)
        {
            line.setSize (newSize);
            last = 0;
        }

        void clear() noexcept
        {
            last = 0;
            line.clear();
        }

        int size() const noexcept   { return line.size(); }

        // Freeverb's comb step for both channels, with the arithmetic of each filter alone: takes
        // the value read from the lines, updates the damping memory and returns what to write.
        static Pair step (Pair output, Pair input, Pair& memory, Pair damp, Pair keep, Pair feedbackLevel) noexcept
        {
            memory = undenormalised ((output * keep) + (memory * damp));
            return undenormalised (input + (memory * feedbackLevel));
        }

        // One frame of the left and right filters at once.
        static Pair processPair (CombFilter& l, CombFilter& r, Pair input, Pair damp, Pair keep, Pair feedbackLevel) noexcept
        {
            const auto output = Pair::of (l.line.read(), r.line.read());
            auto memory = Pair::of (l.last, r.last);
            const auto temp = step (output, input, memory, damp, keep, feedbackLevel);

            l.last = memory.left();
            r.last = memory.right();
            l.line.writeAndAdvance (temp.left());
            r.line.writeAndAdvance (temp.right());
            return output;
        }

        // processPair for n frames of one input each, adding each output to its frame's sum.
        static void processPairRun (CombFilter& l, CombFilter& r, const float* inputs, Pair* sums, int n,
                                    Pair damp, Pair keep, Pair feedbackLevel) noexcept
        {
            auto memory = Pair::of (l.last, r.last);

            CircularLine::runPair (l.line, r.line, n, [&] (float& atL, float& atR, int i)
            {
                const auto output = Pair::of (atL, atR);
                const auto temp = step (output, Pair::of (inputs[i]), memory, damp, keep, feedbackLevel);

                atL = temp.left();
                atR = temp.right();
                sums[i] = sums[i] + output;
            });

            l.last = memory.left();
            r.last = memory.right();
        }

        template <typename Function>
        void forEachStateValue (Function& f) const
        {
            f (last);
            line.forEachStateValue (f);
        }

    private:
        CircularLine line;
        float last = 0;
    };

    class AllPassFilter
    {
    public:
        void setSize (int newSize)  { line.setSize (newSize); }
        void clear() noexcept       { line.clear(); }
        int size() const noexcept   { return line.size(); }

        // Freeverb's all-pass step for both channels: the value to write back to the lines.
        static Pair toWrite (Pair input, Pair bufferedValue) noexcept
        {
            return undenormalised (input + (bufferedValue * Pair::of (0.5f)));
        }

        static Pair processPair (AllPassFilter& l, AllPassFilter& r, Pair input) noexcept
        {
            const auto bufferedValue = Pair::of (l.line.read(), r.line.read());
            const auto temp = toWrite (input, bufferedValue);
            l.line.writeAndAdvance (temp.left());
            r.line.writeAndAdvance (temp.right());
            return bufferedValue - input;
        }

        // processPair for n frames, each frame's value replaced by the filter's output.
        static void processPairRun (AllPassFilter& l, AllPassFilter& r, Pair* values, int n) noexcept
        {
            CircularLine::runPair (l.line, r.line, n, [values] (float& atL, float& atR, int i)
            {
                const auto input = values[i];
                const auto bufferedValue = Pair::of (atL, atR);
                const auto temp = toWrite (input, bufferedValue);

                atL = temp.left();
                atR = temp.right();
                values[i] = bufferedValue - input;
            });
        }

        template <typename Function>
        void forEachStateValue (Function& f) const   { line.forEachStateValue (f); }

    private:
        CircularLine line;
    };

    // rate x tuning / 44100 in whole samples; at least 1 so a silly rate cannot leave a
    // filter without storage.
    static int scaledSize (int64_t rate, int tuning) noexcept
    {
        return static_cast<int> (juce::jmax<int64_t> (1, (rate * tuning) / static_cast<int64_t> (tuningRate)));
    }

    static float unit (float v) noexcept    { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; }

    static Parameters sanitised (const Parameters& p) noexcept
    {
        return { unit (p.roomSize), unit (p.damping), unit (p.wetLevel), unit (p.dryLevel), unit (p.width), unit (p.freezeMode) };
    }

    // Audio thread: turns a newly published set into ramp targets and the input gain.
    void takeParameters() noexcept
    {
        CA::SnapshotHandoff<float, 6>::Values v;
        int count = 0;

        if (! pendingParameters.takeIfNew (v, count))
            return;

        const Parameters p { v[0], v[1], v[2], v[3], v[4], v[5] };
        const float wetScaleFactor = 3.0f;
        const float dryScaleFactor = 2.0f;
        const float wet = p.wetLevel * wetScaleFactor;

        dryGain.setTargetValue (p.dryLevel * dryScaleFactor);
        wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
        wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));

        const bool frozen = p.freezeMode >= 0.5f;
        gain = frozen ? 0.0f : 0.015f;

        if (frozen)
        {
            damping.setTargetValue (0.0f);
            feedback.setTargetValue (1.0f);
        }
        else
        {
            damping.setTargetValue (p.damping * 0.4f);
            feedback.setTargetValue (p.roomSize * 0.28f + 0.7f);
        }
    }

    Parameters parameters;   // writer side, under writerLock
    float gain = 0.015f;
    std::array<std::array<CombFilter, numCombs>, numChannels> comb;
    std::array<std::array<AllPassFilter, numAllPasses>, numChannels> allPass;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    mutable juce::SpinLock writerLock;
    CA::SnapshotHandoff<float, 6> pendingParameters;
};
