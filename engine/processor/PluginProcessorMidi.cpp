/*
 * Maps the host's program list and incoming MIDI onto the processor's state. Outside VST3 the
 * programs are Default (0) followed by the factory presets, and they are applied directly. Under
 * VST3 there are 128 programs, and each becomes a program change on the mapped channel, handled
 * like one from a controller. handleMidiMessage serves MIDI learn first, then sets mapped
 * parameters from controller values. On a program change it loads the preset file whose path the
 * settings give for that program.
 */
#include "engine/processor/PluginProcessor.h"

#include "engine/processor/PresetFile.h"

namespace CA
{
namespace
{
    bool isVst3 (juce::AudioProcessor::WrapperType type)
    {
        return type == juce::AudioProcessor::wrapperType_VST3;
    }
}

//==============================================================================
int PluginProcessor::getNumPrograms()
{
    return isVst3 (wrapperType) ? 128 : factoryPresets.size() + 1;
}

int PluginProcessor::getCurrentProgram()
{
    return currentProgram;
}

const juce::String PluginProcessor::getProgramName (int index)
{
    if (isVst3 (wrapperType))
        return "Program " + juce::String (index);

    if (index >= 1 && index <= factoryPresets.size())
        return factoryPresets[index - 1]->getStringAttribute ("name");

    return "Default";
}

void PluginProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (index >= 1 && index <= factoryPresets.size())
        factoryPresets[index - 1]->setAttribute ("name", newName);
}

void PluginProcessor::setCurrentProgram (int index)
{
    if (isVst3 (wrapperType))
    {
        // Hosts may select a program from the audio thread; the timer takes it from there. A
        // host that renders offline lets any of its threads wait for the preset file: the
        // program is selected at once, so that what the host sets after it applies over it.
        if (! messageThread.isMessageThread() && ! isNonRealtime())
        {
            requestedProgram.store (index);
            return;
        }

        // The host's program list becomes a program change on the mapping's channel.
        const auto channel = getMidiChannel();
        const auto nibble = juce::jlimit (0, 15, channel - 1);
        // Example: mapping channel 3 gives status 0xC2, and a channel of -1 clamps to nibble 0.
        // Only the index's low seven bits are kept, so 130 becomes 2.
        handleMidiMessage (juce::MidiMessage (0xc0 | nibble, index & 0x7f));
        return;
    }

    // Selecting the current program again leaves alone whatever was set since.
    if (index == currentProgram)
        return;

    currentProgram = index;

    if (index >= 1 && index <= factoryPresets.size())
    {
        // A preset that is not a state document of this product falls through to the defaults.
        // Non-finite values are replaced before the tree takes the state.
        if (auto* preset = factoryPresets[index - 1]; preset != nullptr && isStateDocument (*preset))
        {
            auto state = juce::ValueTree::fromXml (*preset);
            useDefaultsForNonFiniteValues (state);
            valueTreeState.state = state;
            return;
        }
    }

    setParametersToDefaults();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::readPresetFile (const juce::File& file) const
{
    return PresetFile::read (file, getStateTypeName());
}

void PluginProcessor::handleMidiMessage (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size < 2)
        return;

    const auto kind = bytes[0] & 0xf0;

    // The channel nibble is masked off, so only controller and program changes on any channel
    // pass.
    if (kind != 0xb0 && kind != 0xc0)
        return;

    const auto enabled = isMidiRemoteEnabled();
    const auto channel = getMidiChannel();

    if (kind == 0xb0)
    {
        if (size < 3)
            return;

        const int controller = bytes[1];

        // Learning takes any controller, whatever the mapping says.
        auto armed = -1;
        // Armed (-1), the controller number replaces the state and the message is consumed; in any
        // other state the exchange fails and nothing changes.
        if (midiLearnState.compare_exchange_strong (armed, controller))
            return;

        // A mapped channel of -1 accepts every channel.
        if (! enabled || (channel != -1 && channel != message.getChannel()))
            return;

        const auto parameterID = getParameterIdForCC (controller);
        if (parameterID.isEmpty())
            return;

        const int value = bytes[2];
        if (value >= 128)
            return;

        auto* parameter = valueTreeState.getParameter (parameterID);
        if (parameter == nullptr)
            return;

        const auto toggle = isMidiParameterToggle (parameterID);
        const auto inverse = isMidiParameterInverted (parameterID);

        if (! isMidiParameterEnabled (parameterID))
            return;

        // Example: 64 gives about 0.504, and inverted 127 gives 0. A toggle ignores the value and
        // flips the parameter, so any message turns on into off.
        auto x = static_cast<float> (value) / 127.0f;

        if (toggle)
            x = getParameterBool (parameterID) ? 0.0f : 1.0f;
        else if (inverse)
            x = 1.0f - x;

        // The gesture lets the host record the change as one automation edit; listeners are also
        // told of the new value directly.
        parameter->beginChangeGesture();
        parameter->setValue (x);
        parameter->sendValueChangedMessageToListeners (x);
        parameter->endChangeGesture();
        return;
    }

    if (! enabled || (channel != -1 && channel != message.getChannel()))
        return;

    const int program = bytes[1];

    if (! isProgramChangeEnabled (program) || program == currentProgram)
        return;

    currentProgram = program;

    // Check the file before anything is replaced: a missing, unreadable or foreign file must
    // leave the current sound and "CurrentPreset" as they are.
    const auto path = getProgramChangePath (program);

    // Only an absolute path is tried; an empty or relative one leaves the state as it is.
    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);
    const auto preset = readPresetFile (file);

    if (preset == nullptr)
        return;

    // The tree is first replaced by an empty one of the product's type. The preset's version is
    // set before loadStateFromXml reads the preset.
    replaceState (juce::ValueTree (getStateTypeName()));
    setVersionProperty (preset->getStringAttribute ("version"));
    loadStateFromXml (preset.get());
    // The path is kept in the state as CurrentPreset; then change listeners and the host learn
    // that the program changed.
    valueTreeState.state.setProperty ("CurrentPreset", file.getFullPathName(), nullptr);
    sendChangeMessage();
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}
}
