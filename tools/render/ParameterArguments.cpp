#include "ParameterArguments.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ParameterArguments
{
namespace
{
    using LutoraParameters::Kind;
    using ParameterText::Style;

    juce::String normalisedKey (const juce::String& s)
    {
        return s.removeCharacters (" _-").toLowerCase();
    }

    // Case and blanks ignored, as the choice parameters read their names.
    juce::String blankFreeKey (const juce::String& s)
    {
        return s.removeCharacters (" \t\r\n").toLowerCase();
    }

    juce::StringArray allIds()
    {
        juce::StringArray ids;
        for (const auto& row : LutoraParameters::table())
            ids.add (row.id);
        ids.add (bypassId);
        ids.add (programId);
        return ids;
    }

    // Over the characters as an array: a String finds its n-th character only by walking
    // from its start, which would make a long name take minutes.
    int editDistance (const std::u32string& a, const std::u32string& b)
    {
        std::vector<int> previous (b.size() + 1), current (previous.size());

        for (size_t j = 0; j < previous.size(); ++j)
            previous[j] = (int) j;

        for (size_t i = 1; i <= a.size(); ++i)
        {
            current[0] = (int) i;
            for (size_t j = 1; j <= b.size(); ++j)
                current[j] = std::min ({ previous[j] + 1, current[j - 1] + 1,
                                         previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1) });
            std::swap (previous, current);
        }

        return previous.back();
    }

    std::u32string lowerCaseCharacters (const juce::String& s)
    {
        const auto lowered = s.toLowerCase();
        std::u32string characters;
        for (auto p = lowered.getCharPointer(); ! p.isEmpty(); ++p)
            characters += static_cast<char32_t> (*p);
        return characters;
    }

    // The IDs fewest edits away (case ignored), at most three.
    juce::String nearestIds (const juce::String& name)
    {
        juce::StringArray nearest;
        auto best = std::numeric_limits<int>::max();

        const auto given = lowerCaseCharacters (name);

        for (const auto& id : allIds())
        {
            const auto distance = editDistance (given, lowerCaseCharacters (id));
            if (distance < best)
                nearest.clearQuick();
            if (distance <= best)
            {
                best = distance;
                nearest.add (id);
            }
        }

        nearest.removeRange (3, nearest.size());
        return nearest.joinIntoString (", ");
    }

    // The length of the number at the start of text, read as the parameters' own rule reads
    // it; 0 when the text starts otherwise or the number lies beyond the range of a double.
    int numberLength (const juce::String& text)
    {
        const auto number = ParameterText::readLeadingNumber (text);
        return number.has_value() ? number->length : 0;
    }

    bool isNumber (const juce::String& text)
    {
        const auto t = text.trim();
        return t.isNotEmpty() && numberLength (t) == t.length();
    }

    // A letter, blanks, then a number: sets rest to what follows the number, trimmed.
    bool letterAndNumber (const juce::String& text, juce::juce_wchar letter, juce::String& rest)
    {
        if (juce::CharacterFunctions::toUpperCase (text[0]) != letter)
            return false;

        const auto afterLetter = text.substring (1).trimStart();
        const auto used = numberLength (afterLetter);
        if (used == 0)
            return false;

        rest = afterLetter.substring (used).trim();
        return true;
    }

    // "N83 H17", "H60 B40", "B40", "N83" or a bare number, as the position shows it.
    bool isMicPosition (const juce::String& text)
    {
        juce::String rest, last;

        if (letterAndNumber (text, 'N', rest))
            return rest.isEmpty() || (letterAndNumber (rest, 'H', last) && last.isEmpty());

        if (letterAndNumber (text, 'H', rest))
            return rest.isEmpty() || (letterAndNumber (rest, 'B', last) && last.isEmpty());

        if (letterAndNumber (text, 'B', rest))
            return rest.isEmpty();

        return isNumber (text);
    }

    // "L 50", "R 50", "16 R", "50 L" or a bare number, as the pan shows it.
    bool isPan (const juce::String& text)
    {
        juce::String rest;

        if (letterAndNumber (text, 'L', rest) || letterAndNumber (text, 'R', rest))
            return rest.isEmpty();

        const auto used = numberLength (text);
        const auto side = text.substring (used).trim().toUpperCase();
        return used > 0 && (side.isEmpty() || side == "L" || side == "R");
    }

    // The words a parameter shows in place of a number, which are typed as they are shown.
    juce::StringArray wordsFor (Style style)
    {
        switch (style)
        {
            case Style::decibel:      return { "-oo" };
            case Style::lowCut:
            case Style::highCut:      return { "Off" };
            case Style::notchQ:       return { "Notch" };
            case Style::micPosition:  return { "Hole" };
            case Style::pan:          return { "<0>", "C", "Center" };
            case Style::framework:
            case Style::oneDecimal:
            case Style::plainNumber:  break;
        }

        return {};
    }

    const juce::StringArray switchWords { "On", "Off", "yes", "no", "true", "false" };

    bool isSwitchWord (const juce::String& text)
    {
        return switchWords.contains (text.trim(), true);
    }

    // A second unit that a number may carry, and its size in the parameter's own unit.
    struct ScaledUnit
    {
        const char* unit;
        const char* scaled;
        double factor;
    };

    inline constexpr ScaledUnit scaledUnits[] { { "Hz", "kHz", 1000.0 }, { "ms", "s", 1000.0 } };

    // The text for a number followed by a unit: the text itself when the unit is the
    // parameter's own (or none), the number in the parameter's unit for a scaled one.
    std::optional<juce::String> numberWithUnit (const juce::String& text, const juce::String& unit)
    {
        const auto number = ParameterText::readLeadingNumber (text);
        if (! number.has_value())
            return std::nullopt;

        const auto rest = text.substring (number->length).trim();

        if (rest.isEmpty() || (unit.isNotEmpty() && rest.equalsIgnoreCase (unit)))
            return text;

        for (const auto& s : scaledUnits)
            if (unit.equalsIgnoreCase (s.unit) && rest.equalsIgnoreCase (s.scaled))
                return juce::String (number->value * s.factor, 9);

        return std::nullopt;
    }

    std::optional<juce::String> floatingText (const LutoraParameters::Row& row, const juce::String& text)
    {
        if (wordsFor (row.text).contains (text, true))
            return text;

        if (row.text == Style::micPosition)
            return isMicPosition (text) ? std::optional<juce::String> (text) : std::nullopt;

        if (row.text == Style::pan)
            return isPan (text) ? std::optional<juce::String> (text) : std::nullopt;

        return numberWithUnit (text, unitShown (row));
    }

    // Asks the parameter's own text rule, by which the plug-in takes the text that sets it.
    // Text it cannot read leaves it where it stands, so the value given follows where it stood;
    // text it reads gives one value from either end.
    bool readsText (const LutoraParameters::Row& row, const juce::String& text)
    {
        const auto parameter = LutoraParameters::createParameter (row);
        parameter->setValue (0.0f);
        const auto fromStart = parameter->getValueForText (text);
        parameter->setValue (1.0f);
        return parameter->getValueForText (text) == fromStart;
    }

    // What a parameter takes, for the message that refuses a value.
    juce::String takes (const LutoraParameters::Row& row)
    {
        switch (row.kind)
        {
            case Kind::toggle:
                return "On or Off (yes or no, true or false, or a number)";

            case Kind::choice:
                return "one of " + row.choiceNames().joinIntoString (", ") + " (case and blanks ignored)";

            case Kind::floating:
                break;
        }

        auto text = "a number from " + figure (row.start) + " to " + figure (row.end);
        const auto unit = unitShown (row);

        if (unit.isNotEmpty())
        {
            text << ", with or without " << unit;
            for (const auto& s : scaledUnits)
                if (unit.equalsIgnoreCase (s.unit))
                    text << ", or in " << s.scaled;
        }

        if (row.text == Style::pan)
            text << ", or L 50, 50 R";
        else if (row.text == Style::micPosition)
            text << ", or N83 H17, H60 B40";

        if (const auto words = wordsFor (row.text); ! words.isEmpty())
            text << ", or " << words.joinIntoString (", ");

        return text;
    }

    juce::String refusal (const juce::String& value, const juce::String& id, const juce::String& name,
                          const juce::String& whatItTakes)
    {
        return "Cannot read \"" + value + "\" as a value of " + id + (name != id ? " (" + name + ")" : juce::String())
               + "; it takes " + whatItTakes;
    }
}

