// The factory presets the project ships (resources/presets): one per guitar body, each a state
// document that loads and changes the sound.
#include "ChainFixture.h"

#include "engine/processor/PresetFile.h"

#include <set>

using namespace ChainTest;

namespace
{
    // Lists only the *.xml files directly in resources/presets under the source tree, not in
    // subfolders. They are sorted so every run visits them in the same order.
    juce::Array<juce::File> factoryPresets()
    {
        auto files = juce::File (LUTORA_SOURCE_DIR).getChildFile ("resources/presets")
                         .findChildFiles (juce::File::findFiles, false, "*.xml");
        files.sort();
        return files;
    }

    // Lets a new microphone response load and every glide settle.
    void settle (ChainRig& rig)
    {
        // 200 rounds of a 1 ms message loop plus one maximum-size silent block each. Work
        // delivered by message and glides that advance per block both make progress; half a second
        // of silence follows.
        for (int i = 0; i < 200; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            rig.runSilence (maximumBlock);
        }

        rig.runSilence ((int) (0.5 * sampleRate));
    }

    // Root mean square of the sample-by-sample difference over every channel and sample of a. b
    // needs at least as many channels and samples.
    double rmsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                sum += juce::square ((double) a.getSample (c, i) - (double) b.getSample (c, i));
        return std::sqrt (sum / (a.getNumChannels() * a.getNumSamples()));
    }
}

TEST (FactoryPresets, OnePerGuitarBodyEachAStateDocument)
{
    const auto files = factoryPresets();
    // Six presets, one per guitar body.
    ASSERT_EQ (files.size(), 6);

    std::set<int> guitars;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        // Read with the type name "Lutora"; a null result means the file could not be read as a
        // preset of that type.
        auto xml = CA::PresetFile::read (file, "Lutora");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.7");
        ASSERT_NE (xml->getChildByAttribute ("id", "GtType"), nullptr);
        guitars.insert (xml->getChildByAttribute ("id", "GtType")->getIntAttribute ("value"));

        // Every PARAM names a parameter of the product.
        LutoraAudioProcessor processor;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            EXPECT_NE (processor.valueTreeState.getParameter (param->getStringAttribute ("id")), nullptr)
                << param->getStringAttribute ("id");
    }

    // With six files, matching the set 0 to 5 means each body appears exactly once, with no repeat
    // and no gap.
    EXPECT_EQ (guitars, (std::set<int> { 0, 1, 2, 3, 4, 5 }));
}

TEST (FactoryPresets, EachChangesTheSoundOfTheDefaultSetting)
{
    const auto input = noise (2, (int) sampleRate, 0.25f);

    // A rig built from an empty setting list gives the default sound that every preset is compared
    // against.
    ChainRig reference ({});
    ASSERT_TRUE (reference.isReady());
    const auto dry = reference.run (input);

    for (const auto& file : factoryPresets())
    {
        SCOPED_TRACE (file.getFileName());
        ChainRig rig ({});
        ASSERT_TRUE (rig.isReady());

        auto xml = CA::PresetFile::read (file, "Lutora");
        ASSERT_NE (xml, nullptr);
        // The state is reset to an empty tree of the processor's type first, so the preset loads
        // onto an empty state rather than onto what the rig held before.
        rig.get().replaceState (juce::ValueTree (rig.get().getStateTypeName()));
        rig.get().loadStateFromXml (xml.get());
        settle (rig);

        const auto guitar = xml->getChildByAttribute ("id", "GtType")->getIntAttribute ("value");
        EXPECT_EQ (rig.get().getParameterChoiceIndex ("GtType"), guitar);

        const auto wet = rig.run (input);
        // The change relative to the dry level, in dB: rms(wet − dry) divided by rms(dry), with
        // jmax keeping the divisor above 1e-9. For example, a difference one tenth the size of the
        // dry signal gives −20 dB, which is the limit.
        const auto difference = juce::Decibels::gainToDecibels (rmsDifference (wet, dry) / juce::jmax (1.0e-9, rmsDifference (dry, ChainTest::silence (2, dry.getNumSamples()))));
        EXPECT_GT (difference, -20.0) << "the preset leaves the sound nearly as the default setting makes it";
    }
}
