// The stand-alone application's audio and MIDI settings: the framework's device selector in a
// frame with "Ok", reached from the settings menu of the stand-alone window's editor.
#include "support/MousePress.h"
#include "support/RequireDisplay.h"
#include "tests/ui/SideMenuFixture.h"
#include "ui/dialogs/SettingDialogComponent.h"
#include "ui/settings/SettingAudioDialog.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>


using namespace SideMenuTest;
using CA::SettingAudioDialog;

namespace
{
    // A device that opens on request and never runs a thread: enough for the selector to list
    // and choose it on a machine without sound hardware.
    struct DummyDevice : juce::AudioIODevice
    {
        // The device name is the only one DummyDeviceType lists, and the type name is the one
        // useDummyDevices selects.
        DummyDevice() : juce::AudioIODevice ("Dummy Device", "Dummy") {}

        juce::StringArray getOutputChannelNames() override      { return { "Out 1", "Out 2" }; }
        juce::StringArray getInputChannelNames() override       { return { "In 1", "In 2" }; }
        juce::Array<double> getAvailableSampleRates() override  { return { 44100.0, 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override     { return { 128, 512 }; }
        int getDefaultBufferSize() override                     { return 512; }

        // Keeps the requested channel masks and rate; a rate of zero or less becomes 44100, so
        // getCurrentSampleRate never reports 0. The empty string tells the manager the open
        // succeeded.
        juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int) override
        {
            inputs = ins; outputs = outs; sampleRate = rate > 0 ? rate : 44100.0; opened = true;
            return {};
        }

        void close() override                                   { opened = false; }
        bool isOpen() override                                  { return opened; }
        // The callback hears audioDeviceAboutToStart before it is stored. No thread is started, so
        // it never receives audio blocks, and isPlaying just follows whether one is stored.
        void start (juce::AudioIODeviceCallback* callback) override
        {
            if (callback != nullptr)
                callback->audioDeviceAboutToStart (this);
            current = callback;
        }
        void stop() override
        {
            // The stored callback is cleared before it is told of the stop, so a second stop calls
            // nothing and isPlaying turns false.
            if (auto* callback = std::exchange (current, nullptr))
                callback->audioDeviceStopped();
        }
        bool isPlaying() override                               { return current != nullptr; }
        juce::String getLastError() override                    { return {}; }
        // Always 512 whatever open was asked for, which is also the default and one of the two
        // listed sizes.
        int getCurrentBufferSizeSamples() override              { return 512; }
        double getCurrentSampleRate() override                  { return sampleRate; }
        int getCurrentBitDepth() override                       { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return outputs; }
        juce::BigInteger getActiveInputChannels() const override  { return inputs; }
        int getOutputLatencyInSamples() override                { return 0; }
        int getInputLatencyInSamples() override                 { return 0; }

        juce::BigInteger inputs, outputs;
        double sampleRate = 44100.0;
        bool opened = false;
        juce::AudioIODeviceCallback* current = nullptr;
    };

    // One type with one device; since inputs and outputs are not separate, the selector offers a
    // single device list. getIndexOfDevice answers 0 for any device, matching the single name.
    struct DummyDeviceType : juce::AudioIODeviceType
    {
        DummyDeviceType() : juce::AudioIODeviceType ("Dummy") {}

        void scanForDevices() override                                      {}
        juce::StringArray getDeviceNames (bool) const override              { return { "Dummy Device" }; }
        int getDefaultDeviceIndex (bool) const override                     { return 0; }
        int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
        bool hasSeparateInputsAndOutputs() const override                   { return false; }
        // Each call makes a new device for the manager to hold; the names asked for are ignored.
        juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new DummyDevice(); }
    };

    // Searches depth first through the component tree for a combo box that has an item with
    // exactly this text.
    bool listsText (juce::Component& root, const juce::String& text)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&root))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == text)
                    return true;

        for (auto* child : root.getChildren())
            if (listsText (*child, text))
                return true;

        return false;
    }

    // The manager keeps the type. Making "Dummy" current with the chosen-device flag opens its
    // default device, index 0, which is why a current device exists once the dialog has closed.
    void useDummyDevices (juce::AudioDeviceManager& manager)
    {
        manager.addAudioDeviceType (std::make_unique<DummyDeviceType>());
        manager.setCurrentAudioDeviceType ("Dummy", true);
    }
}

