#pragma once

#include "engine/processor/PluginProcessor.h"
#include "ui/dialogs/ManageDialogComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace CA
{
class SettingDialogComponent;

// The stand-alone application's audio and MIDI device settings: the framework's device selector
// in a scrolling frame that fills 90% of the editor, with one "Ok" button. The devices change
// as the user picks them; "Ok" only hides the dialog.
class SettingAudioDialog : public juce::Component,
                           public ManageDialogComponent
{
public:
    using ChannelConfigurations = juce::Array<PluginProcessor::ChannelConfiguration>;

    SettingAudioDialog (juce::AudioDeviceManager& deviceManager, const ChannelConfigurations& configurations,
                        juce::AudioProcessor* processor);
    ~SettingAudioDialog() override;

    void initialise (juce::AudioDeviceManager& deviceManager, const ChannelConfigurations& configurations,
                     juce::AudioProcessor* processor);

    void lookAndFeelChanged() override;
    void resized() override;

    juce::AudioDeviceSelectorComponent* getSelector() const noexcept    { return selector.get(); }
    SettingDialogComponent* getFrame() const noexcept                   { return frame.get(); }
    juce::Viewport* getViewport() const noexcept                        { return viewport; }

    // The channel range the selector offers: the configurations' counts, widened by the
    // processor's first bus on each side.
    struct ChannelLimits { int minInputs, maxInputs, minOutputs, maxOutputs; };
    static ChannelLimits channelLimits (const ChannelConfigurations& configurations, juce::AudioProcessor* processor);

private:
    juce::Viewport* viewport = nullptr;   // owned by the frame's view
    std::unique_ptr<SettingDialogComponent> frame;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingAudioDialog)
};
}
