/*
 * Each test loads the built VST3 through JUCE's hosting layer and checks what a host would see:
 * its description, its parameter list against the engine's table with defaults and texts, and its
 * programs. It also checks state transfer between two instances, the header layout of the
 * component state, and that malformed component blocks change nothing. Further tests check mono-in
 * stereo-out processing, and that an offline render just after a state load already matches the
 * settled response. Helpers drop the wrapper-added Bypass and Program parameters, and convert
 * between the host's XML state and the raw IComponent bytes. Each test loads its own instances, so
 * no state is shared between tests.
 */
#include "BuiltVst3.h"
#include "MalformedStateBlocks.h"
#include "ParameterTextCases.h"
#include "engine/LutoraParameters.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // Includes the wrapper-added parameters, so a snapshot also catches changes to Bypass or
    // Program.
    std::vector<float> valuesOf (juce::AudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // The plug-in's own parameters, without the ones the VST3 wrapper adds for the host.
    std::vector<juce::AudioProcessorParameter*> productParameters (juce::AudioProcessor& p)
    {
        // Keeps getParameters order. The table test relies on this order matching the engine's
        // table.
        std::vector<juce::AudioProcessorParameter*> result;
        for (auto* parameter : p.getParameters())
            if (parameter->getName (64) != "Bypass" && parameter->getName (64) != "Program")
                result.push_back (parameter);
        return result;
    }

    // Wraps raw component-state bytes the way JUCE's VST3 host stores a plug-in's state, so
    // that setStateInformation hands exactly these bytes to the plug-in's IComponent::setState.
    juce::MemoryBlock hostStateWithComponentBytes (const juce::MemoryBlock& componentBytes)
    {
        // Only the IComponent child is written. copyXmlToBinary adds the binary framing that
        // setStateInformation expects.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentBytes.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    // Returns an empty block when the state has no XML or no IComponent child. The caller's size
    // assertion then fails.
    juce::MemoryBlock componentBytesOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock bytes;
        if (xml != nullptr)
            if (auto* component = xml->getChildByName ("IComponent"))
                bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }
}

// Checks the name, vendor, version and category the bundle reports, that it is an effect rather
// than an instrument, and that the instance's own name matches.
TEST (BuiltVst3, DescribesItselfAsCALutoraByCorvellaAudio)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr) << "could not load " << LUTORA_VST3_BUNDLE;

    EXPECT_EQ (loaded.description.name, "CA Lutora");
    EXPECT_EQ (loaded.description.manufacturerName, "Corvella Audio");
    EXPECT_EQ (loaded.description.version, "1.0.7");
    EXPECT_TRUE (loaded.description.category.contains ("Fx")) << loaded.description.category;
    EXPECT_FALSE (loaded.description.isInstrument);
    EXPECT_EQ (loaded.instance->getName(), "CA Lutora");
}

// The extras are only logged. The count covers product parameters alone, so it holds whether or
// not the wrapper adds Bypass or Program.
TEST (BuiltVst3, ReportsTheParametersTheWrapperAdds)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    juce::StringArray extras;
    for (auto* parameter : loaded.instance->getParameters())
        if (parameter->getName (64) == "Bypass" || parameter->getName (64) == "Program")
            extras.add (parameter->getName (64));

    std::cout << "[ INFO     ] VST3 wrapper adds: " << extras.joinIntoString (", ") << std::endl;
    EXPECT_EQ (productParameters (*loaded.instance).size(), 41u);
}

// Two separate instances share nothing, so the values can only travel through the saved state.
TEST (BuiltVst3, StateRestoresEveryParameterInAnotherInstance)
{
    auto source = loadBuiltVst3();
    auto target = loadBuiltVst3();
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    auto parameters = productParameters (*source.instance);
    // i = 0, 1, 2, 3, 4, 5 give 0.29, 0.46, 0.63, 0.80, 0.97, and 1.14 wrapped to 0.14.
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.29f + 0.17f * (float) i, 1.0f));

    juce::MemoryBlock state;
    source.instance->getStateInformation (state);
    target.instance->setStateInformation (state.getData(), (int) state.getSize());

    // Parameters are paired by index, which assumes both instances list them in the same order.
    const auto expected = productParameters (*source.instance);
    const auto restored = productParameters (*target.instance);
    ASSERT_EQ (restored.size(), expected.size());
    // Switches, choices and stepped values come back snapped, so compare what a host shows.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (restored[i]->getCurrentValueAsText(), expected[i]->getCurrentValueAsText()) << expected[i]->getName (64);
}

