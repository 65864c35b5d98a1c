#pragma once

#include <juce_core/juce_core.h>

namespace CA::SystemFolders
{
    // The three per-user and per-machine roots the product keeps its files under. Each can be
    // moved by an environment variable, so tests and packaging never touch a real home.
    //   documents         CA_DOCUMENTS_DIR,     else the user's documents folder (XDG)
    //   program files     CA_PROGRAM_FILES_DIR, else /usr/local/share
    //   application data  CA_APPDATA_DIR,       else $XDG_CONFIG_HOME or ~/.config
    // Documents and program files come back as an empty juce::File when the lookup fails (an
    // override that is not an absolute path, no home folder): callers must then leave their
    // files alone rather than build paths relative to the host's working folder.
    juce::File documents();
    juce::File programFiles();
    juce::File applicationData();

    // The user's cache: $XDG_CACHE_HOME, else ~/.cache; empty without a home.
    juce::File cache();

    // True when a lookup gave a usable root.
    inline bool isAvailable (const juce::File& root)    { return root != juce::File(); }

    inline constexpr const char* makerFolder = "Corvella Audio";
}
