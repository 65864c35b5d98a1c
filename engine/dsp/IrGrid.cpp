/*
 * Decodes a grid of embedded impulse responses and blends a response for any placement from them.
 * init fixes the 3 x 3 shape and length and empties the cells, and setCell records byte pointers.
 * decodeIrGrid decodes each cell, using a unit impulse when a cell fails, and lays the results out
 * as per-sample tables or per-column splines, depending on the mode. interpolateIr then fills the
 * shared output buffer from whichever layout exists. The order is init, setCell, decodeIrGrid,
 * then interpolateIr; without the decode, interpolateIr returns a unit impulse.
 */
#include "engine/dsp/IrGrid.h"

namespace
{
    // Clamps to [0, 1]; a NaN placement counts as 0 rather than indexing out of the grid.
    float clampUnit (float v) noexcept
    {
        // For example, 1.7 becomes 1 and -0.2 becomes 0.
        return v > 0.0f ? juce::jmin (1.0f, v) : 0.0f;
    }
}

void IrGrid::init (double irSampleRateToUse)
{
    irSampleRate = irSampleRateToUse;
    irLength = 4096;
    mode = bilinear;
    rows = 3;
    columns = 3;

    // Clearing first keeps a repeated init from registering the basic formats a second time.
    formatManager.clearFormats();
    formatManager.registerBasicFormats();

    // Any bytes set before this init are forgotten, and every cell starts empty.
    cells.assign (static_cast<size_t> (rows * columns), Cell {});
}

void IrGrid::setCell (int row, int column, const void* data, int numBytes)
{
    if (! juce::isPositiveAndBelow (row, rows) || ! juce::isPositiveAndBelow (column, columns)
        || cells.size() != static_cast<size_t> (rows * columns))
    {
        jassertfalse;   // outside the grid, or before init
        return;
    }

    // Cells are stored row-major: row 1, column 2 of a 3-column grid lands at index 1 x 3 + 2 = 5.
    cells[static_cast<size_t> (row * columns + column)] = { data, numBytes };
}

juce::AudioBuffer<float> IrGrid::decodeCell (const Cell& cell)
{
    if (cell.data != nullptr && cell.numBytes > 0)
    {
        // The stream is told not to keep its own copy, so the cell's bytes must stay valid while
        // the reader exists.
        std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (
            std::make_unique<juce::MemoryInputStream> (cell.data, static_cast<size_t> (cell.numBytes), false)));

        if (reader != nullptr && reader->numChannels > 0)
        {
            // Only channel 0 is ever used, so only channel 0 is read: a damaged header that
            // claims thousands of channels costs nothing.
            juce::AudioBuffer<float> buffer (1, irLength);
            buffer.clear();

            // A longer file is cut to irLength, and a shorter one keeps the zeros from clear(): a
            // 3000-sample file leaves samples 3000 to 4095 at 0.
            const auto toRead = static_cast<int> (juce::jmin (static_cast<juce::int64> (irLength), reader->lengthInSamples));

            if (toRead > 0)
                reader->read (buffer.getArrayOfWritePointers(), 1, 0, toRead);

            return buffer;
        }
    }

    // No data, or nothing that reads as audio: pass the signal through unchanged.
    juce::AudioBuffer<float> impulse (1, irLength);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    return impulse;
}

