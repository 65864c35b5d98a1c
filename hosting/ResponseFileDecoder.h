#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace CA
{
// Decodes the first channel of a FLAC or Ogg Vorbis file with the codec libraries themselves and
// puts every sample where the file places it. JUCE's readers cannot be trusted with a damaged or
// chained file: the FLAC reader packs the frames after a damaged one together, and the Ogg reader
// copies as many channels from each link as the first link has.
class ResponseFileDecoder
{
public:
    enum class Codec { flac, oggVorbis };

    // The first channel up to the end of the last frame that decodes, and no further than
    // `limit`; a FLAC frame that cannot be decoded is silence at its own place. False when the
    // file cannot be used as a whole: it does not open, or an Ogg stream has a hole (what follows
    // could not be placed), links that differ in channels or rate, or a link that does not come.
    static bool decodeFirstChannel (const juce::File& file, Codec codec, juce::int64 limit, std::vector<float>& firstChannel);

private:
    static bool decodeFlac (const juce::File& file, juce::int64 limit, std::vector<float>& firstChannel);
    static bool decodeOggVorbis (const juce::File& file, juce::int64 limit, std::vector<float>& firstChannel);
};
}
