#include "DemoPhrase.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
    // Small fixed generator so the phrase never depends on the standard library's engines.
    struct NoiseSource
    {
        uint32_t state = 0x2545F491u;

        float next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) ((double) state / 4294967295.0 * 2.0 - 1.0);
        }
    };

    // One plucked string: a delay line of one period with a lossy, slightly stiff averaging loop.
    void addPluck (juce::AudioBuffer<float>& out, double sampleRate, int startSample,
                   double frequency, float velocity, double sustainSeconds, NoiseSource& noise)
    {
        const auto period = sampleRate / frequency;
        const auto length = juce::jmax (2, (int) period);
        const auto fraction = (float) (period - length);   // all-pass tuning for the remainder
        const auto tuning = (1.0f - fraction) / (1.0f + fraction);

        std::vector<float> line ((size_t) length);

        // Excitation: a noise burst shaped by the pick position (1/7 of the string) and a
        // softened edge, so low strings thump and high strings ring.
        const auto pickTap = juce::jmax (1, length / 7);
        for (int i = 0; i < length; ++i)
            line[(size_t) i] = noise.next() * velocity;
        for (int i = length - 1; i >= pickTap; --i)
            line[(size_t) i] -= line[(size_t) (i - pickTap)];

        // Loop gain from the wanted decay time (-60 dB after sustainSeconds).
        const auto loopGain = (float) std::pow (0.001, 1.0 / (sustainSeconds * frequency));
        const auto totalSamples = juce::jmin (out.getNumSamples() - startSample,
                                              (int) (sampleRate * (sustainSeconds + 0.5)));

        float previous = 0.0f, allPassIn = 0.0f, allPassOut = 0.0f;
        int index = 0;
        auto* dest = out.getWritePointer (0);

        for (int n = 0; n < totalSamples; ++n)
        {
            const auto current = line[(size_t) index];
            const auto averaged = loopGain * (0.52f * current + 0.48f * previous);
            previous = current;

            const auto tuned = tuning * (averaged - allPassOut) + allPassIn;
            allPassIn = averaged;
            allPassOut = tuned;
            line[(size_t) index] = tuned;

            dest[startSample + n] += current;
            index = (index + 1) % length;
        }
    }

    struct Note
    {
        double time;       // seconds
        int midiNote;
        float velocity;
    };
}

juce::AudioBuffer<float> makeDemoPhrase (double sampleRate, double seconds)
{
    const auto numSamples = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> phrase (1, numSamples);
    phrase.clear();

    // Em7 - Cadd9 - G - Dsus4: arpeggios, then the same chords strummed.
    const int chords[4][6] = { { 40, 47, 50, 55, 59, 62 },
                               { 48, 52, 55, 62, 64, 67 },
                               { 43, 47, 50, 55, 59, 67 },
                               { 50, 57, 62, 67, 69, 74 } };
    std::vector<Note> notes;
    const double bar = seconds / 8.5;

    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < 6; ++s)
            notes.push_back ({ c * bar + s * bar / 6.0, chords[c][s], 0.55f + 0.07f * (float) (s % 3) });

    for (int c = 0; c < 4; ++c)
        for (int strum = 0; strum < 2; ++strum)
            for (int s = 0; s < 6; ++s)
            {
                const auto down = (strum % 2) == 0;
                const auto string = down ? s : 5 - s;
                notes.push_back ({ (4 + c) * bar + strum * bar / 2.0 + s * 0.012, chords[c][string],
                                   down ? 0.7f : 0.45f });
            }

    NoiseSource noise;

    for (const auto& note : notes)
    {
        const auto start = (int) (note.time * sampleRate);
        if (start >= numSamples)
            continue;
        const auto frequency = 440.0 * std::pow (2.0, (note.midiNote - 69) / 12.0);
        addPluck (phrase, sampleRate, start, frequency, note.velocity, 2.2 - (note.midiNote - 40) * 0.025, noise);
    }

    // The piezo's voice: thin lows, a forward 1-3 kHz quack, bright top. A filter set above
    // half the rate turns unstable, so at a low rate each stays below it; at 16 kHz and more
    // none is moved.
    const auto belowNyquist = [sampleRate] (float frequency) { return (float) juce::jmin ((double) frequency, 0.4 * sampleRate); };
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> lowCut (Coefficients::makeHighPass (sampleRate, belowNyquist (90.0f), 0.7f));
    juce::dsp::IIR::Filter<float> quack (Coefficients::makePeakFilter (sampleRate, belowNyquist (1900.0f), 0.9f, juce::Decibels::decibelsToGain (7.0f)));
    juce::dsp::IIR::Filter<float> air (Coefficients::makeHighShelf (sampleRate, belowNyquist (6000.0f), 0.7f, juce::Decibels::decibelsToGain (4.0f)));

    auto* data = phrase.getWritePointer (0);
    for (int n = 0; n < numSamples; ++n)
        data[n] = air.processSample (quack.processSample (lowCut.processSample (data[n])));

    // Fade the very end and normalise to -6 dBFS peak, like a well-set pickup preamp.
    const auto fade = juce::jmin (numSamples, (int) (0.05 * sampleRate));
    phrase.applyGainRamp (numSamples - fade, fade, 1.0f, 0.0f);
    if (const auto peak = phrase.getMagnitude (0, numSamples); peak > 0.0f)
        phrase.applyGain (juce::Decibels::decibelsToGain (-6.0f) / peak);

    return phrase;
}
