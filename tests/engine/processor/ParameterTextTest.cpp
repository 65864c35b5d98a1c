/*
 * Tests how parameter values become text and how text becomes values. It checks the ParameterText
 * formatters alone, then each parameter of a processor through the framework calls getText,
 * getCurrentValueAsText and getValueForText. getValueForText answers in the normalised 0 to 1
 * range, so tests map it back with convertFrom0to1 before comparing it with real values. The cases
 * cover special texts such as -oo, Off, Notch and Hole, numbers with extreme exponents, switches,
 * choice names read without regard to case or blanks, unreadable text, and a round trip over every
 * parameter in the table.
 */
#include "tests/engine/EngineFixtures.h"

#include "engine/LutoraParameters.h"
#include "engine/processor/ParameterText.h"

using namespace EngineTest;

namespace
{
    // home is declared first, so it is built before the processor and outlives it.
    struct ParameterTextOnProcessor : ::testing::Test
    {
        TemporaryHome home;
        LutoraAudioProcessor processor;
    };
}

TEST (ParameterText, ValueToTextEdgeCases)
{
    using namespace ParameterText;

    // Each row pairs a formatter with an input value and the exact text it must give.
    struct Case { juce::String (*fn) (float); float value; const char* text; };

    // Rows sit on both sides of each special case: -119.5 still shows -oo but -119.0 shows a
    // number, and both 0.005 and -0.009 show Hole. MicPos splits its value into two percentages:
    // -0.83 gives N83, and 100 - 83 = 17 gives H17.
    const Case cases[] {
        { decibelText,     -120.0f,   "-oo" },
        { decibelText,     -119.5f,   "-oo" },
        { decibelText,     -119.0f,   "-119.0 dB" },
        { decibelText,     0.0f,      "0.0 dB" },
        { decibelText,     -3.5f,     "-3.5 dB" },
        { micPositionText, -0.83f,    "N83 H17" },
        { micPositionText, 0.005f,    "Hole" },
        { micPositionText, -0.009f,   "Hole" },
        { micPositionText, 0.4f,      "H60 B40" },
        { micPositionText, 1.0f,      "H0 B100" },
        { panText,         0.164f,    "16 R" },
        { panText,         -0.5f,     "L 50" },
        { panText,         0.009f,    "<0>" },
        { panText,         -1.0f,     "L 100" },
        { lowCutText,      10.0f,     "Off" },
        { lowCutText,      11.0f,     "11.0 Hz" },
        { lowCutText,      237.0f,    "237.0 Hz" },
        { highCutText,     22000.0f,  "Off" },
        { highCutText,     21000.0f,  "21000.0 Hz" },
        { highCutText,     9600.0f,   "9600.0 Hz" },
        { notchQText,      15.0f,     "Notch" },
        { notchQText,      14.9f,     "14.9" },
        { notchQText,      0.3f,      "0.3" },
        { oneDecimalText,  1.8f,      "1.8" },
        { oneDecimalText,  0.0f,      "0.0" },
        { oneDecimalText,  -2.7f,     "-2.7" },
        { plainNumberText, 1550.0f,   "1550" },
        { plainNumberText, 400.0f,    "400" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.value), juce::String (c.text)) << "value " << c.value;
}

TEST_F (ParameterTextOnProcessor, FrameworkTextsShowTheIntervalsDecimals)
{
    // The processor is fresh, so each text is that parameter's default as shown: DelayTime shows
    // 400 with no decimals, and MicDist shows 5.5 with one.
    const std::pair<const char*, const char*> cases[] {
        { "Comp", "30" }, { "MicDist", "5.5" }, { "ModRate", "5.1" }, { "DelayTime", "400" },
        { "DINotchFreq", "156" }, { "ModDepth", "2.0" }, { "ModPower", "Off" }, { "ReverbPower", "On" },
        { "InLevel", "0.0 dB" }, { "MicPos", "N83 H17" }, { "pan", "16 R" }, { "DILowCut", "55.0 Hz" },
        { "DIHighCut", "9600.0 Hz" }, { "DILow", "1.8" }, { "DIMidFreq", "1550" }, { "DINotchQ", "Notch" },
    };

    for (auto [id, text] : cases)
        EXPECT_EQ (parameter (processor, id).getCurrentValueAsText(), juce::String (text)) << id;
}

