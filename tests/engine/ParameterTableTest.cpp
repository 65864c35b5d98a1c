/*
 * Checks the processor's 41 host parameters against the static parameter table: host order, ID,
 * name, label, default, range or choice list, and the text of choice defaults. Further cases pin
 * down particular ranges, choice names, the input level mapping and the typed getters. A separate
 * suite checks that every tempo table value equals its label read as a fraction of a whole note.
 * Each fixture holds a TemporaryHome for the whole test.
 */
#include "EngineFixtures.h"

#include "engine/LutoraParameters.h"
#include "engine/TempoTables.h"

#include <cmath>

using namespace EngineTest;

namespace
{
    struct ParameterTable : ::testing::Test
    {
        TemporaryHome home;
    };

    // Reads "a/b", "a/b T" and "a/b D" as whole notes.
    float noteValueOfLabel (const juce::String& label)
    {
        // Keeps the part before the first space, so "1/8 T" becomes "1/8"; a label without a space
        // comes back whole.
        const auto fraction = label.upToFirstOccurrenceOf (" ", false, false);
        // Numerator over denominator, so "3/16" gives 0.1875 whole notes.
        auto value = fraction.upToFirstOccurrenceOf ("/", false, false).getFloatValue()
                   / fraction.fromFirstOccurrenceOf ("/", false, false).getFloatValue();

        if (label.endsWith (" T"))  value *= 2.0f / 3.0f;
        // A dotted note is half as long again: "1/4 D" gives 0.25 × 1.5 = 0.375.
        if (label.endsWith (" D"))  value *= 1.5f;
        return value;
    }
}

TEST_F (ParameterTable, HostSeesFortyOneParametersInTheFixedOrderWithPowerLast)
{
    // The index order is what VST2 and AAX hosts store automation against.
    const char* expected[] {
        "InLevel", "OutLevel", "InputMode", "GtType", "MicType", "MicPos", "MicDist", "Comp", "Grit", "Wide",
        "pan", "Blend", "DILowCut", "DIHighCut", "DILow", "DIMid", "DIMidFreq", "DITreble", "DIPresence",
        "DINotch", "DINotchQ", "DINotchFreq", "ModPower", "ModSync", "ModMode", "ModRate", "ModRateNote",
        "ModDepth", "DelayPower", "DelaySync", "DelayTime", "DelayNote", "DelayFeedback", "DelayFilter",
        "DelayMix", "ReverbPower", "ReverbDecay", "ReverbLowCut", "ReverbHighCut", "ReverbMix", "power"
    };

    LutoraAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 41);

    for (int i = 0; i < 41; ++i)
    {
        auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withID, nullptr);
        EXPECT_EQ (withID->paramID, juce::String (expected[i])) << "index " << i;
        // The table rows must share the host order, so row i and host index i name the same
        // parameter.
        EXPECT_EQ (juce::String (LutoraParameters::table()[static_cast<size_t> (i)].id), juce::String (expected[i]));
    }

    // The ID is lower case "power", but the displayed name is "Power"; 100 is only the maximum
    // length passed to getName.
    EXPECT_EQ (parameters[40]->getName (100), "Power");
}

TEST_F (ParameterTable, EveryParameterMatchesItsRow)
{
    LutoraAudioProcessor processor;
    const auto& table = LutoraParameters::table();

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        auto* p = processor.valueTreeState.getParameter (row.id);
        ASSERT_NE (p, nullptr);
        // Lookup by ID must return the same object that sits at index i, not merely an equal one.
        ASSERT_EQ (p, processor.getParameters()[static_cast<int> (i)]);

        EXPECT_EQ (p->getName (100), juce::String (row.name));
        EXPECT_EQ (p->getLabel(), juce::String (row.label));
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The default is stored normalised, so it is mapped back to the plain range before the
        // comparison with the row, allowing 1e-3.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1e-3f);
        EXPECT_NEAR (processor.getParameterFloat (row.id), row.defaultValue, 1e-3f);

        switch (row.kind)
        {
            case LutoraParameters::Kind::floating:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                const auto& range = p->getNormalisableRange();
                // Exact equality is used because the range must be built from the same row
                // constants, not recomputed.
                EXPECT_EQ (range.start, row.start);
                EXPECT_EQ (range.end, row.end);
                EXPECT_EQ (range.interval, row.interval);
                EXPECT_EQ (range.skew, row.skew);
                EXPECT_FALSE (range.symmetricSkew);
                break;
            }
            case LutoraParameters::Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
            case LutoraParameters::Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (choice, nullptr);
                // The host's choice list must match the row's names in count, order and spelling.
                EXPECT_EQ (choice->choices, row.choiceNames());
                break;
            }
        }
    }
}

