#pragma once

#include "BinaryData.h"
#include "engine/ImpulseResponseNames.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <string>
#include <vector>

// Names, decoding and spectra of the embedded impulse responses, as the resource tests use them.
namespace ResourceTests
{
    struct IrCell
    {
        int guitar, mic;
        bool piezo;
        int row, column;
        bool side;

        // Built the way the processor's table fill builds it.
        std::string name() const
        {
            return std::string (ImpulseResponseNames::guitarResourcePrefixes[(size_t) guitar]) + "_"
                 + ImpulseResponseNames::micResourceNames[(size_t) mic]
                 + juce::String::formatted (piezo ? "_PZ_X%dY%d" : "_PK_X%dY%d", row, column).toStdString()
                 + (side ? "_SIDE_wav" : "_MID_wav");
        }

        IrCell at (int newRow, int newColumn) const { auto c = *this; c.row = newRow; c.column = newColumn; return c; }
        IrCell withSide (bool s) const { auto c = *this; c.side = s; return c; }
    };

    // Every cell, guitar by microphone by row by column by pickup by MID/SIDE.
    inline std::vector<IrCell> allCells()
    {
        std::vector<IrCell> cells;

        for (int g = 0; g < ImpulseResponseNames::numGuitars; ++g)
            for (int m = 0; m < ImpulseResponseNames::numMics; ++m)
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 3; ++y)
                        for (bool piezo : { false, true })
                            for (bool side : { false, true })
                                cells.push_back ({ g, m, piezo, x, y, side });

        return cells;
    }

    // One grid per guitar, microphone, pickup and MID/SIDE: its cell (0, 0).
    inline std::vector<IrCell> allGridOrigins()
    {
        std::vector<IrCell> grids;

        for (const auto& c : allCells())
            if (c.row == 0 && c.column == 0)
                grids.push_back (c);

        return grids;
    }

    inline std::unique_ptr<juce::AudioFormatReader> openWav (const char* data, int size)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (
            wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
    }

    inline std::vector<float> decode (const IrCell& cell)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (cell.name().c_str(), size);

        if (data == nullptr)
            return {};

        auto reader = openWav (data, size);

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    // Power |H(f)|^2 of a response, zero-padded to 65536 points (0.67 Hz bins at 44.1 kHz).
    struct Spectrum
    {
        static constexpr int order = 16, size = 1 << order;
        static constexpr double sampleRate = 44100.0;
        std::vector<double> power;

        explicit Spectrum (const std::vector<float>& response)
        {
            std::vector<float> work (2 * size, 0.0f);
            std::copy (response.begin(), response.end(), work.begin());
            juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (work.data());
            power.resize (size / 2 + 1);

            for (size_t k = 0; k < power.size(); ++k)
                power[k] = (double) work[k] * (double) work[k];
        }

        static double binHz() { return sampleRate / size; }

        double energy (double fromHz, double toHz) const
        {
            double sum = 0;

            for (auto k = (size_t) std::ceil (fromHz / binHz()); k < power.size() && (double) k * binHz() <= toHz; ++k)
                sum += power[k];

            return sum;
        }

        double peakHz (double fromHz, double toHz) const
        {
            size_t best = 0;

            for (auto k = (size_t) std::ceil (fromHz / binHz()); k < power.size() && (double) k * binHz() <= toHz; ++k)
                if (best == 0 || power[k] > power[best])
                    best = k;

            return (double) best * binHz();
        }

        // RMS gain in dB for a guitar-like signal as heard: pink noise band-limited to 20 Hz..20 kHz,
        // A-weighted. Plain pink noise would let the lows decide, where a played pickup signal has
        // little of its loudness.
        double loudnessDb() const
        {
            double weighted = 0, weights = 0;

            for (auto k = (size_t) std::ceil (20.0 / binHz()); k < power.size() && (double) k * binHz() <= 20000.0; ++k)
            {
                const auto f = (double) k * binHz();
                const auto weight = aWeightingPower (f) / f;
                weighted += power[k] * weight;
                weights += weight;
            }

            return 10.0 * std::log10 (weighted / weights);
        }

        // The standard A-weighting curve as a power factor (its scale cancels in the ratio above).
        static double aWeightingPower (double hz)
        {
            const auto f2 = hz * hz;
            const auto ra = 12194.0 * 12194.0 * f2 * f2
                          / ((f2 + 20.6 * 20.6) * std::sqrt ((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
            return ra * ra;
        }
    };

    inline double decibels (double powerRatio) { return 10.0 * std::log10 (powerRatio); }
}
