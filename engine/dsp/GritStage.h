#pragma once

#include "engine/dsp/DryWetMixerInterleave.h"
#include "engine/dsp/GritShaperLookup.h"
#include "engine/dsp/IirOversampler.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/VoicingFilters.h"

#include <array>
#include <memory>
#include <type_traits>

// Grit: harmonic saturation in parallel with the clean signal. A copy is high-passed, oversampled,
// shaped twice through the measured curve (y = -L(-L(x))), brought back to the base rate, voiced
// by fixed filters and mixed with the clean signal by the Grit amount (linear rule).
template <typename Sample = float, int Channels = 2>
class GritStage
{
public:
    using View = CA::InterleavedView<Sample, Channels>;

    // Voicing filters this stage runs, in order: 4 before the shaper, 5 to 8 after it.
    static constexpr int firstVoicingFilter = 4;
    static constexpr int numGritFilters = 5;

    static_assert (std::is_same_v<Sample, float>, "the Grit curve's table is single precision");

    void setRampSeconds (double seconds) noexcept    { gritMixer.setRampSeconds (seconds); }
    double getRampSeconds() const noexcept           { return gritMixer.getRampSeconds(); }

    // Any thread: the Grit amount, normalised 0..1.
    void setAmount (float normalised) noexcept
    {
        gritMixer.setMix (static_cast<Sample> (normalised > 0.0f ? juce::jmin (1.0f, normalised) : 0.0f));
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        const auto designs = designVoicingFilters (spec.sampleRate);

        for (int i = 0; i < numGritFilters; ++i)
        {
            const auto& d = designs[(size_t) (firstVoicingFilter + i)];
            voicingFilters[(size_t) i].setCoefficients (*d.coefficients);
            voicingKinds[(size_t) i] = d.kind;
        }

        auto replacement = std::make_unique<IirOversampler<Sample, Channels>> (
            IirOversampler<Sample, Channels>::factorForSampleRate (spec.sampleRate));
        replacement->prepare (spec);
        oversampler = std::move (replacement);

        gritScratch.allocate (static_cast<int> (spec.maximumBlockSize));
        gritMixer.prepare (spec);
        gritMixer.setMixingRule (CA::DryWetMixerInterleave<Sample, Channels>::linear);
        reset();
    }

    void reset() noexcept
    {
        for (auto& f : voicingFilters)
            f.reset();

        if (oversampler != nullptr)
            oversampler->reset();

        gritScratch.clear();
        gritMixer.reset();
    }

    int getOversamplingFactor() const noexcept    { return oversampler != nullptr ? oversampler->getFactor() : 0; }

    void process (View block) noexcept
    {
        const int capacity = gritScratch.capacityFrames();

        if (capacity <= 0 || oversampler == nullptr)
            return;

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
        for (auto& f : voicingFilters)
            for (auto v : f.getState())
                visit (v);

        if (oversampler != nullptr)
            oversampler->visitState (visit);
    }

private:
    void processChunk (View dry) noexcept
    {
        auto wet = gritScratch.view (dry.numFrames);
        std::copy (dry.data, dry.data + dry.numSamples(), wet.data);

        processVoicingFilter (voicingFilters[0], voicingKinds[0], wet);

        auto up = oversampler->processSamplesUp (wet);
        shaper.shapeTwiceNegated (up.data, up.numSamples());

        oversampler->processSamplesDown (wet);

        for (int i = 1; i < numGritFilters; ++i)
            processVoicingFilter (voicingFilters[(size_t) i], voicingKinds[(size_t) i], wet);

        gritMixer.mixWet (dry, wet);
    }

    // Clamps before the table, so that a NaN lands on -1 instead of becoming an index.
    GritShaperLookup shaper;
    std::array<InterleavedIirFilter<Sample, Channels>, numGritFilters> voicingFilters;
    std::array<VoicingFilterKind, numGritFilters> voicingKinds {};
    std::unique_ptr<IirOversampler<Sample, Channels>> oversampler;
    CA::InterleavedBuffer<Sample, Channels> gritScratch;
    CA::DryWetMixerInterleave<Sample, Channels> gritMixer;
};
