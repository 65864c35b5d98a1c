#pragma once

#include <juce_core/juce_core.h>

namespace CA::SystemFolders
{
    // The three per-user and per-machine roots the product keeps its files under. Each can be
    // moved by an environment variable, so tests and packaging never touch a real home.
    //   documents         CA_DOCUMENTS_DIR,     else the user's documents folder (XDG)
    //   program files     CA_PROGRAM_FILES_DIR, else /usr/local/share
    //   application data  CA_APPDATA_DIR,       else $XDG_CONFIG_HOME or ~/.config
    juce::File documents();
    juce::File programFiles();
    juce::File applicationData();

    inline constexpr const char* makerFolder = "Corvella Audio";
}
