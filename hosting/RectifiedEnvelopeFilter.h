#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace CA
{
// A stereo stage beside the cabinet section: each sample gets the slow envelope of its own
// rectified signal added, low-passed at 5 Hz and freed of DC by a 10 Hz high-pass.
class RectifiedEnvelopeFilter
{
public:
    static constexpr int numChannels = 2;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            stageA[(size_t) ch].reset();
            stageB[(size_t) ch].reset();
            // stageA passes the envelope as it is.
            stageA[(size_t) ch].coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 1.0f, 0.0f);
            stageB[(size_t) ch].coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderHighPass (sampleRate, 10.0f);
            stageC[(size_t) ch].coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (sampleRate, 5.0f);
        }

        reset();
    }

    void reset()
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            stageA[(size_t) ch].reset();
            stageB[(size_t) ch].reset();
            stageC[(size_t) ch].reset();
        }
    }

    float processSample (float x, int channel) noexcept
    {
        const auto c = (size_t) channel;
        return x + stageB[c].processSample (stageA[c].processSample (stageC[c].processSample (std::abs (x))));
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto& block = context.getOutputBlock();
        const auto channels = juce::jmin ((int) block.getNumChannels(), numChannels);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = block.getChannelPointer ((size_t) ch);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
                samples[i] = processSample (samples[i], ch);
        }
    }

    double sampleRate = 0.0;
    std::array<juce::dsp::IIR::Filter<float>, numChannels> stageA, stageB, stageC;
};
}
