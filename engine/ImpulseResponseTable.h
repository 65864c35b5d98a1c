#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class MicSection;

// Resolves the embedded impulse responses by name into the microphone section's 72 grids.
namespace ImpulseResponseTable
{
    // The signature of the embedded-resource lookup: the resource's bytes and their count,
    // or null and 0 for a name it does not know.
    using ResourceLookup = std::function<const char* (const char* resourceName, int& dataSizeInBytes)>;

    // The resource name of one measured response, e.g. "MARTIN_0028EC_ADX51_PK_X0Y0_MID_wav".
    juce::String resourceName (int guitar, int mic, bool piezo, int row, int column, bool side);

    // Stores every response the lookup knows as a cell of its grid (unknown names leave their
    // cells empty, which play as a unit impulse), then decodes all grids, per guitar and
    // microphone in the order magnetic MID, magnetic SIDE, piezo MID, piezo SIDE.
    void fill (MicSection& section, const ResourceLookup& lookup);
}
