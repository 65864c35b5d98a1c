/*
 * Hosts plug-in instances in a fixed number of slots, each loaded from slot text held as an
 * extension parameter. A change to that parameter parses the text and checks it against the
 * scanned list and the required manufacturer. The instance is then made later on the message
 * thread through the module work queue. A new instance goes into pendingInstances with its slot
 * flagged pending, which getSlotInstance then prefers. Instances leave only by being handed to the
 * queue. Saving writes each slot's text back without undo while the listener is muted.
 */
#include "hosting/PluginHostProcessor.h"

#include "hosting/ModuleWorkQueue.h"
#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginHostEditor.h"
#include "hosting/PluginSlotText.h"

namespace CA
{
namespace
{
    // Hands the instance at the index to the module work queue, leaving the new one there.
    void replaceInstance (juce::OwnedArray<juce::AudioPluginInstance>& owned, int index, juce::AudioPluginInstance* replacement)
    {
        // Pads with nulls so removeAndReturn and insert at the index stay in range; the old entry,
        // null or not, goes to the queue.
        while (owned.size() <= index)
            owned.add (nullptr);

        std::unique_ptr<juce::AudioPluginInstance> outgoing (owned.removeAndReturn (index));
        owned.insert (index, replacement);
        ModuleWorkQueue::letGo (std::move (outgoing));
    }

    void letGoOfAll (juce::OwnedArray<juce::AudioPluginInstance>& owned)
    {
        // Walks from the back, so each removal takes the last element and no index still to visit
        // shifts.
        for (int i = owned.size(); --i >= 0;)
            ModuleWorkQueue::letGo (std::unique_ptr<juce::AudioPluginInstance> (owned.removeAndReturn (i)));
    }
}

PluginHostProcessor::PluginHostProcessor (const BusesProperties& buses)
    : PluginProcessor (buses)
{
}

PluginHostProcessor::~PluginHostProcessor()
{
    // Listeners come off first, so instances that outlive this processor in the queue no longer
    // report to it.
    for (auto* instance : instances)
        if (instance != nullptr)
            instance->removeListener (this);

    for (auto* instance : pendingInstances)
        if (instance != nullptr)
            instance->removeListener (this);

    // A scan may hold the module lock for as long as a plug-in takes: the instances outlive
    // this processor in the queue of module work, and this returns at once.
    letGoOfAll (pendingInstances);
    letGoOfAll (instances);
}

bool PluginHostProcessor::hasRunningInstance() const
{
    for (auto* instance : instances)
        if (instance != nullptr)
            return true;

    return false;
}

//==============================================================================
void PluginHostProcessor::initProcessor (bool addPowerParameter)
{
    // Runs over every slot on each call, so a later call clears what an earlier one loaded:
    // parameter, description, flags, waiting load, instances and their windows.
    for (int i = 0; i < numSlots; ++i)
    {
        extensionState.addParameter (PluginSlotText::propertyIdForSlot (i), juce::String());

        // Sets an existing entry or appends one. On the first call each array has exactly i
        // entries when slot i is reached, so appending lands at index i.
        const auto set = [i] (auto& array, auto value)
        {
            if (i < array.size())
                array.set (i, value);
            else
                array.add (value);
        };

        set (slotDescriptions, juce::PluginDescription());
        set (slotFailed, false);
        set (slotPending, false);
        set (slotWaiting, false);
        waitingLoads.forget (i);

        // Windows close before their instances are handed off, while the editor can still match
        // them by address.
        for (auto* owned : { &instances, &pendingInstances })
            if (auto* instance = (*owned)[i])
                letWindowsGoOf (*instance);

        replaceInstance (instances, i, nullptr);
        replaceInstance (pendingInstances, i, nullptr);
    }

    PluginProcessor::initProcessor (addPowerParameter);
}

void PluginHostProcessor::prepareToPlay (double newSampleRate, int newBlockSize)
{
    // Resized only when the block size or channel count differs, so repeated prepares with the
    // same block keep the buffer; a negative block size becomes 0.
    if (slotScratch.getNumSamples() != newBlockSize || slotScratch.getNumChannels() != 2)
    {
        slotScratch.setSize (2, juce::jmax (0, newBlockSize));
        slotScratch.clear();
    }

    // One layout serves every instance: this processor's output buses, used as both inputs and
    // outputs.
    const auto layout = getHostBusesLayout();

    for (auto* instance : instances)
    {
        if (instance == nullptr)
            continue;

        instance->releaseResources();
        instance->setRateAndBufferSizeDetails (newSampleRate, newBlockSize);

        for (const auto isInput : { true, false })
        {
            const auto wanted = getBusCount (isInput);

            // Brings each instance's bus count to this processor's. For example, 1 input against 2
            // wanted makes one addBus call. Each loop makes exactly the difference in calls,
            // whatever addBus or removeBus returns.
            for (auto count = instance->getBusCount (isInput); count < wanted; ++count)
                instance->addBus (isInput);

            for (auto count = instance->getBusCount (isInput); count > wanted; --count)
                instance->removeBus (isInput);
        }

        // The layout is applied only after the bus counts have been matched to it.
        instance->setBusesLayout (layout);
        instance->prepareToPlay (newSampleRate, newBlockSize);
    }

    PluginProcessor::prepareToPlay (newSampleRate, newBlockSize);
}

void PluginHostProcessor::releaseResources()
{
    for (auto* instance : instances)
        if (instance != nullptr)
            instance->releaseResources();
}

void PluginHostProcessor::reset()
{
    for (auto* instance : instances)
        if (instance != nullptr)
            instance->reset();

    // Clearing every pending flag makes getSlotInstance read the instances array again; the
    // pending instances themselves stay where they are.
    for (int i = 0; i < slotPending.size(); ++i)
        slotPending.set (i, false);

    // The ramp length is in samples; a 0.05 s ramp at 48000 Hz would give 2400 steps. It starts
    // fully at 1.
    slotCrossfade.reset ((int) std::floor (getSampleRate() * powerRampSeconds));
    slotCrossfade.setCurrentAndTargetValue (1.0f);

    PluginProcessor::reset();
}

//==============================================================================
void PluginHostProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Slot texts are refreshed from the live instances before the base class serialises the state.
    prepareStateForSaving();
    PluginProcessor::getStateInformation (destData);
}

