#include "ui/settings/SettingAudioDialog.h"

#include "ui/dialogs/SettingDialogComponent.h"

#include <limits>

namespace CA
{
// Builds the device settings dialog: the framework's AudioDeviceSelectorComponent sits inside a
// Viewport, and the Viewport is handed to a SettingDialogComponent frame whose one button only
// hides the dialog. channelLimits sets the channel range the selector offers. The destructor takes
// this apart in reverse order.
SettingAudioDialog::SettingAudioDialog (juce::AudioDeviceManager& deviceManager, const ChannelConfigurations& configurations,
                                        juce::AudioProcessor* processor)
    : ManageDialogComponent (static_cast<juce::Component&> (*this))
{
    initialise (deviceManager, configurations, processor);
}

SettingAudioDialog::~SettingAudioDialog()
{
    setDialogLookAndFeel (nullptr);

    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);

    selector->setLookAndFeel (nullptr);
    selector.reset();
    frame.reset();
}

SettingAudioDialog::ChannelLimits SettingAudioDialog::channelLimits (const ChannelConfigurations& configurations,
                                                                     juce::AudioProcessor* processor)
{
    // The minimums start at the largest int and the maximums at 0, so the first count sets both.
    // With no configurations and no processor they stay that way.
    ChannelLimits limits { std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(), 0 };

    const auto widen = [] (int& low, int& high, int count)
    {
        low = juce::jmin (low, count);
        high = juce::jmax (high, count);
    };

    for (const auto& configuration : configurations)
    {
        widen (limits.minInputs, limits.maxInputs, configuration[0]);
        widen (limits.minOutputs, limits.maxOutputs, configuration[1]);
    }

    if (processor != nullptr)
    {
        // getBus returns null when the processor has no such bus, and then that side stays as the
        // configurations set it.
        if (auto* bus = processor->getBus (true, 0))
            widen (limits.minInputs, limits.maxInputs, bus->getNumberOfChannels());

        if (auto* bus = processor->getBus (false, 0))
            widen (limits.minOutputs, limits.maxOutputs, bus->getNumberOfChannels());
    }

    return limits;
}

void SettingAudioDialog::initialise (juce::AudioDeviceManager& deviceManager, const ChannelConfigurations& configurations,
                                     juce::AudioProcessor* processor)
{
    auto ownedViewport = std::make_unique<juce::Viewport> (juce::String());
    // Only a raw pointer is kept here; ownership passes to the frame through release.
    viewport = ownedViewport.get();

    const auto limits = channelLimits (configurations, processor);
    selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager,
                                                                     juce::jmin (limits.minInputs, limits.maxInputs), limits.maxInputs,
                                                                     juce::jmin (limits.minOutputs, limits.maxOutputs), limits.maxOutputs,
                                                                     true, true, false, false);

    viewport->setScrollBarsShown (true, false);
    // false leaves deleting the selector to this dialog's unique_ptr.
    viewport->setViewedComponent (selector.get(), false);

    frame = std::make_unique<SettingDialogComponent> (ownedViewport.release(), "Ok", juce::String(), 1, this,
                                                      [this] (void*, void*, int) { setVisible (false); });
    addAndMakeVisible (*frame);
}

void SettingAudioDialog::lookAndFeelChanged()
{
    setDialogLookAndFeel (&getLookAndFeel());

    // The dialog's look and feel is passed down to the selector; the check skips setting it when
    // the selector already uses it.
    if (selector != nullptr && &selector->getLookAndFeel() != &getLookAndFeel())
        selector->setLookAndFeel (&getLookAndFeel());
}

void SettingAudioDialog::resized()
{
    frame->setBounds (getLocalBounds());
    // The selector takes the viewport's full size, read after the frame has been given its bounds.
    selector->setBounds (0, 0, viewport->getWidth(), viewport->getHeight());
    resizeDialog (getWidth(), getHeight());
}
}