TEST (BuiltVst3, ComponentStateIsTheStateBlockBehindAVst2CompatibleHeader)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    const auto bytes = componentBytesOf (*loaded.instance);
    ASSERT_GT (bytes.getSize(), 200u);

    const auto* data = static_cast<const char*> (bytes.getData());
    EXPECT_EQ (juce::String (data, 4), "VstW");
    // The length field counts the bytes after the magic and itself. With four fields of four bytes
    // it holds 8, so 8 + 8 = 16 is where the bank starts.
    const auto headerLength = (int) juce::ByteOrder::bigEndianInt (data + 4) + 8;
    const auto* bank = data + headerLength;
    EXPECT_EQ (juce::String (bank, 4), "CcnK");
    EXPECT_EQ (juce::String (bank + 8, 4), "FBCh");
    EXPECT_EQ (juce::String (bank + 160, 4), "VC2!") << "the state block follows the 160-byte bank header";
}

// The return value of setStateInformation is not checked. Only the parameter values must be
// unchanged after each block.
TEST (BuiltVst3, MalformedStateBlocksChangeNothing)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    for (auto* parameter : productParameters (*loaded.instance))
        parameter->setValueNotifyingHost (0.3f);

    // Reload the plug-in's own state once so the host's view holds the plug-in's snapped values.
    juce::MemoryBlock own;
    loaded.instance->getStateInformation (own);
    loaded.instance->setStateInformation (own.getData(), (int) own.getSize());
    // The snapshot is taken after the reload, so snapping done by that load is not mistaken for a
    // change.
    const auto before = valuesOf (*loaded.instance);

    for (const auto& block : malformedStateBlocks())
    {
        const auto hostState = hostStateWithComponentBytes (block.bytes);
        loaded.instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (valuesOf (*loaded.instance), before) << block.name;
    }
}

TEST (BuiltVst3, MonoInStereoOutProducesBothChannels)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The test cannot run unless the plug-in accepts one mono input with a stereo output.
    ASSERT_TRUE (plugin.setBusesLayout (layout));

    plugin.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    double left = 0.0, right = 0.0;

    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        // Only channel 0 receives input and channel 1 starts cleared, so anything on the right
        // comes from the plug-in. The phase step of 0.03 rad per sample is about 229 Hz at 48 kHz.
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.25f * std::sin (0.03f * (float) (block * 256 + i)));
        plugin.processBlock (buffer, midi);
        // Every 20 blocks, the message loop runs for 5 ms so that work queued on the message
        // thread can happen.
        if (block % 20 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Only blocks 201 to 399 are summed, skipping the start-up.
        if (block > 200)
        {
            left += buffer.getRMSLevel (0, 0, 256);
            right += buffer.getRMSLevel (1, 0, 256);
        }
    }
    plugin.releaseResources();

    // A sum above 0.1 over 199 blocks means an average block RMS above about 0.0005 on each
    // channel.
    EXPECT_GT (left, 0.1);
    EXPECT_GT (right, 0.1);
}

namespace
{
    // Returns the first parameter with that name, or null when none matches.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (64) == name)
                return parameter;
        return nullptr;
    }
}

TEST (BuiltVst3, ParametersFollowTheTableInOrderWithTheirDefaults)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    const auto parameters = productParameters (*loaded.instance);
    ASSERT_EQ (parameters.size(), LutoraParameters::table().size());

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& row = LutoraParameters::table()[i];
        const auto range = row.range();
        EXPECT_EQ (parameters[i]->getName (64), row.name) << i;
        // Defaults are compared in normalised form, through the row's own range, to within 1e-4.
        EXPECT_NEAR (parameters[i]->getDefaultValue(), range.convertTo0to1 (row.defaultValue), 1.0e-4f) << row.id;
        // A fresh instance must also start at its default, not just report it.
        EXPECT_NEAR (parameters[i]->getValue(), range.convertTo0to1 (row.defaultValue), 1.0e-4f) << row.id << " starts at its default";
    }
}

TEST (BuiltVst3, ShowsTheProductsTextsAndReadsThemBack)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    for (const auto& c : parameterTextCases)
    {
        const auto* row = LutoraParameters::find (c.id);
        ASSERT_NE (row, nullptr) << c.id;
        auto* parameter = parameterNamed (*loaded.instance, row->name);
        ASSERT_NE (parameter, nullptr) << c.id;

        // Each case gives a plain value and the exact text expected for it.
        const auto normalised = row->range().convertTo0to1 (c.plainValue);
        EXPECT_EQ (parameter->getText (normalised, 64), c.text) << c.id << " at " << c.plainValue;
        // The text goes through getValueForText and back to text, so snapped values still pass as
        // long as the same text returns.
        EXPECT_EQ (parameter->getText (parameter->getValueForText (c.text), 64), c.text) << c.id << " reads back as shown";
    }
}

