#include "platform/SystemFolders.h"

namespace CA::SystemFolders
{
namespace
{
    juce::File fromEnvironment (const char* variable)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
    }
}

juce::File documents()
{
    if (auto overridden = fromEnvironment ("CA_DOCUMENTS_DIR"); overridden != juce::File())
        return overridden;

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File programFiles()
{
    if (auto overridden = fromEnvironment ("CA_PROGRAM_FILES_DIR"); overridden != juce::File())
        return overridden;

    return juce::File ("/usr/local/share");
}

juce::File applicationData()
{
    if (auto overridden = fromEnvironment ("CA_APPDATA_DIR"); overridden != juce::File())
        return overridden;

    if (auto xdg = fromEnvironment ("XDG_CONFIG_HOME"); xdg != juce::File())
        return xdg;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
}
