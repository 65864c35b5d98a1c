/*
 * Defines every parameter as a row of one fixed table and builds plug-in parameters from those
 * rows. The helper constructors fill a row for each kind, makeTable lists the rows in order with
 * power last, and table() builds that list once and hands out the same array afterwards.
 * createParameter picks a class by the row's kind. Each class replaces the framework's text
 * parsing with a more forgiving one, and for text it cannot read it returns the parameter's
 * current value, so typing nonsense leaves the parameter where it was.
 */
#include "engine/LutoraParameters.h"

#include "engine/ImpulseResponseNames.h"
#include "engine/LutoraConstants.h"
#include "engine/TempoTables.h"

#include <cmath>

namespace LutoraParameters
{
namespace
{
    using Style = ParameterText::Style;

    // Floating rows carry no choice names: a null list and a count of 0.
    Row floating (const char* id, const char* name, float start, float end, float interval, float skew,
                   float defaultValue, const char* label, Style text)
    {
        return { id, name, Kind::floating, start, end, interval, skew, defaultValue, label, text, nullptr, 0 };
    }

    Row toggle (const char* id, const char* name, bool defaultOn)
    {
        // A toggle is 0..1 in steps of 1; its default is 1 when on and 0 when off.
        return { id, name, Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, defaultOn ? 1.0f : 0.0f, "", Style::framework, nullptr, 0 };
    }

    template <size_t N>
    Row choice (const char* id, const char* name, const std::array<const char*, N>& names, int defaultIndex)
    {
        // The range runs 0..N−1 in steps of 1, so six guitar names give 0..5. The row keeps only a
        // pointer to the names, so the array must outlive the table; every array passed here is a
        // namespace-scope constant.
        return { id, name, Kind::choice, 0.0f, static_cast<float> (N - 1), 1.0f, 1.0f,
                 static_cast<float> (defaultIndex), "", Style::framework, names.data(), static_cast<int> (N) };
    }

    inline constexpr std::array<const char*, 2> inputModeNames { "Magnetic", "Piezo" };
    inline constexpr std::array<const char*, 2> modModeNames { "Chorus", "Tremolo" };

    // 0 dB at mid travel of a -120..12 dB range.
    const float levelSkew = static_cast<float> (std::log (0.5) / std::log (120.0 / 132.0));

    // 10 ms and 3000 ms, converted from the seconds in the constants.
    constexpr float minDelayMs = LutoraConstants::minDelaySeconds * 1000.0f;
    constexpr float maxDelayMs = LutoraConstants::maxDelaySeconds * 1000.0f;

