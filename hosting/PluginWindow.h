#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace CA
{
class PluginHostEditor;

// One desktop window per hosted plug-in, showing the plug-in's own editor. Its position and
// whether it is open are kept in the host's state, so a project reopens its windows in place.
// The editor is made and deleted as module work (ModuleWorkQueue): a hosted editor runs the
// plug-in's module code, which a scan thread may be running meanwhile. While a scan holds the
// module lock, the window says it waits for the scan and shows the editor once it is over.
class PluginWindow : public juce::DocumentWindow
{
public:
    PluginWindow (PluginHostEditor& owner, juce::AudioPluginInstance& instance, int slot, bool severalSlots);
    ~PluginWindow() override;

    static juce::String positionPropertyId (int slot);
    static juce::String showPropertyId (int slot);

    float getDesktopScaleFactor() const override        { return 1.0f; }
    void moved() override;
    void closeButtonPressed() override;

    int getSlot() const noexcept                        { return slot; }
    juce::AudioPluginInstance& getInstance() const noexcept { return instance; }

    static constexpr const char* waitingText = "Waiting for the plug-in scan to finish...";

    bool isWaitingForScan() const noexcept              { return getContentComponent() == &waitingNote; }

private:
    void storePosition();
    void setStateProperty (const juce::String& id, const juce::var& value);
    void showEditor();

    const int slot;
    PluginHostEditor& owner;
    juce::AudioPluginInstance& instance;
    juce::Label waitingNote;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)
};
}
