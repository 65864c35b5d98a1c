/*
 * Checks how ImpulseResponseTable turns a guitar, mic, pickup, grid placement and mid/side choice
 * into a resource name. It also checks how fill asks a lookup with the getNamedResource calling
 * convention for every such name and decodes each WAV it gets into one IrGrid cell of a
 * MicSection. Data that is found fills exactly one cell of one family. Missing or empty data
 * leaves that cell a unit impulse.
 */
#include <gtest/gtest.h>

#include "dsp/ImpulseResponseWavs.h"
#include "engine/ImpulseResponseTable.h"
#include "engine/dsp/MicSection.h"

#include <set>

using namespace ImpulseResponseWavs;

TEST (ImpulseResponseTable, ResourceNamesFollowTheEmbeddedNaming)
{
    // Each name joins the guitar and mic tags, PZ for piezo or PK otherwise, X from the row and Y
    // from the column, then MID or SIDE and a _wav suffix.
    struct Case { int guitar, mic; bool piezo; int row, column; bool side; const char* expected; };
    const Case cases[] {
        { 0, 0, false, 0, 0, false, "MARTIN_0028EC_ADX51_PK_X0Y0_MID_wav" },
        { 4, 0, false, 0, 2, false, "AYERS_DSR_ADX51_PK_X0Y2_MID_wav" },
        { 5, 2, true, 2, 1, true, "TAYLOR_814CEDLX_SM57_PZ_X2Y1_SIDE_wav" },
        { 1, 1, true, 1, 0, false, "GIBSON_L00_M201_PZ_X1Y0_MID_wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ImpulseResponseTable::resourceName (c.guitar, c.mic, c.piezo, c.row, c.column, c.side), c.expected);
}

TEST (ImpulseResponseTable, KnownNamesFillTheirCellsAndUnknownNamesStayEmpty)
{
    // Four names the table asks for, one holding an empty block, plus one it never asks for; the
    // shortLength file should come back zero-padded to the full length.
    ResourceStore store;
    store.resources["GIBSON_L00_M201_PZ_X2Y1_SIDE_wav"] = makeWav (responseSteps (1));
    store.resources["MARTIN_0028EC_ADX51_PK_X0Y0_MID_wav"] = makeWav (responseSteps (2, shortLength));
    store.resources["TAYLOR_814CEDLX_SM57_PK_X1Y1_SIDE_wav"] = makeWav (responseSteps (3));
    store.resources["AYERS_DSR_ADX51_PZ_X0Y2_MID_wav"] = juce::MemoryBlock();   // known but empty
    store.resources["Background_png"] = makeWav (responseSteps (4));            // never asked for

    std::vector<std::string> asked;
    MicSection section (measuredRate);
    // The lambda records each requested name before delegating, so the test can count the lookups
    // and spot repeats.
    ImpulseResponseTable::fill (section, [&] (const char* name, int& size)
    {
        asked.emplace_back (name);
        return store.lookup (name, size);
    });

    // Every one of the 648 names, each asked once.
    EXPECT_EQ (asked.size(), 648u);
    // 648 is four families of nine-cell grids, so 18 guitar-and-mic grids per family; a repeated
    // name would shrink the set below the list.
    EXPECT_EQ (std::set<std::string> (asked.begin(), asked.end()).size(), 648u);

    // Row r is x = r / 2, column c is y = c / 2.
    struct Cell { IrGrid& grid; float x, y; std::vector<float> expected; };
    // Grids are indexed by guitar then mic, so X2Y1 of guitar 1, mic 1 is pzSideGrids[1][1] at x
    // 1.0, y 0.5; the unit-impulse rows show a resource fills no other family, cell or mic.
    const Cell cells[] {
        { section.pzSideGrids[1][1], 1.0f, 0.5f, toFloats (responseSteps (1)) },
        { section.pkMidGrids[0][0], 0.0f, 0.0f, toFloats (responseSteps (2, shortLength)) },
        { section.pkSideGrids[5][2], 0.5f, 0.5f, toFloats (responseSteps (3)) },
        // Same placement in the neighbouring families, another placement, an empty resource.
        { section.pzMidGrids[1][1], 1.0f, 0.5f, unitImpulse() },
        { section.pkSideGrids[1][1], 1.0f, 0.5f, unitImpulse() },
        { section.pzSideGrids[1][1], 0.0f, 0.0f, unitImpulse() },
        { section.pzSideGrids[1][0], 1.0f, 0.5f, unitImpulse() },
        { section.pzMidGrids[4][0], 0.0f, 1.0f, unitImpulse() },
    };

    for (size_t i = 0; i < std::size (cells); ++i)
        EXPECT_EQ (samplesOf (cells[i].grid.interpolateIr (cells[i].x, cells[i].y)), cells[i].expected) << "case " << i;
}

TEST (ImpulseResponseTable, LookupKnowingNothingLeavesEveryGridAUnitImpulse)
{
    MicSection section (measuredRate);
    // Every lookup reports null with size 0, and the grids are probed off-cell at (0.3, 0.7), so
    // blending between empty cells must still give a unit impulse.
    ImpulseResponseTable::fill (section, [] (const char*, int& size) -> const char* { size = 0; return nullptr; });

    for (auto* family : { &section.pkMidGrids, &section.pzMidGrids, &section.pkSideGrids, &section.pzSideGrids })
        for (auto& guitar : *family)
            for (auto& grid : guitar)
                ASSERT_EQ (samplesOf (grid.interpolateIr (0.3f, 0.7f)), unitImpulse());
}