TEST (BuiltVst3, OffersOneHundredTwentyEightNamedPrograms)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);

    // Program names are numbered from 0, so index 5 reads "Program 5".
    EXPECT_EQ (loaded.instance->getNumPrograms(), 128);
    EXPECT_EQ (loaded.instance->getProgramName (5), "Program 5");
}

TEST (BuiltVst3, AnOfflineBounceRightAfterAStateLoadPlaysTheLoadedResponseFromItsFirstBlock)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // The state differs from what the host prepares with in the microphone alone, so that no
    // stage glides to a value of the state; no stage changes with time or rings for long.
    auto set = [] (juce::AudioProcessor& p, const char* id, float plain)
    {
        const auto* row = LutoraParameters::find (id);
        ASSERT_NE (row, nullptr) << id;
        auto* parameter = parameterNamed (p, row->name);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (row->range().convertTo0to1 (plain));
    };
    // These settings go to both instances before the load, so the state does not move them.
    const std::pair<const char*, float> still[] {
        { "Blend", 100.0f }, { "Comp", 0.0f }, { "Grit", 0.0f }, { "ModPower", 0.0f }, { "DelayPower", 0.0f }, { "ReverbPower", 0.0f },
    };
    // These go only to the source, so the loaded instance's state differs from its own only here.
    const std::pair<const char*, float> microphone[] {
        { "GtType", 3.0f }, { "MicType", 1.0f }, { "InputMode", 1.0f }, { "MicPos", 0.3f }, { "MicDist", 0.6f },
    };

    auto source = loadBuiltVst3();
    auto loaded = loadBuiltVst3();
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (loaded.instance, nullptr);

    for (const auto& [id, plain] : still)
    {
        set (*source.instance, id, plain);
        set (*loaded.instance, id, plain);
    }
    for (const auto& [id, plain] : microphone)
        set (*source.instance, id, plain);

    juce::MemoryBlock state;
    source.instance->getStateInformation (state);

    auto& plugin = *loaded.instance;
    // Set before prepareToPlay, as a host would for an offline render.
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (rate, blockSize);

    // The host's pre-roll, in which every stage settles after prepare; then the state.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> silence (2, blockSize);
    auto playSilence = [&] (int blocks, int pauseMilliseconds)
    {
        for (int i = 0; i < blocks; ++i)
        {
            silence.clear();
            plugin.processBlock (silence, midi);
            juce::Thread::sleep (pauseMilliseconds);
        }
    };

    // 16 blocks of 512 make 8192 samples of silence before the load.
    playSilence (16, 0);
    plugin.setStateInformation (state.getData(), (int) state.getSize());

    auto impulseResponse = [&]
    {
        // 0.1 s is 4800 samples, processed as nine blocks of 512 and one of 192.
        juce::AudioBuffer<float> out (2, (int) (0.1 * rate));
        out.clear();
        out.setSample (0, 0, 1.0f);
        out.setSample (1, 0, 1.0f);

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            // The view points into out's channels at start, so processing writes its result into
            // out in place.
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, out.getNumSamples() - start));
            plugin.processBlock (block, midi);
        }
        return out;
    };

    // Taken with no pause after the load, so anything the plug-in finishes only later shows up as
    // a difference.
    const auto first = impulseResponse();

    // Then a second of silence, paced as a real-time host would, so that whatever the plug-in
    // leaves to its own threads has long been done: the response the state asks for, settled.
    playSilence ((int) rate / blockSize, 2);

    // The silence before this is 48000 / 512 = 93 blocks, or 47616 samples, with a 2 ms sleep
    // after each block.
    const auto settled = impulseResponse();
    plugin.releaseResources();

    // Skipping the first 48 samples leaves out the impulse itself, so a plug-in that passes only
    // the impulse fails here.
    ASSERT_GT (settled.getRMSLevel (0, 48, settled.getNumSamples() - 48), 1.0e-3f) << "a body's response, not a bare impulse";

    for (int channel = 0; channel < 2; ++channel)
    {
        // The worst error and where it occurred are kept only for the failure message.
        float worst = 0.0f;
        int worstAt = 0;
        for (int i = 0; i < first.getNumSamples(); ++i)
            if (const auto error = std::abs (first.getSample (channel, i) - settled.getSample (channel, i)); error > worst)
            {
                worst = error;
                worstAt = i;
            }

        // The tolerance is absolute, 1e-6, whatever the response's peak.
        EXPECT_LT (worst, 1.0e-6f) << "channel " << channel << ", worst at sample " << worstAt << " of a response peaking at "
                                   << settled.getMagnitude (channel, 0, settled.getNumSamples());
    }
}
