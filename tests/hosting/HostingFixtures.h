#pragma once

#include "hosting/ModuleWorkQueue.h"
#include "hosting/PluginHostEditor.h"
#include "hosting/PluginHostProcessor.h"
#include "hosting/PluginSlotText.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// Shared pieces of the hosting tests: the in-tree test plug-ins, a small host built on the
// framework's host processor, a plug-in format that only records what it is asked, and a
// message-loop pump.
namespace HostingTest
{
    inline void pump (int milliseconds = 20)                            { MessagePump::run (milliseconds); }

    // Pumps the message loop until the condition holds or about five seconds pass.
    inline bool pumpUntil (const std::function<bool()>& condition)   { return MessagePump::until (condition, 5000); }

    inline juce::File makerPluginBundle()   { return juce::File (LUTORA_MAKER_TEST_PLUGIN); }
    inline juce::File otherPluginBundle()   { return juce::File (LUTORA_OTHER_TEST_PLUGIN); }

    inline juce::PluginDescription describe (const juce::File& bundle)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    // The identity every processor of these tests needs and nothing more; the state's type is
    // the name without spaces.
    template <typename Base>
    class MinimalProcessor : public Base
    {
    public:
        template <typename... Args>
        explicit MinimalProcessor (juce::String nameToUse, Args&&... args)
            : Base (std::forward<Args> (args)...), name (std::move (nameToUse)) {}

        const juce::String getName() const override                 { return name; }
        bool acceptsMidi() const override                           { return false; }
        bool producesMidi() const override                          { return false; }
        double getTailLengthSeconds() const override                { return 0.0; }
        bool hasEditor() const override                             { return true; }
        juce::String getStateTypeName() const override              { return name.removeCharacters (" "); }

    private:
        juce::String name;
    };

    // The smallest host a product could derive: a slot count, and pending instances that take
    // over their slot when asked.
    class SlotHost : public MinimalProcessor<CA::PluginHostProcessor>
    {
    public:
        explicit SlotHost (int slots,
                           const juce::AudioChannelSet& in = juce::AudioChannelSet::stereo(),
                           const juce::AudioChannelSet& out = juce::AudioChannelSet::stereo())
            : MinimalProcessor ("Test Host", BusesProperties().withInput ("Input", in).withOutput ("Output", out))
        {
            formatManager.addDefaultFormats();
            numSlots = slots;
            initProcessor (false);
            requestedSlots.clear();   // the empty slots announced by the first state
        }

        juce::AudioProcessorEditor* createEditor() override         { return new CA::PluginHostEditor (*this); }

        void loadSlot (int slot, const juce::var& slotText) override
        {
            requestedSlots.add (slot);
            CA::PluginHostProcessor::loadSlot (slot, slotText);
        }

        // Message thread: every pending instance replaces its slot's running one.
        void installPendingInstances()
        {
            for (int slot = 0; slot < pendingInstances.size(); ++slot)
                if (slotPending[slot])
                {
                    if (auto* outgoing = instances[slot])
                        letWindowsGoOf (*outgoing);

                    // The outgoing instance goes as module work, after its editor.
                    std::unique_ptr<juce::AudioPluginInstance> outgoing (instances.removeAndReturn (slot));
                    instances.insert (slot, pendingInstances.removeAndReturn (slot));
                    pendingInstances.insert (slot, nullptr);
                    CA::ModuleWorkQueue::letGo (std::move (outgoing));
                    slotPending.set (slot, false);
                }
        }

        juce::AudioPluginInstance* runningInstance (int slot) const  { return instances[slot]; }
        const juce::ValueTree& stateTree() const                    { return valueTreeState.state; }

        juce::Array<int> requestedSlots;
    };

    // A plug-in format that records every creation request and creates nothing: the proof
    // that a request never reached a binary.
    class RecordingFormat : public juce::AudioPluginFormat
    {
    public:
        explicit RecordingFormat (juce::String formatName = "Recording", juce::FileSearchPath defaults = {})
            : name (std::move (formatName)), defaultLocations (std::move (defaults)) {}

        juce::String getName() const override                                  { return name; }
        void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& file) override
        {
            if (! file.endsWith (".plug"))
                return;

            auto* d = results.add (new juce::PluginDescription());
            d->name = juce::File (file).getFileNameWithoutExtension();
            d->pluginFormatName = name;
            d->fileOrIdentifier = file;
            d->manufacturerName = "Corvella Audio";
        }
        bool fileMightContainThisPluginType (const juce::String& file) override { return file.endsWith (".plug"); }
        juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id; }
        bool pluginNeedsRescanning (const juce::PluginDescription&) override    { return false; }
        bool doesPluginStillExist (const juce::PluginDescription& d) override   { return juce::File (d.fileOrIdentifier).exists(); }
        bool canScanForPlugins() const override                                 { return true; }
        bool isTrivialToScan() const override                                   { return false; }
        juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& path, bool, bool) override
        {
            juce::StringArray found;
            for (int i = 0; i < path.getNumPaths(); ++i)
                for (const auto& f : path[i].findChildFiles (juce::File::findFiles, true, "*.plug"))
                    found.add (f.getFullPathName());
            return found;
        }
        juce::FileSearchPath getDefaultLocationsToSearch() override             { return defaultLocations; }
        bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

        juce::Array<juce::PluginDescription> creationRequests;

    private:
        void createPluginInstance (const juce::PluginDescription& description, double, int, PluginCreationCallback callback) override
        {
            creationRequests.add (description);
            callback (nullptr, "Nothing is created here");
        }

        juce::String name;
        juce::FileSearchPath defaultLocations;
    };

    // The text of the labels inside an overlay, as the user reads it.
    inline juce::String shownText (juce::Component* component)
    {
        if (component == nullptr)
            return {};

        juce::StringArray texts;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().isNotEmpty())
                texts.add (label->getText());

            for (auto* child : c.getChildren())
                collect (*child);
        };
        collect (*component);
        return texts.joinIntoString ("\n");
    }

    // A state block that holds one slot's text, as a saved project or preset would.
    inline juce::String slotTextFor (const juce::PluginDescription& description, const juce::String& stateBase64 = {})
    {
        return CA::PluginSlotText::createSlotText (CA::PluginSlotText::createDescriptionText (description), stateBase64);
    }

    inline juce::AudioProcessorParameter* gainParameter (juce::AudioPluginInstance& instance)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (32) == "Gain")
                return p;

        return nullptr;
    }

    inline float gainOf (juce::AudioPluginInstance& instance)
    {
        auto* p = gainParameter (instance);
        return p != nullptr ? juce::jmap (p->getValue(), 0.0f, 2.0f) : -1.0f;
    }

    // The state of the maker's test plug-in at a gain, as its host sees it.
    inline juce::String gainStateBase64 (float gain)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (describe (makerPluginBundle()), 48000.0, 64, error);

        if (instance == nullptr)
            return {};

        gainParameter (*instance)->setValue (gain / 2.0f);
        return CA::PluginHostProcessor::getInstanceStateBase64 (instance.get());
    }

    // What a host's wrapper does before it prepares a plug-in.
    inline void prepare (juce::AudioProcessor& processor, double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }
}