void IrGrid::decodeIrGrid()
{
    // Before init the cell list is empty, so it is refilled with empty cells, each of which then
    // decodes to an impulse.
    if (cells.size() != static_cast<size_t> (rows * columns))
        cells.assign (static_cast<size_t> (rows * columns), Cell {});

    std::vector<juce::AudioBuffer<float>> decoded;
    decoded.reserve (cells.size());

    for (const auto& cell : cells)
        decoded.push_back (decodeCell (cell));

    const auto& cellAt = [&] (int row, int column) -> const float*
    {
        return decoded[static_cast<size_t> (row * columns + column)].getReadPointer (0);
    };

    splines.clear();
    sampleTables.clear();

    if (mode == splineAlongX)
    {
        // Each column gets one spline per sample across its rows, with rows placed at i / (rows -
        // 1), which gives 0, 0.5 and 1 for three rows.
        splines.assign (static_cast<size_t> (columns), std::vector<CubicSpline> (static_cast<size_t> (irLength)));
        std::vector<CubicSpline::Point> points (static_cast<size_t> (rows));

        for (int j = 0; j < columns; ++j)
        {
            for (int k = 0; k < irLength; ++k)
            {
                for (int i = 0; i < rows; ++i)
                    points[(size_t) i] = { static_cast<float> (i) / static_cast<float> (rows - 1), cellAt (i, j)[k] };

                splines[(size_t) j][(size_t) k].build (points);
            }
        }
    }
    else
    {
        // Sample k, column j, row i sits at (k x columns + j) x rows + i; for example, k = 1, j =
        // 2, i = 0 gives 15.
        sampleTables.resize (static_cast<size_t> (irLength * columns * rows));
        auto* table = sampleTables.data();

        for (int k = 0; k < irLength; ++k)
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    *table++ = cellAt (i, j)[k];
    }

    // Sizing the output here is what lets interpolateIr accept the decoded tables.
    output.setSize (1, irLength);
    output.clear();
}

void IrGrid::interpolateBilinear (float x, float y) noexcept
{
    // y selects columns and x selects rows. With y = 0.75: py = 1.5, j = 1, j1 = 2, fy = 0.5; with
    // y = 1, j and j1 are both 2 and fy = 0.
    const auto py = static_cast<float> (columns - 1) * clampUnit (y);
    const auto j = static_cast<int> (py);
    const auto j1 = juce::jmin (columns - 1, j + 1);
    const auto fy = py - static_cast<float> (j);

    const auto px = static_cast<float> (rows - 1) * clampUnit (x);
    const auto i = static_cast<int> (px);
    const auto i1 = juce::jmin (rows - 1, i + 1);
    const auto fx = px - static_cast<float> (i);

    const auto stride = static_cast<size_t> (columns * rows);
    const auto* t = sampleTables.data();
    auto* out = output.getWritePointer (0);

    // Each step moves t over one sample's columns x rows values, so nearRow and farRow address
    // columns j and j1 within that sample.
    for (int k = 0; k < irLength; ++k, t += stride)
    {
        const auto* nearRow = t + j * rows;
        const auto* farRow = t + j1 * rows;
        const auto nearValue = nearRow[i] + (nearRow[i1] - nearRow[i]) * fx;
        const auto farValue = farRow[i] + (farRow[i1] - farRow[i]) * fx;
        out[k] = nearValue + (farValue - nearValue) * fy;
    }
}

void IrGrid::interpolateSpline (float x, float y) noexcept
{
    const auto py = static_cast<float> (columns - 1) * clampUnit (y);
    const auto j = static_cast<int> (py);
    const auto j1 = juce::jmin (columns - 1, j + 1);
    const auto fy = py - static_cast<float> (j);

    auto* out = output.getWritePointer (0);

    for (int k = 0; k < irLength; ++k)
    {
        // The x blend comes from each column's spline, and the y blend is linear between the two
        // neighbouring columns.
        const auto e = splines[(size_t) j][(size_t) k].evaluate (x);
        const auto f = splines[(size_t) j1][(size_t) k].evaluate (x);
        out[k] = e + (f - e) * fy;
    }
}

juce::AudioBuffer<float> IrGrid::interpolateIr (float x, float y)
{
    // Only one of the two layouts is built per decode, so these checks tell which mode the last
    // decodeIrGrid used, whatever setMode has chosen since.
    const auto decodedBilinear = sampleTables.size() == static_cast<size_t> (irLength * columns * rows);
    const auto decodedSpline = splines.size() == static_cast<size_t> (columns);

    if (output.getNumSamples() != irLength || ! (decodedBilinear || decodedSpline))
    {
        // Not decoded yet: behave like a grid of empty cells.
        output.setSize (1, irLength);
        output.clear();
        output.setSample (0, 0, 1.0f);
        return output;
    }

    if (decodedSpline)
        interpolateSpline (x, y);
    else
        interpolateBilinear (x, y);

    // Returning the member by value gives the caller a copy, which the next call does not touch.
    return output;
}
