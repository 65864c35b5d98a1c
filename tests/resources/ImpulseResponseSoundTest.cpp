#include "resources/ResourceTestSupport.h"
#include "tools/resgen/GuitarBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

// Measurable properties of the generated impulse-response set: the bodies, positions,
// distances and the MID/SIDE captures must sound the way the model says they do.

using namespace ResourceTests;

namespace
{
    constexpr int soundHole = 1, bridgeSide = 2, closest = 0, farthest = 2;

    struct Measured
    {
        std::vector<float> samples;
        Spectrum spectrum;
        explicit Measured (const IrCell& c) : samples (decode (c)), spectrum (samples) {}
    };

    // Every response decoded and analysed once for the whole suite.
    const Measured& measure (const IrCell& cell)
    {
        static std::map<std::string, std::unique_ptr<Measured>> cache;
        auto& entry = cache[cell.name()];

        if (entry == nullptr)
            entry = std::make_unique<Measured> (cell);

        return *entry;
    }

    std::vector<IrCell> midCells()
    {
        std::vector<IrCell> cells;

        for (const auto& c : allCells())
            if (! c.side)
                cells.push_back (c);

        return cells;
    }

    int onsetSample (const std::vector<float>& x)
    {
        float peak = 0;

        for (auto s : x)
            peak = std::max (peak, std::abs (s));

        for (size_t n = 0; n < x.size(); ++n)
            if (std::abs (x[n]) >= 0.01f * peak)
                return (int) n;

        return -1;
    }
}

TEST (ImpulseResponseSound, AirResonancePeaksAtEachBodysFrequency)
{
    // At 2 and 11 inch the body dominates; at 20 inch the floor reflection may move the
    // peak by a few hertz, as it would in a measurement.
    for (int g = 0; g < ImpulseResponseNames::numGuitars; ++g)
        for (int m = 0; m < ImpulseResponseNames::numMics; ++m)
            for (bool piezo : { false, true })
                for (int y : { 0, 1 })
                {
                    const IrCell cell { g, m, piezo, soundHole, y, false };
                    const auto airHz = ResGen::guitarBodies[(size_t) g].airHz;
                    EXPECT_NEAR (measure (cell).spectrum.peakHz (80.0, 140.0), airHz, 2.0) << cell.name();
                }
}

TEST (ImpulseResponseSound, BodiesBreatheAtDistinctFrequencies)
{
    for (size_t a = 0; a < ResGen::guitarBodies.size(); ++a)
    {
        EXPECT_GE (ResGen::guitarBodies[a].airHz, 90.0);
        EXPECT_LE (ResGen::guitarBodies[a].airHz, 130.0);
        EXPECT_GE (ResGen::guitarBodies[a].topHz, 160.0);
        EXPECT_LE (ResGen::guitarBodies[a].topHz, 260.0);

        for (size_t b = a + 1; b < ResGen::guitarBodies.size(); ++b)
            EXPECT_GE (std::abs (ResGen::guitarBodies[a].airHz - ResGen::guitarBodies[b].airHz), 5.0);
    }
}

TEST (ImpulseResponseSound, SoundHoleHasMoreAirResonanceThanBridgeSide)
{
    for (const auto& c : midCells())
    {
        if (c.row != soundHole)
            continue;

        const auto airHz = ResGen::guitarBodies[(size_t) c.guitar].airHz;
        const auto hole = measure (c).spectrum.energy (airHz - 10, airHz + 10);
        const auto bridge = measure (c.at (bridgeSide, c.column)).spectrum.energy (airHz - 10, airHz + 10);
        EXPECT_GT (decibels (hole / bridge), 1.0) << c.name();
    }
}

TEST (ImpulseResponseSound, CloseMicrophoneHasMoreLowEndThanFarOne)
{
    // All three microphones are directional, so all show the proximity effect.
    for (const auto& c : midCells())
    {
        if (c.column != closest)
            continue;

        const auto& close = measure (c).spectrum;
        const auto& far = measure (c.at (c.row, farthest)).spectrum;
        EXPECT_GT (decibels (close.energy (20, 200) / far.energy (20, 200)), 1.0) << c.name();

        // At equal loudness the proximity effect shows most as a tilt of bass against presence.
        const auto tilt = [] (const Spectrum& s) { return decibels (s.energy (20, 200) / s.energy (1000, 5000)); };
        EXPECT_GT (tilt (close) - tilt (far), 6.0) << c.name();
    }
}

TEST (ImpulseResponseSound, SideIsQuieterThinnerAndDecorrelatedFromMid)
{
    for (const auto& c : midCells())
    {
        SCOPED_TRACE (c.name());
        const auto& mid = measure (c);
        const auto& side = measure (c.withSide (true));

        // Measured as heard: on plain pink noise the MID body resonances would swamp the SIDE.
        const auto drop = mid.spectrum.loudnessDb() - side.spectrum.loudnessDb();
        EXPECT_GE (drop, 10.0);
        EXPECT_LE (drop, 14.0);

        // Low end as a share of the whole: the figure-of-eight hears less of it.
        const auto lowShare = [] (const Spectrum& s) { return s.energy (20, 200) / s.energy (20, 20000); };
        EXPECT_LT (lowShare (side.spectrum), 0.8 * lowShare (mid.spectrum));

        double cross = 0, midEnergy = 0, sideEnergy = 0;

        for (size_t n = 0; n < std::min (mid.samples.size(), side.samples.size()); ++n)
        {
            cross += (double) mid.samples[n] * side.samples[n];
            midEnergy += (double) mid.samples[n] * mid.samples[n];
            sideEnergy += (double) side.samples[n] * side.samples[n];
        }

        EXPECT_LT (std::abs (cross) / std::sqrt (midEnergy * sideEnergy), 0.6);
    }
}

TEST (ImpulseResponseSound, MidKeepsThePickupsLevelWithinASmallSpread)
{
    // Blending from the pickup to the microphone must not change the level: every MID sits near
    // unity gain, and switching guitar, microphone or placement moves it by a few dB at most.
    std::vector<double> loudness;

    for (const auto& c : midCells())
    {
        loudness.push_back (measure (c).spectrum.loudnessDb());
        EXPECT_NEAR (loudness.back(), 0.0, 2.0) << c.name();
    }

    const auto [low, high] = std::minmax_element (loudness.begin(), loudness.end());
    EXPECT_LE (*high - *low, 3.0);
}

TEST (ImpulseResponseSound, EveryResponseStaysBelowFullScale)
{
    // A 24-bit file cannot hold more than full scale; a response pushed past it would be clipped,
    // which reads back as a peak right at 0 dBFS.
    for (const auto& c : allCells())
    {
        float peak = 0;

        for (auto s : measure (c).samples)
            peak = std::max (peak, std::abs (s));

        EXPECT_LT (juce::Decibels::gainToDecibels (peak), -0.1f) << c.name();
    }
}

TEST (ImpulseResponseSound, DirectSoundStartsOnTheSameSampleAcrossEachGrid)
{
    for (const auto& origin : allGridOrigins())
    {
        const auto first = onsetSample (measure (origin).samples);

        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ (onsetSample (measure (origin.at (x, y)).samples), first) << origin.at (x, y).name();
    }
}