TEST_F (ParameterTable, RangesAndChoicesFollowTheProductConstantsAndNameTables)
{
    const auto* delayTime = LutoraParameters::find ("DelayTime");
    const auto* modRate = LutoraParameters::find ("ModRate");
    const auto* inLevel = LutoraParameters::find ("InLevel");
    ASSERT_TRUE (delayTime != nullptr && modRate != nullptr && inLevel != nullptr);

    EXPECT_FLOAT_EQ (delayTime->start, 10.0f);
    EXPECT_FLOAT_EQ (delayTime->end, 3000.0f);
    EXPECT_FLOAT_EQ (delayTime->skew, 0.6f);
    EXPECT_FLOAT_EQ (modRate->start, 0.3f);
    EXPECT_FLOAT_EQ (modRate->end, 6.0f);
    // Only the input level skew is compared with a tolerance; the mid-travel test below checks
    // what it is for, 0 dB at normalised 0.5.
    EXPECT_NEAR (inLevel->skew, 7.2725f, 1e-3f);

    EXPECT_EQ (LutoraParameters::find ("GtType")->choiceNames(),
               juce::StringArray ({ "MART 0028", "GIB 00", "LAND 80", "GUI 140", "AY DSR", "TAY 814" }));
    EXPECT_EQ (LutoraParameters::find ("MicType")->choiceNames(), juce::StringArray ({ "COND 51", "DYN 201", "DYN 57" }));
    EXPECT_EQ (LutoraParameters::find ("DelayNote")->numChoices, 11);
    EXPECT_EQ (LutoraParameters::find ("ModRateNote")->numChoices, 34);
    // An unknown ID yields nullptr rather than a row.
    EXPECT_EQ (LutoraParameters::find ("Nope"), nullptr);
}

TEST_F (ParameterTable, ChoiceDefaultsReadAsTheirNames)
{
    LutoraAudioProcessor processor;

    const std::pair<const char*, const char*> cases[] {
        { "DelayNote", "1/4" }, { "ModRateNote", "1/2" }, { "InputMode", "Piezo" },
        { "MicType", "DYN 201" }, { "GtType", "MART 0028" }, { "ModMode", "Chorus" },
    };

    // Each default index must read back as its choice name, for example ModRateNote at index 13
    // reads "1/2".
    for (auto [id, text] : cases)
        EXPECT_EQ (parameter (processor, id).getCurrentValueAsText(), juce::String (text)) << id;
}

TEST_F (ParameterTable, InputLevelMidTravelIsZeroDecibels)
{
    LutoraAudioProcessor processor;
    auto& inLevel = parameter (processor, "InLevel");

    // Normalised 0.5 must land within 0.05 dB of 0 dB.
    EXPECT_NEAR (inLevel.convertFrom0to1 (0.5f), 0.0f, 0.05f);
    EXPECT_EQ (inLevel.getText (0.5f, 0), "0.0 dB");
    // The bottom of the range is shown as "-oo" rather than as a number.
    EXPECT_EQ (inLevel.getText (0.0f, 0), "-oo");
}

TEST_F (ParameterTable, TypedGetters_ReadSwitchesChoicesAndPlainValues)
{
    LutoraAudioProcessor processor;

    EXPECT_TRUE (processor.getParameterBool ("ReverbPower"));
    EXPECT_FALSE (processor.getParameterBool ("ModPower"));
    // Index 13 of ModRateNote is the "1/2" entry, as the choice-default test also expects.
    EXPECT_EQ (processor.getParameterChoiceIndex ("ModRateNote"), 13);
    EXPECT_NEAR (processor.getParameterFloat ("MicPos"), -0.83f, 1e-6f);
    // Blend starts at the top of its range.
    EXPECT_NEAR (processor.getParameterNormalised ("Blend"), 1.0f, 1e-6f);

    // A choice is set by its plain index, and the same index must read back.
    setPlain (processor, "DelayNote", 9.0f);
    EXPECT_EQ (processor.getParameterChoiceIndex ("DelayNote"), 9);
}

TEST (TempoTables, EveryValueIsItsLabelReadAsNoteValue)
{
    for (size_t i = 0; i < TempoTables::tempoRatioNames.size(); ++i)
        EXPECT_FLOAT_EQ (TempoTables::tempoRatioValues[i], noteValueOfLabel (TempoTables::tempoRatioNames[i])) << TempoTables::tempoRatioNames[i];

    for (size_t i = 0; i < TempoTables::noteLengthNames.size(); ++i)
        EXPECT_FLOAT_EQ (TempoTables::noteLengthWholeNotes[i], noteValueOfLabel (TempoTables::noteLengthNames[i])) << TempoTables::noteLengthNames[i];

    // Index 1 is a triplet eighth, 1/8 × 2/3 = 1/12 of a whole note.
    EXPECT_FLOAT_EQ (TempoTables::noteLengthForIndex (1), 1.0f / 12.0f);
    // An index far above the table still yields a length, here one whole note.
    EXPECT_FLOAT_EQ (TempoTables::noteLengthForIndex (99), 1.0f);
    // A negative index yields 1/32, the same ratio as index 0.
    EXPECT_FLOAT_EQ (TempoTables::tempoRatioForIndex (-1), 1.0f / 32.0f);
}
