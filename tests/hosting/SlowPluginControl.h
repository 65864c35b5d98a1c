#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace HostingTest
{
    // The folder through which a test steers the slow test plug-in's factory, named to it in
    // LUTORA_SLOW_PLUGIN_CONTROL for the control's lifetime: "delay" holds the milliseconds the
    // factory takes, "entry delay" those the module's entry point takes before it, "hold" keeps
    // either from returning while the file exists. Each leaves "entered" as it starts and
    // "returned" as it returns.
    class SlowPluginControl
    {
    public:
        explicit SlowPluginControl (juce::File folderToUse) : folder (std::move (folderToUse))
        {
            folder.createDirectory();
            ::setenv ("LUTORA_SLOW_PLUGIN_CONTROL", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~SlowPluginControl()
        {
            release();
            ::unsetenv ("LUTORA_SLOW_PLUGIN_CONTROL");
        }

        void takeMilliseconds (int milliseconds)   { folder.getChildFile ("delay").replaceWithText (juce::String (milliseconds)); }
        void takeMillisecondsInTheEntryPoint (int milliseconds) { folder.getChildFile ("entry delay").replaceWithText (juce::String (milliseconds)); }
        void hold()                                 { folder.getChildFile ("hold").create(); }
        void release()                              { folder.getChildFile ("hold").deleteFile(); }

        bool entered() const                        { return folder.getChildFile ("entered").exists(); }
        bool returned() const                       { return folder.getChildFile ("returned").exists(); }

        // The next start of the factory begins afresh: no delay, no hold, no marks.
        void reset()
        {
            for (auto* name : { "delay", "entry delay", "hold", "entered", "returned" })
                folder.getChildFile (name).deleteFile();
        }

        SlowPluginControl (const SlowPluginControl&) = delete;
        SlowPluginControl& operator= (const SlowPluginControl&) = delete;

    private:
        juce::File folder;
    };
}
