/*
 * Exercises IrGrid, a three-by-three table of impulse responses read from WAV data and blended by
 * a placement (x, y) in [0, 1], where row is x × 2 and column is y × 2. Each grid goes through
 * init, an optional setMode, setCell for its cells and decodeIrGrid before interpolateIr returns a
 * one-channel fullLength buffer. The tests cover exact cells, bilinear and spline blending, and
 * clamping of outside placements. They also cover zero padding of short files and the unit impulse
 * used for empty, unreadable or undecoded cells.
 */
#include <gtest/gtest.h>

#include "dsp/ImpulseResponseWavs.h"
#include "engine/dsp/IrGrid.h"

#include <cmath>
#include <limits>

using namespace ImpulseResponseWavs;

namespace
{
    // A grid whose nine cells hold distinct responses; cell (row, column) has seed row*3+column.
    struct FilledGrid
    {
        // Every cell gets its own seed so no two match, and the expected floats are kept next to
        // the WAV bytes; only cell (1, 1) can be shortened, for the padding test.
        explicit FilledGrid (IrGrid::Mode mode = IrGrid::bilinear, int lengthOfCell11 = fullLength)
        {
            grid.init (measuredRate);
            grid.setMode (mode);

            for (int row = 0; row < 3; ++row)
            {
                for (int column = 0; column < 3; ++column)
                {
                    const auto length = (row == 1 && column == 1) ? lengthOfCell11 : fullLength;
                    const auto steps = responseSteps (row * 3 + column, length);
                    wavs[row][column] = makeWav (steps);
                    cells[row][column] = toFloats (steps);
                    grid.setCell (row, column, wavs[row][column].getData(), (int) wavs[row][column].getSize());
                }
            }

            // Decoding follows all nine setCell calls; interpolating before it gives the unit
            // impulse, as the last test shows.
            grid.decodeIrGrid();
        }

        IrGrid grid;
        juce::MemoryBlock wavs[3][3];
        std::vector<float> cells[3][3];
    };
}

TEST (IrGrid, CentreAndCornersGiveTheMeasuredCellsExactly)
{
    FilledGrid f;

    struct Case { float x, y; int row, column; };
    // Cells sit at multiples of 0.5, so x 1.0, y 0.0 is row 2, column 0, and each case must equal
    // that cell bit for bit.
    const Case cases[] { { 0.5f, 0.5f, 1, 1 }, { 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f, 2, 0 },
                         { 0.0f, 1.0f, 0, 2 }, { 1.0f, 1.0f, 2, 2 }, { 0.5f, 0.0f, 1, 0 } };

    for (const auto& c : cases)
    {
        const auto ir = f.grid.interpolateIr (c.x, c.y);
        ASSERT_EQ (ir.getNumChannels(), 1);
        ASSERT_EQ (ir.getNumSamples(), fullLength);
        EXPECT_EQ (samplesOf (ir), f.cells[c.row][c.column]) << "x " << c.x << " y " << c.y;
    }
}

TEST (IrGrid, BetweenCellsInterpolatesBilinearly)
{
    FilledGrid f;

    // x = 0.3 lies 60 % of the way from row 0 to row 1; y = 0.8 lies 60 % from column 1 to 2.
    const auto ir = samplesOf (f.grid.interpolateIr (0.3f, 0.8f));

    for (size_t k = 0; k < fullLength; ++k)
    {
        // Weights 0.4 and 0.6 first blend rows 0 and 1 within columns 1 and 2, then blend those
        // columns; the tolerance allows for float rounding.
        const auto nearValue = f.cells[0][1][k] * 0.4f + f.cells[1][1][k] * 0.6f;
        const auto farValue = f.cells[0][2][k] * 0.4f + f.cells[1][2][k] * 0.6f;
        ASSERT_NEAR (ir[k], nearValue * 0.4f + farValue * 0.6f, 1.0e-6f) << "sample " << k;
    }
}

