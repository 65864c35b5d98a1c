#include "hosting/OneModuleAtATimeFormat.h"

namespace CA
{
juce::CriticalSection& OneModuleAtATimeFormat::moduleLoadingLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void OneModuleAtATimeFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                                  const juce::String& fileOrIdentifier)
{
    const juce::ScopedLock sl (moduleLoadingLock());
    wrapped.findAllTypesForFile (results, fileOrIdentifier);
}
}
