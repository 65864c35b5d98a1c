#pragma once

#include "ui/editor/PluginEditor.h"

namespace CA
{
class PluginHostProcessor;
class PluginListWindow;

// The editor of a plug-in host: opens, finds and closes one window per hosted plug-in and the
// window of the plug-in list, and shows hosting errors in its overlay.
class PluginHostEditor : public PluginEditor
{
public:
    explicit PluginHostEditor (PluginHostProcessor& hostProcessor);
    ~PluginHostEditor() override;

    virtual void showPluginError (const juce::String& text);
    // Tells the user a plug-in waits for a scan; the note goes once the plug-in's turn comes.
    void showPluginWaiting (const juce::String& text);
    void endPluginWaiting();

    void addPluginsToMenu (juce::PopupMenu& menu) const;

    juce::DocumentWindow* getOrCreatePluginWindow (int slot);
    void showPluginWindow (int slot);
    void closePluginWindow (int slot);
    void closeAllPluginWindows();
    // Closes the windows that show this instance's editor; true if there was one.
    bool closeWindowsShowing (juce::AudioPluginInstance& instance);
    void showPluginListWindow();

    PluginHostProcessor& getHostProcessor() const noexcept     { return hostProcessor; }
    juce::DocumentWindow* getPluginWindow (int slot) const      { return pluginWindows[slot]; }
    PluginListWindow* getPluginListWindow() const noexcept     { return pluginListWindow.get(); }

private:
    friend class PluginListWindow;

    PluginHostProcessor& hostProcessor;
    juce::OwnedArray<juce::DocumentWindow> pluginWindows;
    std::unique_ptr<PluginListWindow> pluginListWindow;
    juce::Component::SafePointer<juce::Component> waitingNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHostEditor)
};
}
