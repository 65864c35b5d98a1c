#pragma once

#include "engine/ImpulseResponseTable.h"
#include "engine/LutoraAudioProcessor.h"
#include "engine/dsp/IrGrid.h"
#include "support/TemporaryHome.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

// The finished product processor driven as a host drives it, plus the signals and the
// reference figures that the signal-chain tests compare it with.
namespace ChainTest
{
    constexpr double sampleRate = 44100.0;
    constexpr int maximumBlock = 512;
    const double pi = juce::MathConstants<double>::pi;

    struct Setting
    {
        const char* id;
        float plain;
    };

    using Settings = std::vector<Setting>;

    // Every stage out of the way: no microphone, no Grit, no compression, a flat DI equaliser
    // with both cuts at their "Off" ends, no modulation, delay or reverb, unity levels, centred.
    inline Settings neutral()
    {
        return { { "Blend", 0.0f }, { "Comp", 0.0f }, { "Grit", 0.0f },
                 { "DILow", 0.0f }, { "DIMid", 0.0f }, { "DITreble", 0.0f }, { "DIPresence", 0.0f }, { "DINotch", 0.0f },
                 { "DILowCut", 10.0f }, { "DIHighCut", 22000.0f },
                 { "ModPower", 0.0f }, { "DelayPower", 0.0f }, { "ReverbPower", 0.0f },
                 { "InLevel", 0.0f }, { "OutLevel", 0.0f }, { "pan", 0.0f } };
    }

    inline Settings with (Settings settings, const Settings& changes)
    {
        settings.insert (settings.end(), changes.begin(), changes.end());
        return settings;
    }

    // juce::dsp::Panner's sin3dB rule: sin of the quarter turn, boosted by sqrt 2 so that the
    // centre keeps unity gain.
    inline double panGain (double pan, int channel)
    {
        const auto v = 0.5 * (pan + 1.0);
        return std::sqrt (2.0) * std::sin (0.5 * pi * (channel == 0 ? 1.0 - v : v));
    }

    // Wide at 100 %: the whole side signal at the top of the side-gain table.
    inline double fullWidthSideGain()    { return std::pow (10.0, 9.34 / 20.0); }

    //==============================================================================
    class ChainRig
    {
    public:
        explicit ChainRig (const Settings& settings,
                           int maximumBlockSize = maximumBlock,
                           const juce::AudioChannelSet& in = juce::AudioChannelSet::stereo(),
                           const juce::AudioChannelSet& out = juce::AudioChannelSet::stereo(),
                           double hostRate = sampleRate)
            : maxBlock (maximumBlockSize), rate (hostRate)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            EXPECT_TRUE (processor.setBusesLayout (layout)) << in.getDescription() << " -> " << out.getDescription();

            for (const auto& s : settings)
                set (s.id, s.plain);

            processor.setRateAndBufferSizeDetails (rate, maxBlock);
            processor.prepareToPlay (rate, maxBlock);
            ready = waitForResponse();
        }

        void set (const juce::String& id, float plain)
        {
            auto* parameter = processor.valueTreeState.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }

        // True once the microphone response has loaded and its crossfade and every glide ended.
        bool isReady() const                    { return ready; }

