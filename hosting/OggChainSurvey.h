#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace CA
{
// Reads an Ogg file's pages, before any decoder opens it, to tell what opening and reading it
// takes: on opening, libvorbisfile unpacks the headers of every link of a chain and keeps them
// until the file is closed, and each link read leaves its decoding tables behind, so a file of
// many tiny links takes memory far beyond its audio.
class OggChainSurvey
{
public:
    struct Result
    {
        int links = 0;                  // Vorbis streams that begin in the file
        juce::int64 frames = 0;         // as the links' last pages claim them, no more than the limit
        juce::int64 openedBytes = 0;    // kept by each reader that has the file open
        juce::int64 readBytes = 0;      // added by reading every link: their tables, one link's state
        juce::int64 largestCodebook = 0;   // codewords in the largest codebook of any link
        juce::int64 bytesOutsidePages = 0; // as OggPageWalk counts them, up to one candidate page past the allowance
        bool fits = false;              // as `fits` judged the whole count; false where a link holds several
                                        // streams or the bytes outside pages pass the allowance
    };

    // `fits` judges the count as it grows (the frames come first); the survey stops reading
    // headers once it answers false, so the survey itself stays within what it allows. Each of
    // its two walks through the pages stops once the bytes outside them pass
    // `bytesOutsidePagesAllowed`, so junk costs the survey no more than that and a page.
    static Result survey (const juce::File& file, juce::int64 frameLimit, juce::int64 bytesOutsidePagesAllowed,
                          const std::function<bool (const Result&)>& fits);
};
}