juce::String resolve (const juce::String& name, Setting& setting)
{
    const auto ids = allIds();

    auto resolved = [&setting] (const juce::String& id)
    {
        setting.id = id;
        setting.row = LutoraParameters::find (id);
        return juce::String();
    };

    if (ids.contains (name))
        return resolved (name);

    // Hosts show the names; the format's two parameters are named as their IDs.
    for (const auto& row : LutoraParameters::table())
        if (normalisedKey (row.name) == normalisedKey (name))
            return resolved (row.id);

    juce::StringArray sameButCase;
    for (const auto& id : ids)
        if (id.equalsIgnoreCase (name))
            sameButCase.add (id);

    if (sameButCase.size() == 1)
        return resolved (sameButCase[0]);

    return "Unknown parameter: " + name + " (nearest: " + nearestIds (name)
           + "; --list-parameters lists them all)";
}

juce::String read (const juce::String& value, Setting& setting)
{
    const auto text = value.trim();

    if (setting.id == bypassId)
    {
        // The format's switch reads its words in lower case only, and any other text as a number.
        if (isSwitchWord (text) || text == "0" || text == "1")
        {
            setting.text = text.toLowerCase();
            return {};
        }

        return refusal (value, bypassId, bypassId, "On or Off (yes or no, true or false, 1 or 0)");
    }

    if (setting.id == programId)
    {
        setting.text = text;
        return {};
    }

    jassert (setting.row != nullptr);
    const auto& row = *setting.row;
    std::optional<juce::String> handed;

    switch (row.kind)
    {
        case Kind::floating:  handed = floatingText (row, text); break;
        case Kind::toggle:    handed = isSwitchWord (text) || isNumber (text) ? std::optional<juce::String> (text) : std::nullopt; break;
        case Kind::choice:    handed = text; break;
    }

    if (! handed.has_value() || ! readsText (row, *handed))
        return refusal (value, row.id, row.name, takes (row));

    setting.text = *handed;
    return {};
}