        int numChannels() const                 { return juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()); }
        LutoraAudioProcessor& get()             { return processor; }

        // Runs the input through processBlock in host blocks (the prepared size by default);
        // the input holds numChannels() channels.
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int hostBlock = 0)
        {
            return runInPieces (input, { hostBlock > 0 ? hostBlock : maxBlock });
        }

        // The same, with host blocks of the given lengths in turn (repeated to the end).
        juce::AudioBuffer<float> runInPieces (const juce::AudioBuffer<float>& input, const std::vector<int>& lengths)
        {
            juce::AudioBuffer<float> output (input);
            juce::MidiBuffer midi;

            for (int start = 0, piece = 0; start < output.getNumSamples(); ++piece)
            {
                const auto length = juce::jmin (lengths[(size_t) piece % lengths.size()], output.getNumSamples() - start);
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
                processor.processBlock (block, midi);
                start += length;
            }

            return output;
        }

        void runSilence (int numSamples)
        {
            juce::AudioBuffer<float> silence (numChannels(), numSamples);
            silence.clear();
            run (silence);
        }

    private:
        bool waitForResponse()
        {
            auto& mic = processor.getSignalChain().getMicSection();

            for (int attempt = 0; attempt < 3000; ++attempt)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                runSilence (maxBlock);

                if (mic.getNumLoads() > 0 && mic.getCurrentIrLength() > 1)
                {
                    runSilence ((int) (0.3 * rate));
                    return true;
                }
            }

            return false;
        }

        TemporaryHome home;
        LutoraAudioProcessor processor;
        int maxBlock;
        double rate;
        bool ready = false;
    };

    //==============================================================================
    inline juce::AudioBuffer<float> silence (int channels, int numSamples)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        buffer.clear();
        return buffer;
    }

    inline juce::AudioBuffer<float> tone (int channels, int numSamples, double hz, double amplitude, int toneSamples = -1)
    {
        auto buffer = silence (channels, numSamples);
        const auto end = toneSamples < 0 ? numSamples : toneSamples;

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < end; ++i)
                buffer.setSample (c, i, (float) (amplitude * std::sin (2.0 * pi * hz * i / sampleRate)));

        return buffer;
    }

    inline juce::AudioBuffer<float> noise (int channels, int numSamples, float amplitude, unsigned seed = 7)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
        auto buffer = silence (channels, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = distribution (generator);
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, v);
        }

        return buffer;
    }

    // Amplitude and phase (relative to a sine starting at sample 0) of one frequency, over a
    // whole number of its periods starting at `start`.
    struct ToneFit
    {
        double amplitude, phase;
    };

    inline ToneFit fitTone (const juce::AudioBuffer<float>& buffer, int channel, double hz, int start, int length)
    {
        double s = 0.0, c = 0.0;
        const auto* x = buffer.getReadPointer (channel);

        for (int i = start; i < start + length; ++i)
        {
            const auto w = 2.0 * pi * hz * i / sampleRate;
            s += x[i] * std::sin (w);
            c += x[i] * std::cos (w);
        }

        return { 2.0 / length * std::sqrt (s * s + c * c), std::atan2 (c, s) };
    }

    inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        double sum = 0.0;
        for (int i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
        return std::sqrt (sum / length);
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }

    //==============================================================================
    // The MID and SIDE responses of the current microphone selection, interpolated by grids
    // of the test's own, filled straight from the embedded resources.
    struct MicResponses
    {
        std::vector<double> mid, side;
    };

    inline std::vector<double> interpolatedResponse (int guitar, int mic, bool piezo, bool side, float x, float y)
    {
        IrGrid grid;
        grid.init (44100.0);

        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                int size = 0;
                const auto name = ImpulseResponseTable::resourceName (guitar, mic, piezo, row, column, side);
                const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
                EXPECT_NE (data, nullptr) << name;
                grid.setCell (row, column, data, size);
            }

        grid.decodeIrGrid();
        const auto response = grid.interpolateIr (x, y);
        const auto* p = response.getReadPointer (0);
        return { p, p + response.getNumSamples() };
    }

    inline MicResponses selectedResponses (CA::PluginProcessor& p)
    {
        const auto guitar = p.getParameterChoiceIndex ("GtType"), mic = p.getParameterChoiceIndex ("MicType");
        const auto piezo = p.getParameterChoiceIndex ("InputMode") != 0;
        const auto x = p.getParameterNormalised ("MicPos"), y = p.getParameterNormalised ("MicDist");
        return { interpolatedResponse (guitar, mic, piezo, false, x, y), interpolatedResponse (guitar, mic, piezo, true, x, y) };
    }

    // The flat DI equaliser still holds its two cuts at their "Off" ends: a 10 Hz high-pass
    // and a 22 kHz low-pass, both Butterworth. Applied to a reference signal here.
    inline std::vector<double> throughOffCuts (std::vector<double> x)
    {
        using Coefficients = juce::dsp::IIR::Coefficients<double>;
        const auto q = std::sqrt (0.5);
        juce::dsp::IIR::Filter<double> highPass (Coefficients::makeHighPass (sampleRate, 10.0, q));
        juce::dsp::IIR::Filter<double> lowPass (Coefficients::makeLowPass (sampleRate, 22000.0, q));

        for (auto& v : x)
            v = lowPass.processSample (highPass.processSample (v));

        return x;
    }
}