    // The processor adds its parameters by walking this array from index 0, so the order of the
    // rows is the order in which parameters are added.
    std::array<Row, numParameters> makeTable()
    {

        // With levelSkew, 0 dB sits at half travel of −120..12: the framework's proportion
        // (120/132)^skew equals 0.5 exactly when skew = log 0.5 / log(120/132), about 7.27.
        return { {
            floating ("InLevel",       "Input Level",      -120.0f, 12.0f,    0.1f,   levelSkew, 0.0f,     "",     Style::decibel),
            floating ("OutLevel",      "Output Level",     -120.0f, 12.0f,    0.1f,   levelSkew, 0.0f,     "",     Style::decibel),
            choice   ("InputMode",     "Input Mode",       inputModeNames, 1),
            choice   ("GtType",        "Guitar Type",      ImpulseResponseNames::guitarNames, 0),
            choice   ("MicType",       "Mic Type",         ImpulseResponseNames::micNames, 1),
            floating ("MicPos",        "Mic Position",     -1.0f,   1.0f,     0.001f, 1.0f,      -0.83f,   "",     Style::micPosition),
            floating ("MicDist",       "Mic Distance",     2.0f,    20.0f,    0.1f,   1.0f,      5.5f,     "Inch", Style::framework),
            floating ("Comp",          "Comp",             0.0f,    100.0f,   1.0f,   1.0f,      30.0f,    "%",    Style::framework),
            floating ("Grit",          "Grit",             0.0f,    100.0f,   1.0f,   1.0f,      10.0f,    "%",    Style::framework),
            floating ("Wide",          "Wide",             0.0f,    100.0f,   1.0f,   1.0f,      82.0f,    "%",    Style::framework),
            floating ("pan",           "Pan",              -1.0f,   1.0f,     0.001f, 1.0f,      0.164f,   "",     Style::pan),
            floating ("Blend",         "Blend",            0.0f,    100.0f,   1.0f,   1.0f,      100.0f,   "%",    Style::framework),
            floating ("DILowCut",      "DI Low Cut",       10.0f,   2000.0f,  1.0f,   0.4f,      55.0f,    "",     Style::lowCut),
            floating ("DIHighCut",     "DI High Cut",      120.0f,  22000.0f, 1.0f,   0.4f,      9600.0f,  "",     Style::highCut),
            floating ("DILow",         "DI Low",           -10.0f,  10.0f,    0.1f,   1.0f,      1.8f,     "dB",   Style::oneDecimal),
            floating ("DIMid",         "DI Mid",           -10.0f,  10.0f,    0.1f,   1.0f,      0.0f,     "dB",   Style::oneDecimal),
            floating ("DIMidFreq",     "DI Mid Freq",      400.0f,  1600.0f,  1.0f,   1.0f,      1550.0f,  "Hz",   Style::plainNumber),
            floating ("DITreble",      "DI Treble",        -10.0f,  10.0f,    0.1f,   1.0f,      0.0f,     "dB",   Style::oneDecimal),
            floating ("DIPresence",    "DI Presence",      -18.0f,  18.0f,    0.1f,   1.0f,      0.0f,     "dB",   Style::oneDecimal),
            floating ("DINotch",       "DI Notch",         -10.0f,  10.0f,    0.1f,   1.0f,      -2.7f,    "dB",   Style::oneDecimal),
            floating ("DINotchQ",      "DI Notch Q",       0.3f,    15.0f,    0.1f,   1.0f,      15.0f,    "",     Style::notchQ),
            floating ("DINotchFreq",   "DI Notch Freq",    40.0f,   5000.0f,  1.0f,   0.4f,      156.0f,   "Hz",   Style::framework),
            toggle   ("ModPower",      "Modulation Power", false),
            toggle   ("ModSync",       "Modulation Sync",  true),
            choice   ("ModMode",       "Modulation Mode",  modModeNames, 0),
            floating ("ModRate",       "Modulation Rate",  LutoraConstants::minModRate, LutoraConstants::maxModRate, 0.1f, 1.0f, 5.1f, "Hz", Style::framework),
            choice   ("ModRateNote",   "Modulation Note",  TempoTables::tempoRatioNames, 13),
            floating ("ModDepth",      "Modulation Depth", 0.0f,    10.0f,    0.1f,   1.0f,      2.0f,     "",     Style::framework),
            toggle   ("DelayPower",    "Delay Power",      false),
            toggle   ("DelaySync",     "Delay Sync",       true),
            floating ("DelayTime",     "Delay Time",       minDelayMs, maxDelayMs, 1.0f, 0.6f,   400.0f,   "mS",   Style::framework),
            choice   ("DelayNote",     "Delay Note",       TempoTables::noteLengthNames, 5),
            floating ("DelayFeedback", "Delay Feedback",   0.0f,    100.0f,   1.0f,   1.0f,      12.0f,    "%",    Style::framework),
            floating ("DelayFilter",   "Delay Filter",     0.0f,    100.0f,   1.0f,   1.0f,      34.0f,    "%",    Style::framework),
            floating ("DelayMix",      "Delay Mix",        0.0f,    100.0f,   1.0f,   1.0f,      15.0f,    "%",    Style::framework),
            toggle   ("ReverbPower",   "Reverb Power",     true),
            floating ("ReverbDecay",   "Reverb Decay",     0.0f,    100.0f,   1.0f,   1.0f,      72.0f,    "%",    Style::framework),
            floating ("ReverbLowCut",  "Reverb Low Cut",   10.0f,   2000.0f,  1.0f,   0.4f,      237.0f,   "",     Style::lowCut),
            floating ("ReverbHighCut", "Reverb High Cut",  120.0f,  22000.0f, 1.0f,   0.4f,      11600.0f, "",     Style::highCut),
            floating ("ReverbMix",     "Reverb Mix",       0.0f,    100.0f,   1.0f,   1.0f,      17.0f,    "%",    Style::framework),
            toggle   ("power",         "Power",            true),
        } };
    }

    // Text that cannot be read keeps the parameter where it is.
    float currentValue (const juce::AudioProcessorParameter& parameter)
    {
        // getValue is already normalised to 0..1, the form getValueForText must return.
        return parameter.getValue();
    }

    //==============================================================================
    class FloatParameter final : public juce::AudioParameterFloat
    {
    public:
        // The text style is kept for parsing; the display text comes from the function made for
        // the same style.
        explicit FloatParameter (const Row& s)
            : juce::AudioParameterFloat (juce::ParameterID { s.id, 0 }, s.name, s.range(), s.defaultValue,
                                         juce::AudioParameterFloatAttributes()
                                             .withLabel (s.label)
                                             .withStringFromValueFunction (ParameterText::makeValueToText (s.text))),
              style (s.text)
        {
        }

