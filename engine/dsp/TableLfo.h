#pragma once

#include <juce_dsp/juce_dsp.h>

// A table-read oscillator, sample for sample as juce::dsp::Oscillator::processSample with a
// lookup table, that can also run its phase on without reading the table: a stage whose output
// does not use the wave this block stays in step for when it does.
template <typename Sample = float>
class TableLfo
{
public:
    template <typename Function>
    void initialise (Function&& wave, size_t tablePoints)
    {
        table.initialise (std::forward<Function> (wave), -juce::MathConstants<Sample>::pi,
                          juce::MathConstants<Sample>::pi, tablePoints);
    }

    void setFrequency (Sample hz, bool force = false) noexcept
    {
        if (force)
            frequency.setCurrentAndTargetValue (hz);
        else
            frequency.setTargetValue (hz);
    }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = static_cast<Sample> (spec.sampleRate);
        reset();
    }

    void reset() noexcept
    {
        phase.reset();

        if (sampleRate > 0)
            frequency.reset (sampleRate, 0.05);
    }

    Sample processSample() noexcept
    {
        return Sample() + table (advance() - juce::MathConstants<Sample>::pi);
    }

    void skip (int numSamples) noexcept
    {
        if (frequency.isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
                advance();

            return;
        }

        // A settled frequency gives the same increment every sample: work it out once.
        const auto increment = incrementFor (frequency.getTargetValue());

        for (int i = 0; i < numSamples; ++i)
            phase.advance (increment);
    }

private:
    Sample incrementFor (Sample hz) const noexcept   { return juce::MathConstants<Sample>::twoPi * hz / sampleRate; }

    Sample advance() noexcept                         { return phase.advance (incrementFor (frequency.getNextValue())); }

    juce::dsp::LookupTableTransform<Sample> table;
    juce::dsp::Phase<Sample> phase;
    juce::SmoothedValue<Sample> frequency;
    Sample sampleRate = 0;
};