void PluginHostProcessor::replaceState (const juce::ValueTree& newState)
{
    slotMarker = -1;
    PluginProcessor::replaceState (newState);
}

void PluginHostProcessor::resetToDefaults()
{
    slotMarker = -1;
    PluginProcessor::resetToDefaults();
}

void PluginHostProcessor::swapWithSnapshot()
{
    // Like a save, a snapshot first writes the current slot texts so it captures the instances as
    // they are now.
    prepareStateForSaving();
    PluginProcessor::swapWithSnapshot();
}

void PluginHostProcessor::storeSnapshot()
{
    prepareStateForSaving();
    PluginProcessor::storeSnapshot();
}

void PluginHostProcessor::prepareStateForSaving()
{
    // The listener must not reload a slot because of its own save.
    const juce::ScopedValueSetter<bool> saving (savingSlots, true);

    // Runs over the instances array, which initProcessor fills to numSlots entries.
    for (int i = 0; i < instances.size(); ++i)
    {
        // A load that waits for its plug-in is what the user set up for the slot.
        const auto waiting = waitingLoads.getWaitingText (i);
        // A waiting load's text wins, since the slot's instance is still the old one or none.
        writeWithoutUndo (PluginSlotText::propertyIdForSlot (i), waiting.isNotEmpty() ? waiting : createPluginSlotText (i));
    }
}

void PluginHostProcessor::writeWithoutUndo (const juce::String& propertyId, const juce::var& value)
{
    // A save is no edit: an undo after it must not reload a slot. The property's child is
    // made here when it is missing, without the undo manager too.
    auto tree = extensionState.getTree();

    // Nothing is written when there is no tree or the id was never added as a parameter, such as a
    // slot index at or past numSlots.
    if (! tree.isValid() || extensionState.getParameter (propertyId) == nullptr)
        return;

    auto child = tree.getChildWithProperty ("id", propertyId);

    if (! child.isValid())
    {
        child = juce::ValueTree ("EXPARAM");
        child.setProperty ("id", propertyId, nullptr);
        tree.appendChild (child, nullptr);
    }

    // A null undo manager keeps this write out of the undo history; savingSlots, set by
    // prepareStateForSaving, keeps the listener from reloading because of it.
    child.setProperty ("value", value, nullptr);
}

