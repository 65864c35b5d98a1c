#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace CA::PresetFile
{
    // Presets are state documents in files whose extension is exactly this.
    inline constexpr const char* extension = ".xml";

    // Writes a state document in the framework's default text form (XML declaration, lines
    // wrapped at 60 characters, CR LF). The text goes to a temporary file of its own, beside the
    // file it replaces; every write and the final size are checked, and only then does it take
    // the old file's place and the folder is synced: any failure leaves the old file as it was.
    // Saves may run at once, also into one folder. A link is followed, so the file it leads to
    // is written and the link stays; in a sticky folder that everyone may write, only a link of
    // the saving user or of the folder's owner is, wherever it is on the way: to the file or to
    // a folder. A device, FIFO or socket is refused. A replaced file keeps its mode, exactly its
    // extended attributes and access list, and its owner and group: where the new file cannot be
    // given them, or cannot be made in the folder, the old one is rewritten in place once the
    // text is synced to a copy (beside it, else in the user's cache), and only while the name
    // still leads to it. A file the saving user may not write (for the superuser: whose owner
    // may not write) is read-only and refused, as is one the folder or the file itself does not
    // let this user replace. A failure's message says why, in a sentence.
    juce::Result write (const juce::XmlElement& state, const juce::File& file);

    // The document of a preset file, or null when the file is missing, unreadable, not XML, not
    // within BoundedXmlReader's bounds or not a state document of `stateType` (tag compared
    // ignoring case).
    std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& stateType);

    // The file a preset is saved as: ".xml" appended unless the name already ends in exactly
    // ".xml", so a dot inside a name ("Mr. Blue") stays part of it.
    juce::File withPresetExtension (const juce::File& file);
}
