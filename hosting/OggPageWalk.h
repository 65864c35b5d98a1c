#pragma once

#include <juce_core/juce_core.h>

#include <ogg/ogg.h>

#include <functional>

namespace CA
{
// The pages of an Ogg file in order, found as libogg's sync finds them reading forward: a page
// begins with "OggS", is as long as its segment table says and matches its check sum; what lies
// between pages is passed over. libogg checks every candidate "OggS" against as many bytes as it
// claims, up to 65,307, however close the next one lies, so junk of fake page headers costs it
// hundreds of times its length. Here every byte examined outside a page counts, a failed
// candidate's claimed bytes included, and the walk stops once the count passes an allowance: it
// reads and checks no more than the file's pages, the allowance and one candidate.
class OggPageWalk
{
public:
    static constexpr int largestPageBytes = 27 + 255 + 255 * 255;

    // Calls `onPage` with each page until it answers false or the file ends. Answers the bytes
    // examined outside pages: those between and after them (a page cut short by the end of the
    // file is among them) and each failed candidate's claimed bytes; past `allowance`, no more
    // pages come.
    static juce::int64 walk (const juce::File& file, juce::int64 allowance, const std::function<bool (ogg_page&)>& onPage);
};
}