//==============================================================================
bool PluginHostProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // Every running instance must accept the layout; with no instance, any layout passes.
    for (auto* instance : instances)
        if (instance != nullptr && ! instance->checkBusesLayoutSupported (layout))
            return false;

    return true;
}

bool PluginHostProcessor::canApplyBusesLayout (const BusesLayout& layout) const
{
    // Applies the layout to each instance in turn and stops at the first refusal; instances before
    // it have already taken the layout.
    for (auto* instance : instances)
        if (instance != nullptr && ! instance->setBusesLayout (layout))
            return false;

    return true;
}

bool PluginHostProcessor::canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& outProperties)
{
    if (! hasRunningInstance())
        return false;

    // Removing asks only the first running instance and returns its answer.
    if (! isAdding)
    {
        for (auto* instance : instances)
            if (instance != nullptr)
                return instance->removeBus (isInput);

        return false;
    }

    // Adding needs every running instance to add a bus. outProperties ends up describing the last
    // instance's new bus, read at the old count, e.g. index 2 when it had 2.
    auto added = false;

    for (auto* instance : instances)
    {
        if (instance == nullptr)
            continue;

        const auto oldCount = instance->getBusCount (isInput);

        if (! instance->addBus (isInput))
            return false;

        auto* bus = instance->getBus (isInput, oldCount);

        if (bus == nullptr)
            return false;

        outProperties.busName = bus->getName();
        outProperties.defaultLayout = bus->getDefaultLayout();
        outProperties.isActivatedByDefault = bus->isEnabledByDefault();
        added = true;
    }

    return added;
}

juce::AudioProcessor::BusesLayout PluginHostProcessor::getHostBusesLayout() const
{
    BusesLayout layout;

    // Each output bus's channel set becomes one input and one output bus; one stereo output gives
    // one stereo input and one stereo output.
    for (int i = 0; i < getBusCount (false); ++i)
    {
        const auto set = getChannelLayoutOfBus (false, i);
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
    }

    return layout;
}

//==============================================================================
void PluginHostProcessor::extensionParameterChanged (const juce::String& parameterID, const juce::var& newValue)
{
    // Writes made by prepareStateForSaving land here too and must not start a reload.
    if (savingSlots)
        return;

    // Ids that yield no index of 0 or more belong to other extension parameters and are ignored.
    const auto slot = parseSlotIndex (parameterID, PluginSlotText::slotPropertyPrefix);

    if (slot >= 0)
        loadSlot (slot, newValue);
}

void PluginHostProcessor::loadSlot (int slot, const juce::var& slotText)
{
    startSlotLoad (slot, slotText.toString());
}

void PluginHostProcessor::startSlotLoad (int slot, const juce::String& slotText)
{
    // An out-of-range slot or empty text leaves the slot as it is.
    if (! juce::isPositiveAndBelow (slot, numSlots) || slotText.isEmpty())
        return;

    const auto parsed = PluginSlotText::parse (slotText);

    if (! parsed.valid || parsed.description.fileOrIdentifier.isEmpty())
        return;   // an empty slot in the state: nothing to create

    if (! PluginSlotText::isReadableState (parsed.stateBase64))
        return;   // a state whose size lies: the slot keeps what it has

    // The binary that runs is the scanned one; the stored description only names it.
    std::unique_ptr<juce::PluginDescription> known;

    // Matches on isDuplicateOf plus the format name; with several matches the last wins. The
    // unique_ptr only marks whether one was found.
    for (const auto& type : knownPlugins.getTypes())
        if (type.isDuplicateOf (parsed.description) && type.pluginFormatName == parsed.description.pluginFormatName)
            known = std::make_unique<juce::PluginDescription> (type);

    if (known == nullptr)
    {
        reportSlotFailure (slot, notScannedMessage + parsed.description.name);
        return;
    }

    if (known->manufacturerName != requiredManufacturer)
    {
        reportSlotFailure (slot, wrongManufacturerMessage);
        return;
    }

    // Falls back to 44100 Hz and 512 samples before prepareToPlay has given real values.
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    const auto block = getBlockSize() > 0 ? getBlockSize() : 512;

    // Made later on the message thread, as the framework's own asynchronous creation would.
    const auto loadNumber = waitingLoads.begin (slot, slotText);

    // The lambda captures copies and a weak reference, so a processor deleted before the message
    // thread runs it does nothing. loadNumber ties the later end call to this begin.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<PluginHostProcessor> (this),
                                      description = *known, rate, block, slot, state = parsed.stateBase64, loadNumber]
    {
        if (auto* self = weakThis.get())
            self->createSlotInstance (description, rate, block, slot, state, loadNumber);
    });
}

