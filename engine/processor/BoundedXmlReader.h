#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace CA
{
// The one reader of XML that comes from outside: preset files, a host's saved state, the settings
// file and the documents kept inside them. JUCE's reader calls itself once per nested element, so
// a deep enough document overflows the stack of whoever reads it. This one reads by JUCE's own
// rules (its leniencies included) with a stack of its own, bounded in depth and size, so a
// document within the bounds gives exactly the tree JUCE's reader gives, and no text from outside
// ever reaches a recursive reader.
class BoundedXmlReader
{
public:
    // Presets and states nest two elements deep, the settings file four.
    static constexpr int maxDepth = 64;
    // A preset, state or settings file is a few KB; the largest real document is a state that
    // keeps a user impulse response of 10 s at 192 kHz, about 10 MB.
    static constexpr juce::int64 maxBytes = 64 << 20;

    enum class Problem
    {
        none,
        notFound,        // no file there, or it cannot be opened
        notRegularFile,  // a folder, pipe or device
        tooLarge,        // more bytes than the bound
        tooDeep,         // an element nested deeper than maxDepth
        hasDoctype,      // none of our documents carries one; its entities could add markup
        notXml           // anything else JUCE's reader would not give a document for
    };

    struct Result
    {
        std::unique_ptr<juce::XmlElement> document;
        Problem problem = Problem::none;
    };

    static Result parse (const juce::String& text, juce::int64 byteLimit = maxBytes);

    // Reads a regular file of at most byteLimit bytes without waiting on it (a pipe is refused,
    // not waited on), in JUCE's way: UTF-8 with or without its mark, or UTF-16 with its mark.
    static Result parseFile (const juce::File& file, juce::int64 byteLimit = maxBytes);

    // The document, or null for any problem.
    static std::unique_ptr<juce::XmlElement> read (const juce::String& text)    { return parse (text).document; }
};
}
