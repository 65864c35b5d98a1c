/*
 * Builds the text that --list-parameters prints from the parameter table alone, so the format's
 * Bypass and Program are not among its lines. Ranges and defaults go through ParameterArguments'
 * figure and unitShown, so they read as a value typed on the command line would.
 */
#include "ParameterList.h"

#include "ParameterArguments.h"

namespace ParameterList
{
juce::String text()
{
    using LutoraParameters::Kind;

    juce::String list = "ID\tName\tValues\tUnit\tDefault\n";

    for (const auto& row : LutoraParameters::table())
    {
        juce::String values, unit, defaultText;

        switch (row.kind)
        {
            case Kind::floating:
                values = ParameterArguments::figure (row.start) + ".." + ParameterArguments::figure (row.end);
                unit = ParameterArguments::unitShown (row);
                defaultText = ParameterArguments::figure (row.defaultValue);
                break;

            case Kind::toggle:
                values = "Off|On";
                defaultText = row.defaultValue >= 0.5f ? "On" : "Off";
                break;

            case Kind::choice:
                values = row.choiceNames().joinIntoString ("|");
                // A choice's default is its index held as a float and rounded to pick the name: a
                // default of 2.0 names choiceNames()[2].
                defaultText = row.choiceNames()[juce::roundToInt (row.defaultValue)];
                break;
        }

        list << row.id << '\t' << row.name << '\t' << values << '\t' << unit << '\t' << defaultText << '\n';
    }

    return list;
}
}
