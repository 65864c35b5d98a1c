#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
class PluginHostEditor;

// The desktop window of the plug-in list. Its owner decides what it shows.
class PluginListWindow : public juce::DocumentWindow
{
public:
    explicit PluginListWindow (PluginHostEditor& owner);
    ~PluginListWindow() override;

    void closeButtonPressed() override;

private:
    PluginHostEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginListWindow)
};
}
