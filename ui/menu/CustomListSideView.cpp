/*
 * Opens the stand-alone application's audio and MIDI device settings in place of the menu. The
 * device manager and processor come from the stand-alone holder, and the dialog is shown through
 * replaceMenu once the message loop runs again.
 */
#include "ui/menu/CustomListSideView.h"

#include "engine/processor/PluginProcessor.h"
#include "ui/editor/PluginEditor.h"
#include "ui/settings/SettingAudioDialog.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The stand-alone window's classes live in a header of the framework's plug-in client.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

void CustomListSideView::openAudioMidiSettings()
{
    if (processor == nullptr || processor->wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* holder = juce::StandalonePluginHolder::getInstance();

    if (holder == nullptr || holder->processor == nullptr)
        return;

    juce::AudioDeviceManager* deviceManager = &holder->deviceManager;
    juce::AudioProcessor* standaloneProcessor = holder->processor.get();
    const auto configurations = processor->getSupportedChannelConfigurations();

    replaceMenu ([deviceManager, standaloneProcessor, configurations] (CA::PluginEditor& editor)
    {
        // The holder is looked up again when the call runs: if it is gone or is another holder,
        // the captured device manager is not used.
        if (auto* current = juce::StandalonePluginHolder::getInstance();
            current != nullptr && &current->deviceManager == deviceManager)
            editor.showDialog (new CA::SettingAudioDialog (*deviceManager, configurations, standaloneProcessor));
    });
}
