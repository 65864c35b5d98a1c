#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace CA::PresetFile
{
    // Presets are state documents in files whose extension is exactly this.
    inline constexpr const char* extension = ".xml";

    // Writes a state document in the framework's default text form (XML declaration, lines
    // wrapped at 60 characters, CR LF). An existing file is replaced only once the new text is
    // complete, so a failed write never leaves half a preset behind.
    bool write (const juce::XmlElement& state, const juce::File& file);

    // The document of a preset file, or null when the file is missing, unreadable, not XML or
    // not a state document of `stateType` (tag compared ignoring case).
    std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& stateType);

    // The file a preset is saved as: its extension replaced by ".xml", or ".xml" appended.
    juce::File withPresetExtension (const juce::File& file);
}