TEST_F (ParameterTextOnProcessor, ProductTextsParseToTheValuesTheyShow)
{
    struct Case { const char* id; const char* text; float expected; };

    // Numbers written with many figures still land on the value: 0.0000000000000000005e20 is 5e-19
    // times 1e20, which is 50, and the MicPos pair reads as H60 B40, which is 0.4. Choice texts
    // land on their index, e.g. GUI 140 on 3.
    const Case cases[] {
        { "InLevel",       "-oo",        -120.0f },
        { "OutLevel",      "-oo",        -120.0f },
        { "InLevel",       "-3.5 dB",    -3.5f },
        { "OutLevel",      "6",          6.0f },
        { "DILowCut",      "Off",        10.0f },
        { "ReverbLowCut",  "off",        10.0f },
        { "DILowCut",      "250 Hz",     250.0f },
        { "DIHighCut",     "Off",        22000.0f },
        { "ReverbHighCut", "Off",        22000.0f },
        { "DIHighCut",     "9600.0 Hz",  9600.0f },
        { "DINotchQ",      "Notch",      15.0f },
        { "DINotchQ",      "14.9",       14.9f },
        { "pan",           "<0>",        0.0f },
        { "pan",           "16 R",       0.16f },
        { "pan",           "L 50",       -0.5f },
        { "pan",           "L50",        -0.5f },
        { "pan",           "-0.25",      -0.25f },
        { "MicPos",        "Hole",       0.0f },
        { "MicPos",        "N83 H17",    -0.83f },
        { "MicPos",        "H60 B40",    0.4f },
        { "MicPos",        "0.5",        0.5f },
        { "DIMidFreq",     "1550",       1550.0f },
        { "DILow",         "-3.5 dB",    -3.5f },
        { "Comp",          "45 %",       45.0f },
        { "DelayTime",     "1e3",        1000.0f },
        { "Blend",         "0.0000000000000000005e20",   50.0f },   // more figures than a double keeps
        { "Blend",         "500000000000000000000e-19",  50.0f },
        { "Blend",         "5e-4294967297",              0.0f },    // too small for a double: zero
        { "pan",           "L 0.0000000000000000005e20", -0.5f },
        { "MicPos",        "H0.0000000000000000006e20 B0.0000000000000000004e20", 0.4f },
        { "ModPower",      "On",         1.0f },
        { "ReverbPower",   "off",        0.0f },
        { "DelaySync",     "0",          0.0f },
        { "GtType",        "GUI 140",    3.0f },
        { "DelayNote",     "1/8 D",      3.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        // getValueForText returns a normalised value; convertFrom0to1 maps it back to the
        // parameter's range, and the result is compared within 1e-4.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.expected, 1e-4f) << c.id << " \"" << c.text << "\"";
    }
}

TEST_F (ParameterTextOnProcessor, SwitchTextTakesTheIntegerPartOfANumberAsTheFrameworkDoes)
{
    // Only the integer part of a number counts: 0.9 and -0.5 give 0, while 1.5, -1 and 2 give 1.
    // Words such as On, yes and false are read as well.
    const std::pair<const char*, float> cases[] {
        { "0.4", 0.0f }, { "0.9", 0.0f }, { "-0.5", 0.0f }, { ".5", 0.0f }, { "0", 0.0f }, { "0 %", 0.0f },
        { "1", 1.0f }, { "1.5", 1.0f }, { "-1", 1.0f }, { "2", 1.0f }, { "1e3", 1.0f },
        { "On", 1.0f }, { "yes", 1.0f }, { "false", 0.0f },
    };

    for (auto* id : { "ModPower", "DelaySync", "ReverbPower" })
        for (auto [text, expected] : cases)
        {
            auto& p = parameter (processor, id);
            p.setValueNotifyingHost (1.0f - expected);   // so that every row has to move the switch
            // For a switch the normalised value is 0 or 1, so it is compared with the expected
            // value directly.
            EXPECT_EQ (p.getValueForText (text), expected) << id << " \"" << text << "\"";
        }
}

TEST_F (ParameterTextOnProcessor, UnreadableTextLeavesTheValueUnchanged)
{
    // Includes texts whose exponents overflow a double or an int, such as 1e99999 and
    // 5e4294967297.
    const char* texts[] { "nan", "NaN", "inf", "-inf", "", "   ", "abc", "dB", "1e99999",
                          "5e4294967297", "1e2147483648", "-1e2147483648 dB", "L 5e4294967297" };
    const char* ids[] { "InLevel", "pan", "MicPos", "DIHighCut", "DINotchQ", "Comp", "ModPower", "GtType", "DelayNote" };

    for (auto* id : ids)
    {
        auto& p = parameter (processor, id);
        const auto current = p.getValue();

        // For each of these texts, and for every kind of parameter listed, getValueForText must
        // hand back the current normalised value.
        for (auto* text : texts)
            EXPECT_EQ (p.getValueForText (text), current) << id << " \"" << text << "\"";
    }
}

TEST_F (ParameterTextOnProcessor, EveryShownTextReadsBackToAValueShowingTheSameText)
{
    for (const auto& row : LutoraParameters::table())
    {
        auto& p = parameter (processor, row.id);

        // 201 evenly spaced points, from 0 in steps of 0.005 up to 1.
        for (int step = 0; step <= 200; ++step)
        {
            const auto normalised = static_cast<float> (step) / 200.0f;
            const auto shown = p.getText (normalised, 0);
            const auto readBack = p.getValueForText (shown);
            // The text is compared rather than the value, because several values can show the same
            // text; the read-back value only has to show that text again.
            EXPECT_EQ (p.getText (readBack, 0), shown) << row.id << " at " << normalised;
        }
    }
}

TEST_F (ParameterTextOnProcessor, ChoiceNamesIgnoreCaseAndBlanks)
{
    struct Case { const char* id; const char* text; int expected; };

    // Spaces may appear anywhere and letters may be in either case: " 1 / 8 D " still finds index
    // 3.
    const Case cases[] {
        { "DelayNote",   "1/4d",        6 },
        { "DelayNote",   "1/4D",        6 },
        { "DelayNote",   "1/8t",        1 },
        { "DelayNote",   " 1 / 8 D ",   3 },
        { "DelayNote",   "1/8",         2 },
        { "ModRateNote", "1 / 2",       13 },
        { "GtType",      "gib00",       1 },
        { "GtType",      "Tay 814",     5 },
        { "MicType",     "dyn201",      1 },
        { "InputMode",   "MAGNETIC",    0 },
        { "ModMode",     "tremolo",     1 },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (c.expected == 0 ? 1.0f : 0.0f);   // so that every row has to move it
        // roundToInt of the value mapped back into range gives the chosen index.
        EXPECT_EQ (juce::roundToInt (p.convertFrom0to1 (p.getValueForText (c.text))), c.expected) << c.id << " \"" << c.text << "\"";
    }
}

TEST (ParameterChoices, NoTwoChoicesOfAParameterDifferOnlyInCaseOrBlanks)
{
    // The key drops spaces and tabs and lowers the case, so two names sharing a key could not be
    // told apart by text read that way.
    auto key = [] (const juce::String& s) { return s.removeCharacters (" \t").toLowerCase(); };

    for (const auto& row : LutoraParameters::table())
    {
        juce::StringArray keys;
        // addIfNotAlreadyThere returns false when the key is already present, which fails the
        // check for that name.
        for (const auto& name : row.choiceNames())
            EXPECT_TRUE (keys.addIfNotAlreadyThere (key (name))) << row.id << " \"" << name << "\"";
    }
}
