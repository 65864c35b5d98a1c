#include "support/TemporaryHome.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
    // XDG_DATA_HOME keeps the trash of deleted presets inside the temporary home as well.
    constexpr const char* variables[] { "CA_APPDATA_DIR", "CA_DOCUMENTS_DIR", "CA_PROGRAM_FILES_DIR", "XDG_DATA_HOME" };
}

TemporaryHome::TemporaryHome()
    // The process id keeps test programs that CTest runs side by side out of each other's
    // folders: a shared one would be deleted under the other program's feet.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("lutora-home-" + juce::String ((int) ::getpid()), "", false))
{
    folder.createDirectory();

    const juce::File roots[] { applicationData(), documents(), programFiles(), dataHome() };

    for (size_t i = 0; i < std::size (variables); ++i)
    {
        const auto* previous = std::getenv (variables[i]);
        saved.add ({ variables[i], previous != nullptr, previous != nullptr ? juce::String (previous) : juce::String() });

        roots[i].createDirectory();
        ::setenv (variables[i], roots[i].getFullPathName().toRawUTF8(), 1);
    }
}

TemporaryHome::~TemporaryHome()
{
    for (auto& variable : saved)
    {
        if (variable.wasSet)
            ::setenv (variable.name, variable.value.toRawUTF8(), 1);
        else
            ::unsetenv (variable.name);
    }

    folder.deleteRecursively();
}

juce::File TemporaryHome::settingsFile() const
{
    return applicationData().getChildFile ("Corvella Audio").getChildFile ("Lutora.settings");
}