TEST (SettingAudioDialog, OffersTheChannelRangeOfTheConfigurationsAndTheProcessor)
{
    TemporaryHome home;
    LutoraAudioProcessor processor;
    const auto products = processor.getSupportedChannelConfigurations();
    ASSERT_EQ (products.size(), 3);

    // With the processor's three configurations, inputs range from 1 to 2 and outputs from 1 to 2.
    const auto limits = SettingAudioDialog::channelLimits (products, &processor);
    EXPECT_EQ (limits.minInputs, 1);
    EXPECT_EQ (limits.maxInputs, 2);
    EXPECT_EQ (limits.minOutputs, 1);
    EXPECT_EQ (limits.maxOutputs, 2);

    // A processor bus outside the configurations widens the range; nothing at all gives none.
    SettingAudioDialog::ChannelConfigurations stereoOnly;
    // A single 2-in, 2-out configuration alone would give a minimum of 2. The check below expects
    // the processor's total input count instead, so the processor's buses take part in the range.
    stereoOnly.add ({ 2, 2 });
    const auto widened = SettingAudioDialog::channelLimits (stereoOnly, &processor);
    EXPECT_EQ (widened.minInputs, processor.getTotalNumInputChannels());
    // No configurations and no processor leave both maxima at zero.
    const auto empty = SettingAudioDialog::channelLimits ({}, nullptr);
    EXPECT_EQ (empty.maxInputs, 0);
    EXPECT_EQ (empty.maxOutputs, 0);
}

TEST (SettingAudioDialog, ShowsTheDeviceSelectorInAFrameAndOkHidesIt)
{
    TemporaryHome home;
    LutoraAudioProcessor processor;
    juce::AudioDeviceManager devices;
    useDummyDevices (devices);

    SettingAudioDialog dialog (devices, processor.getSupportedChannelConfigurations(), &processor);
    // At 952 by 407 the frame's view sits at 48,20 and measures 857 by 366. That leaves margins of
    // 48 left, 47 right, 20 top and 21 bottom.
    dialog.setBounds (0, 0, 952, 407);

    auto* frame = dialog.getFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->getBounds(), dialog.getLocalBounds());
    EXPECT_EQ (frame->getView()->getBounds(), juce::Rectangle<int> (48, 20, 857, 366));
    EXPECT_EQ (dialog.getViewport()->getViewedComponent(), dialog.getSelector());
    // The selector is taller than the 366-pixel view but fits its width, so only the vertical bar
    // shows.
    EXPECT_TRUE (dialog.getViewport()->isVerticalScrollBarShown());
    EXPECT_FALSE (dialog.getViewport()->isHorizontalScrollBarShown());
    EXPECT_TRUE (listsText (*dialog.getSelector(), "Dummy Device"));

    ASSERT_EQ (frame->getView()->getNumButtons(), 1);
    auto& ok = *frame->getView()->getButton (0);
    EXPECT_EQ (ok.getButtonText(), "Ok");

    // Made visible first so that hiding it can be seen to come from "Ok".
    dialog.setVisible (true);
    MessagePump::click (ok);
    EXPECT_FALSE (frame->isVisible());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_NE (devices.getCurrentAudioDevice(), nullptr);   // "Ok" applies nothing of its own
}

TEST (SettingAudioDialog, OpensFromTheStandaloneMenuOverTheEditor)
{
    LUTORA_REQUIRE_DISPLAY();

    TemporaryHome home;

    // The window records the stand-alone format for the whole process; it is undone at the end.
    struct FormatReset
    {
        // Resetting in a destructor also runs when an ASSERT ends the test early, so later tests
        // do not see the stand-alone format.
        ~FormatReset() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined; }
    } formatReset;

    // The stand-alone window as the stand-alone application builds it.
    installHostXErrorHandler();
    // Building the window creates the plugin holder singleton with its processor and editor,
    // reached below through getInstance.
    auto window = std::make_unique<juce::StandaloneFilterWindow> ("CA Lutora", juce::Colours::black, nullptr, false);

    auto* holder = juce::StandalonePluginHolder::getInstance();
    ASSERT_NE (holder, nullptr);
    // The devices are swapped only once the holder exists, because the manager belongs to the
    // holder.
    useDummyDevices (holder->deviceManager);

    auto* editor = dynamic_cast<LutoraProcessorEditor*> (holder->processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    editor->showDialog (editor->createSideView());
    auto* menu = dynamic_cast<CustomListSideView*> (editor->getDialog());
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (rowNames (*menu), juce::StringArray ({ "Manual", "About", "Audio / MIDI Settings" }));

    press (*menu, "Audio / MIDI Settings");
    // Lets the queued messages run so the press can replace the side menu with the settings
    // dialog.
    MessagePump::run (10);

    auto* dialog = dynamic_cast<SettingAudioDialog*> (editor->getDialog());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (listsText (*dialog->getSelector(), "Dummy Device"));

    MessagePump::click (*dialog->getFrame()->getView()->getButton (0));
    EXPECT_FALSE (dialog->isVisible());
    // "Ok" hides the settings dialog but leaves it as the editor's current dialog.
    EXPECT_EQ (editor->getDialog(), dialog);

}
