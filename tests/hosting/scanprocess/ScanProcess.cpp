#include "support/HostXErrorHandler.h"
#include "hosting/PluginListManager.h"

#include <unistd.h>

// Another host process on the same settings folder: it opens the list panel over the dead man's
// pedal given, scans the plug-in file given on a thread, and runs its message loop. The test that
// starts it ends it; should that test go first, it ends by itself after a minute.
// Usage: hosting_scan_process <pedal file> <plug-in file>
int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    installHostXErrorHandler();

    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::AudioPluginFormatManager formats;
        juce::KnownPluginList list;
        formats.addDefaultFormats();

        CA::PluginListManager panel (formats, list, juce::File (argv[1]), nullptr, 1);
        panel.scanFor (*formats.getFormat (0), { juce::String (argv[2]) });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60000);
    }

    // Its scan thread may still be inside the plug-in.
    ::_exit (0);
}