juce::String readAll (const std::vector<std::pair<juce::String, juce::String>>& given,
                      std::vector<Setting>& settings)
{
    std::vector<juce::String> values;

    for (const auto& [name, value] : given)
    {
        Setting setting;
        if (auto problem = resolve (name, setting); problem.isNotEmpty())
            return problem;

        const auto same = std::find_if (settings.begin(), settings.end(),
                                        [&setting] (const Setting& s) { return s.id == setting.id; });

        if (same != settings.end())
        {
            values[(size_t) (same - settings.begin())] = value;
            continue;
        }

        settings.push_back (setting);
        values.push_back (value);
    }

    for (size_t i = 0; i < settings.size(); ++i)
        if (auto problem = read (values[i], settings[i]); problem.isNotEmpty())
            return problem;

    return {};
}

juce::String programText (const juce::String& value, const juce::StringArray& programNames,
                          juce::String& programName)
{
    const auto key = blankFreeKey (value);

    for (const auto& name : programNames)
        if (key.isNotEmpty() && blankFreeKey (name) == key)
        {
            programName = name;
            return {};
        }

    const auto text = value.trim();
    if (text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() < 6
        && text.getIntValue() < programNames.size())
    {
        programName = programNames[text.getIntValue()];
        return {};
    }

    const auto what = programNames.isEmpty()
                        ? juce::String ("nothing: the plug-in has no programs")
                        : "a program's number, 0 to " + juce::String (programNames.size() - 1)
                              + ", or its name, \"" + programNames[0] + "\" to \"" + programNames[programNames.size() - 1] + "\"";
    return refusal (value, programId, programId, what);
}

juce::String unitShown (const LutoraParameters::Row& row)
{
    // What follows the number in the editor's label (its text and the label) at mid travel.
    const auto parameter = LutoraParameters::createParameter (row);
    const auto shown = (parameter->getText (0.5f, 0) + " " + row.label).trim();
    const auto used = numberLength (shown);
    return used > 0 ? shown.substring (used).trim() : juce::String (row.label);
}

juce::String figure (float value)
{
    return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
}
