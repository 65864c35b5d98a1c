/*
 * Turns guitar, microphone, pickup, grid cell and MID/SIDE choices into embedded resource names,
 * and fills the microphone section's grids from a lookup of those names. fill works in two passes:
 * the first stores every cell of every grid, the second decodes each grid, so no grid is decoded
 * before all its cells are in place.
 */
#include "engine/ImpulseResponseTable.h"

#include "engine/ImpulseResponseNames.h"
#include "engine/dsp/MicSection.h"

namespace ImpulseResponseTable
{
juce::String resourceName (int guitar, int mic, bool piezo, int row, int column, bool side)
{
    jassert (juce::isPositiveAndBelow (guitar, ImpulseResponseNames::numGuitars));
    jassert (juce::isPositiveAndBelow (mic, ImpulseResponseNames::numMics));

    // Row becomes X and column becomes Y: guitar 1, mic 2, piezo, row 2, column 1, SIDE gives
    // "GIBSON_L00_SM57_PZ_X2Y1_SIDE_wav".
    return juce::String (ImpulseResponseNames::guitarResourcePrefixes[(size_t) guitar])
         + "_" + ImpulseResponseNames::micResourceNames[(size_t) mic]
         + juce::String::formatted (piezo ? "_PZ_X%dY%d" : "_PK_X%dY%d", row, column)
         + (side ? "_SIDE_wav" : "_MID_wav");
}

void fill (MicSection& section, const ResourceLookup& lookup)
{
    struct Family
    {
        MicSection::GridFamily& grids;
        bool piezo;
        bool side;
    };

    // Also the decoding order of each guitar and microphone.
    const Family families[] { { section.pkMidGrids, false, false },
                              { section.pkSideGrids, false, true },
                              { section.pzMidGrids, true, false },
                              { section.pzSideGrids, true, true } };

    for (int g = 0; g < MicSection::numGuitars; ++g)
    {
        for (int m = 0; m < MicSection::numMics; ++m)
        {
            for (int x = 0; x < 3; ++x)
            {
                for (int y = 0; y < 3; ++y)
                {
                    for (const auto& family : families)
                    {
                        int numBytes = 0;
                        // An empty lookup function finds nothing, so every cell is left empty.
                        const auto* data = lookup ? lookup (resourceName (g, m, family.piezo, x, y, family.side).toRawUTF8(), numBytes)
                                                  : nullptr;

                        // A null pointer and a size of zero or less both become null and 0, the
                        // single form setCell gets for a missing response.
                        if (data == nullptr || numBytes <= 0)
                        {
                            data = nullptr;
                            numBytes = 0;
                        }

                        family.grids[(size_t) g][(size_t) m].setCell (x, y, data, numBytes);
                    }
                }
            }
        }
    }

    for (int g = 0; g < MicSection::numGuitars; ++g)
        for (int m = 0; m < MicSection::numMics; ++m)
            for (const auto& family : families)
                family.grids[(size_t) g][(size_t) m].decodeIrGrid();
}
}