    private:
        float getValueForText (const juce::String& text) const override
        {
            // The style and the range bounds go to parseValue; a parsed value is mapped into 0..1
            // through this range, skew included.
            const auto& r = getNormalisableRange();

            if (auto parsed = ParameterText::parseValue (style, text, r.start, r.end))
                return convertTo0to1 (*parsed);

            return currentValue (*this);
        }

        ParameterText::Style style;
    };

    class SwitchParameter final : public juce::AudioParameterBool
    {
    public:
        // A default of 0.5 or more starts on.
        explicit SwitchParameter (const Row& s)
            : juce::AudioParameterBool (juce::ParameterID { s.id, 0 }, s.name, s.defaultValue >= 0.5f,
                                        juce::AudioParameterBoolAttributes().withLabel (s.label))
        {
        }

    private:
        float getValueForText (const juce::String& text) const override
        {
            const auto trimmed = text.trim();

            // Matches the English word or its translation, ignoring case and surrounding blanks;
            // the on-words are tried before the off-words.
            for (auto* word : { "on", "yes", "true" })
                if (trimmed.equalsIgnoreCase (juce::String (word)) || trimmed.equalsIgnoreCase (juce::translate (word)))
                    return 1.0f;

            for (auto* word : { "off", "no", "false" })
                if (trimmed.equalsIgnoreCase (juce::String (word)) || trimmed.equalsIgnoreCase (juce::translate (word)))
                    return 0.0f;

            // The framework's rule: the integer part of the number, so "0.4" is off.
            if (auto number = ParameterText::parseLeadingNumber (trimmed))
                return std::trunc (*number) != 0.0f ? 1.0f : 0.0f;

            return currentValue (*this);
        }
    };

    // A choice name as typed: case and blanks do not tell names apart ("1/4d" is "1/4 D").
    juce::String choiceKey (const juce::String& text)
    {
        juce::String key;

        // Every whitespace character is dropped, not only those at the ends, and the rest is
        // lowercased: "1/4 D" and "1/4d" both become "1/4d".
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (! juce::CharacterFunctions::isWhitespace (*p))
                key += juce::CharacterFunctions::toLowerCase (*p);

        return key;
    }

    class ChoiceParameter final : public juce::AudioParameterChoice
    {
    public:
        explicit ChoiceParameter (const Row& s)
            : juce::AudioParameterChoice (juce::ParameterID { s.id, 0 }, s.name, s.choiceNames(),
                                          juce::roundToInt (s.defaultValue),
                                          juce::AudioParameterChoiceAttributes().withLabel (s.label))
        {
        }

    private:
        float getValueForText (const juce::String& text) const override
        {
            // The typed text and each choice name are reduced the same way before they are
            // compared.
            const auto key = choiceKey (text);

            // Blank or all-whitespace text gives an empty key and matches no choice; otherwise the
            // first matching choice wins, so names that differ only in case or blanks resolve to
            // the lower index.
            for (int i = 0; i < choices.size(); ++i)
                if (key.isNotEmpty() && choiceKey (choices[i]) == key)
                    return convertTo0to1 (static_cast<float> (i));

            return currentValue (*this);
        }
    };
}

juce::NormalisableRange<float> Row::range() const
{
    // The last argument turns off the symmetric skew, so the skew applies from the start of the
    // range.
    return { start, end, interval, skew, false };
}

juce::StringArray Row::choiceNames() const
{
    // Rows without a list, floating and toggle, give an empty array.
    return choices != nullptr ? juce::StringArray (choices, numChoices) : juce::StringArray();
}

const std::array<Row, numParameters>& table()
{
    // Built on the first call and kept; the language makes that first construction thread-safe,
    // and later calls return the same rows.
    static const auto rows = makeTable();
    return rows;
}

const Row& powerRow()
{
    // Relies on the power toggle being the table's last row; reordering makeTable would break
    // this.
    return table().back();
}

const Row* find (const juce::String& parameterID)
{
    // A linear search that compares IDs exactly, case included; an unknown ID gives nullptr.
    for (auto& row : table())
        if (parameterID == row.id)
            return &row;

    return nullptr;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const Row& row)
{
    switch (row.kind)
    {
        case Kind::floating:  return std::make_unique<FloatParameter> (row);
        case Kind::toggle:    return std::make_unique<SwitchParameter> (row);
        case Kind::choice:    return std::make_unique<ChoiceParameter> (row);
    }

    // Reached only for a kind outside the three cases, giving a null pointer.
    return {};
}
}