void PluginHostProcessor::createSlotInstance (const juce::PluginDescription& description, double rate, int block,
                                              int slot, const juce::String& stateBase64, int loadNumber)
{
    // Module work: a scan thread may be opening another module meanwhile, in this plug-in or in
    // another copy of it in the same process, for as long as that plug-in takes.
    const auto madeNow = ModuleWorkQueue::run ([weakThis = juce::WeakReference<PluginHostProcessor> (this),
                                                description, rate, block, slot, stateBase64, loadNumber]
    {
        if (auto* self = weakThis.get())
            self->makeSlotInstance (description, rate, block, slot, stateBase64, loadNumber);
    });

    // When run could not do the work at once, the slot is marked waiting and the open editor shows
    // a note until makeSlotInstance runs.
    if (! madeNow && juce::isPositiveAndBelow (slot, slotWaiting.size()))
    {
        slotWaiting.set (slot, true);

        if (auto* editor = dynamic_cast<PluginHostEditor*> (getActiveEditor()))
            editor->showPluginWaiting (waitingForScanMessage + description.name);
    }
}

void PluginHostProcessor::makeSlotInstance (const juce::PluginDescription& description, double rate, int block,
                                            int slot, const juce::String& stateBase64, int loadNumber)
{
    // The waiting flag and note clear as soon as the queued work gets its turn, before creation
    // begins.
    if (juce::isPositiveAndBelow (slot, slotWaiting.size()) && slotWaiting[slot])
    {
        slotWaiting.set (slot, false);

        if (auto* editor = dynamic_cast<PluginHostEditor*> (getActiveEditor()))
            editor->endPluginWaiting();
    }

    // Called with the created instance or a null one plus an error text, from the format below or
    // directly when no format matches.
    auto onCreated = [weakThis = juce::WeakReference<PluginHostProcessor> (this), slot, stateBase64, loadNumber]
                     (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
    {
        // A processor gone before its plug-in arrived just lets the instance go.
        if (auto* self = weakThis.get())
        {
            // The load stands for the slot until the instance does.
            self->onHostedInstanceCreated (std::move (instance), error, slot, stateBase64);

            // Read again rather than reusing self, so end runs only if the processor still exists
            // after taking the instance in.
            if (auto* stillThere = weakThis.get())
                stillThere->waitingLoads.end (slot, loadNumber);
        }
        else
            ModuleWorkQueue::letGo (std::move (instance));
    };

    // The first format with the right name that says the file may hold the type creates the
    // instance, one module at a time.
    for (auto* format : formatManager.getFormats())
        if (format->getName() == description.pluginFormatName && format->fileMightContainThisPluginType (description.fileOrIdentifier))
            return OneModuleAtATimeFormat::createInstance (*format, description, rate, block, std::move (onCreated));

    // No format fits: the callback runs at once with a null instance, so onHostedInstanceCreated
    // refuses the slot with noFormatMessage.
    onCreated (nullptr, noFormatMessage);
}

void PluginHostProcessor::reportSlotFailure (int slot, const juce::String& message)
{
    // The failure flag is set even without an editor; the message is shown only while one is open.
    if (juce::isPositiveAndBelow (slot, slotFailed.size()))
        slotFailed.set (slot, true);

    if (auto* editor = dynamic_cast<PluginHostEditor*> (getActiveEditor()))
        editor->showPluginError (message);
}

void PluginHostProcessor::onHostedInstanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance,
                                                   const juce::String& error, int slot, const juce::String& stateBase64)
{
    // A refused instance goes as module work too.
    const auto refuse = [&] (const juce::String& message)
    {
        ModuleWorkQueue::letGo (std::move (instance));
        reportSlotFailure (slot, message);
    };

    // An out-of-range slot hands the instance off without a report.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return ModuleWorkQueue::letGo (std::move (instance));

    // A null instance is reported with the error text the creator gave.
    if (instance == nullptr)
        return refuse (error);

    // Checked again on what the created instance itself reports, not just on the scanned
    // description.
    if (instance->getPluginDescription().manufacturerName != requiredManufacturer)
        return refuse (wrongManufacturerMessage);

    const auto layout = getHostBusesLayout();

    if (! instance->checkBusesLayoutSupported (layout))
        return refuse (busLayoutMessage);

    // Play head, layout, rate and block are set and the instance prepared before its state is
    // restored and before it is stored for the slot.
    instance->setPlayHead (getPlayHead());
    instance->setBusesLayout (layout);
    instance->setRateAndBufferSizeDetails (getSampleRate(), getBlockSize());
    instance->prepareToPlay (getSampleRate(), getBlockSize());
    instance->addListener (this);

    // The text was checked by isReadableState in startSlotLoad before this load began.
    const auto state = PluginSlotText::decodeState (stateBase64);
    instance->setStateInformation (state.getData(), (int) state.getSize());

    slotDescriptions.set (slot, instance->getPluginDescription());

    while (pendingInstances.size() <= slot)
        pendingInstances.add (nullptr);

    auto windowWasOpen = false;

    // An earlier pending instance is replaced: its listener comes off, and windows showing it
    // close, remembering whether one was open.
    if (auto* earlier = pendingInstances[slot])
    {
        earlier->removeListener (this);
        windowWasOpen = letWindowsGoOf (*earlier);
    }

    replaceInstance (pendingInstances, slot, instance.release());
    // From here getSlotInstance returns the new instance, and the crossfade target drops to 0.
    slotPending.set (slot, true);
    slotCrossfade.setTargetValue (0.0f);
    slotFailed.set (slot, false);

    // The window that showed the replaced instance shows the new one.
    if (windowWasOpen)
        if (auto* editor = dynamic_cast<PluginHostEditor*> (getActiveEditor()))
            editor->getOrCreatePluginWindow (slot);
}

