/*
 * Resolves the product's root folders from environment overrides, falling back to the platform's
 * usual places. documents and programFiles go through lookUp, where a set override wins even when
 * it cannot be used. applicationData and cache instead walk a chain of variables and skip any that
 * is unset or relative. A failed lookup yields the empty juce::File that isAvailable tests for.
 */
#include "platform/SystemFolders.h"

#include <functional>

namespace CA::SystemFolders
{
namespace
{
    juce::File fromEnvironment (const char* variable)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        // A relative or empty value gives the empty File, so "docs" and "" both count as no
        // folder.
        return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
    }

    bool isOverridden (const char* variable)
    {
        // A variable set to an empty string reads the same as an unset one, so it leaves the
        // standard folder in use.
        return juce::SystemStats::getEnvironmentVariable (variable, {}).isNotEmpty();
    }

    // An override that is set must be usable; a relative one is a failed lookup, not a hint
    // to fall back to the real folder.
    juce::File lookUp (const char* variable, const std::function<juce::File()>& standard)
    {
        if (isOverridden (variable))
            return fromEnvironment (variable);

        const auto folder = standard();
        // The documents lambda returns the empty File without HOME, and that passes through here
        // unchanged.
        return juce::File::isAbsolutePath (folder.getFullPathName()) ? folder : juce::File();
    }
}

juce::File documents()
{
    return lookUp ("CA_DOCUMENTS_DIR", []
    {
        if (juce::SystemStats::getEnvironmentVariable ("HOME", {}).isEmpty())
            return juce::File();

        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    });
}

juce::File programFiles()
{
    return lookUp ("CA_PROGRAM_FILES_DIR", [] { return juce::File ("/usr/local/share"); });
}

juce::File applicationData()
{
    // For example, CA_APPDATA_DIR=conf is relative, so the chain moves on to XDG_CONFIG_HOME.
    if (auto overridden = fromEnvironment ("CA_APPDATA_DIR"); overridden != juce::File())
        return overridden;

    if (auto xdg = fromEnvironment ("XDG_CONFIG_HOME"); xdg != juce::File())
        return xdg;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File cache()
{
    if (auto xdg = fromEnvironment ("XDG_CACHE_HOME"); xdg != juce::File())
        return xdg;

    if (juce::SystemStats::getEnvironmentVariable ("HOME", {}).isEmpty())
        return {};

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
}
}
