#pragma once

#include <juce_core/juce_core.h>

namespace CA::Trash
{
    // The user's trash in the freedesktop layout: $XDG_DATA_HOME/Trash, else
    // ~/.local/share/Trash, holding files/ and info/. Empty when there is no home to put it in.
    juce::File homeTrash();

    // Moves a file or folder into the trash with its .trashinfo record (original path and
    // deletion time), so a file manager can put it back. Creates the trash when missing.
    // Returns false, with the file left where it was, when any step fails.
    bool moveToTrash (const juce::File& file);
}