TEST (IrGrid, PlacementsOutsideTheGridTakeTheNearestEdge)
{
    FilledGrid f;

    struct Case { float x, y, edgeX, edgeY; };
    // Each coordinate is clamped on its own: (-1, 2) becomes the corner (0, 1), and a NaN x
    // behaves as 0.
    const Case cases[] { { -0.5f, 0.2f, 0.0f, 0.2f }, { 1.7f, 0.2f, 1.0f, 0.2f },
                         { 0.3f, -3.0f, 0.3f, 0.0f }, { 0.3f, 9.0f, 0.3f, 1.0f },
                         { -1.0f, 2.0f, 0.0f, 1.0f },
                         { std::numeric_limits<float>::quiet_NaN(), 0.7f, 0.0f, 0.7f } };

    for (const auto& c : cases)
    {
        const auto outside = samplesOf (f.grid.interpolateIr (c.x, c.y));
        EXPECT_EQ (outside, samplesOf (f.grid.interpolateIr (c.edgeX, c.edgeY))) << "x " << c.x << " y " << c.y;
    }
}

TEST (IrGrid, ShortFileEndsInZeros)
{
    FilledGrid f (IrGrid::bilinear, shortLength);

    const auto ir = samplesOf (f.grid.interpolateIr (0.5f, 0.5f));
    ASSERT_EQ (ir.size(), (size_t) fullLength);
    EXPECT_EQ (ir[fullLength - 1], 0.0f);
    // Index 4094 is the file's last decoded sample and index 4095 the padding zero.
    EXPECT_NE (ir[shortLength - 1], 0.0f);   // the file's own last sample survives
    EXPECT_EQ (ir, f.cells[1][1]);
}

TEST (IrGrid, EmptyOrUnreadableCellPlaysAsUnitImpulse)
{
    const auto valid = makeWav (responseSteps (3));
    const std::string text = "this is not audio, just some words standing where a file should be";
    // The fixed seed gives the same random bytes on every run.
    std::vector<char> noise (13024);
    juce::Random random (1234);
    for (auto& b : noise)
        b = (char) random.nextInt (256);

    struct Case { const char* what; const void* data; int size; };
    const Case cases[] {
        { "no data", nullptr, 0 },
        { "null data with a size", nullptr, 100 },
        { "data with size 0", valid.getData(), 0 },
        { "text", text.data(), (int) text.size() },
        { "noise", noise.data(), (int) noise.size() },
        { "WAV cut inside its header", valid.getData(), 20 },
    };

    for (const auto& c : cases)
    {
        IrGrid grid;
        grid.init (measuredRate);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                grid.setCell (row, column, valid.getData(), (int) valid.getSize());

        // Only the centre is replaced, so the corner check shows that one bad cell leaves the
        // other cells intact.
        grid.setCell (1, 1, c.data, c.size);
        grid.decodeIrGrid();

        EXPECT_EQ (samplesOf (grid.interpolateIr (0.5f, 0.5f)), unitImpulse()) << c.what;
        EXPECT_EQ (samplesOf (grid.interpolateIr (0.0f, 0.0f)), toFloats (responseSteps (3))) << c.what;
    }
}

TEST (IrGrid, SplineModeFollowsTheNaturalSplineAlongPosition)
{
    FilledGrid f (IrGrid::splineAlongX);

    // Natural spline through (0, a), (0.5, b), (1, c) at x = 0.25:
    // (a + b) / 2 - 3 (a - 2b + c) / 32. Distance 0 keeps column 0.
    const auto ir = samplesOf (f.grid.interpolateIr (0.25f, 0.0f));

    for (size_t k = 0; k < fullLength; ++k)
    {
        const auto a = f.cells[0][0][k], b = f.cells[1][0][k], c = f.cells[2][0][k];
        ASSERT_NEAR (ir[k], (a + b) * 0.5f - 3.0f * (a - 2.0f * b + c) / 32.0f, 1.0e-6f) << "sample " << k;
    }

    // The spline passes through its knots, so the centre still returns cell (1, 1).
    const auto centre = samplesOf (f.grid.interpolateIr (0.5f, 0.5f));
    for (size_t k = 0; k < fullLength; ++k)
        ASSERT_NEAR (centre[k], f.cells[1][1][k], 1.0e-6f) << "sample " << k;
}

TEST (IrGrid, UndecodedGridPlaysAsUnitImpulse)
{
    IrGrid grid;
    grid.init (measuredRate);
    EXPECT_EQ (samplesOf (grid.interpolateIr (0.4f, 0.6f)), unitImpulse());
}