bool PluginHostProcessor::letWindowsGoOf (juce::AudioPluginInstance& instance)
{
    if (auto* editor = dynamic_cast<PluginHostEditor*> (getActiveEditor()))
        return editor->closeWindowsShowing (instance);

    return false;
}

//==============================================================================
juce::AudioPluginInstance* PluginHostProcessor::getSlotInstance (int slot) const
{
    // Only negative slots are refused here; past the ends, slotPending reads false and both arrays
    // read null.
    if (slot < 0)
        return nullptr;

    if (slotPending[slot])
        return pendingInstances[slot];

    return instances[slot];
}

juce::String PluginHostProcessor::getInstanceStateBase64 (juce::AudioPluginInstance* instance)
{
    // A null instance gives an empty string, so its slot text carries no state.
    if (instance == nullptr)
        return {};

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state.toBase64Encoding();
}

juce::String PluginHostProcessor::getSlotStateBase64 (int slot) const
{
    return getInstanceStateBase64 (getSlotInstance (slot));
}

juce::String PluginHostProcessor::createPluginSlotText (const juce::String& descriptionText, const juce::String& stateBase64)
{
    return PluginSlotText::createSlotText (descriptionText, stateBase64);
}

juce::String PluginHostProcessor::createPluginSlotText (int slot) const
{
    // The description comes from slotDescriptions, set when an instance was taken in, while the
    // state comes from the pending instance when there is one.
    return createPluginSlotText (PluginSlotText::createDescriptionText (slotDescriptions[slot]), getSlotStateBase64 (slot));
}

int PluginHostProcessor::parseSlotIndex (const juce::String& propertyId, const juce::String& prefix)
{
    return PluginSlotText::parseSlotIndex (propertyId, prefix);
}

void PluginHostProcessor::setSlotState (int slot, const juce::var& stateBase64)
{
    setSlotStateFromString (slot, stateBase64.toString());
}

void PluginHostProcessor::setSlotStateFromString (int slot, const juce::String& stateBase64)
{
    // An unreadable state or a negative slot changes nothing.
    if (slot < 0 || ! PluginSlotText::isReadableState (stateBase64))
        return;

    // Only the instance in the instances array takes the state; a pending one for the slot is left
    // as it is.
    if (auto* instance = instances[slot])
    {
        const auto state = PluginSlotText::decodeState (stateBase64);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }
}
}
