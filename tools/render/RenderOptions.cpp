/*
 * Turns the command-line arguments into a RenderOptions in two passes. parse sorts out flags,
 * paths, positional files and ParameterId=value settings, and keeps each number option's text
 * unread. readNumbers then checks those texts against the NumberOption ranges, so it must run
 * after parse. Both return the first problem as a message, or empty. usage and the readNumbers
 * refusals word their limits from the same NumberOption constants that are checked. Before
 * accepting a render, parse also refuses an output that would replace the input or the preset,
 * following links as the write would.
 */
#include "RenderOptions.h"

#include "engine/processor/ParameterText.h"
#include "platform/FileReplacement.h"

#include <cmath>
#include <sys/stat.h>
#include <type_traits>

namespace
{
    // An option that takes a number: its range, and whether it counts whole units.
    struct NumberOption
    {
        // Option name as typed, used at the start of a refusal such as "--block takes ...".
        const char* name;
        double minimum, maximum;
        // minimumTaken says whether the minimum itself is allowed; whole refuses fractional
        // values.
        bool minimumTaken, whole;
        const char* unit;   // of the range, or empty
    };

    constexpr NumberOption blockOption   { "--block", 1.0, RenderOptions::maxBlockSize, true, true, "" };
    constexpr NumberOption tailOption    { "--tail", 0.0, RenderOptions::maxTailSeconds, true, false, "seconds" };
    // The minimum is not taken, so --seconds 0 is refused while any positive length up to the
    // maximum passes.
    constexpr NumberOption secondsOption { "--seconds", 0.0, RenderOptions::maxDemoSeconds, false, false, "seconds" };
    constexpr NumberOption rateOption    { "--rate", RenderOptions::minDemoSampleRate, RenderOptions::maxDemoSampleRate, true, false, "Hz" };

    // "a number from 0 to 60 seconds", "a number above 0, at most 3600 seconds"
    juce::String takes (const NumberOption& option)
    {
        // Builds the range phrase shared by usage and the refusals; the unit is appended only when
        // it is non-empty, so --block ends at its maximum.
        return juce::String (option.whole ? "a whole number " : "a number ")
               + (option.minimumTaken ? "from " + juce::String (option.minimum) + " to "
                                      : "above " + juce::String (option.minimum) + ", at most ")
               + juce::String (option.maximum) + (option.unit[0] != 0 ? " " + juce::String (option.unit) : juce::String());
    }

    // Returns the value only if the entire trimmed text is one number inside the option's range;
    // otherwise it returns nullopt with no reason, and the caller words the refusal.
    std::optional<double> readNumber (const juce::String& text, const NumberOption& option)
    {
        const auto trimmed = text.trim();
        const auto number = ParameterText::readLeadingNumber (trimmed);

        // The number must span the whole trimmed text, so "512x" or "5kHz" is refused rather than
        // read as a prefix.
        if (! number.has_value() || number->length != trimmed.length())
            return std::nullopt;

        const auto value = number->value;
        const auto aboveMinimum = option.minimumTaken ? value >= option.minimum : value > option.minimum;

        // For --block, "512.5" fails the floor test and "0" fails the taken minimum of 1; for
        // --seconds, "0" fails because the minimum is excluded.
        if (! aboveMinimum || value > option.maximum || (option.whole && std::floor (value) != value))
            return std::nullopt;

        return value;
    }
}

namespace
{
    // Whether writing `output` would replace `file`: its links, to a folder or to the file, are
    // followed as the write follows them, and a hard link is the same file by another name. An
    // output that does not exist yet is no file the run reads.
    bool writesOver (const juce::File& output, const juce::File& file)
    {
        // Yields true only when the output's target is found, already exists, the other file can
        // be stat'ed, and both share device and inode; any failed lookup answers false.
        CA::FileReplacement replacement;
        struct stat status {};

        return replacement.findTarget (output.getFullPathName().toStdString(), CA::FileReplacement::isTrustedLink) == 0
            && replacement.kind() != CA::FileReplacement::Kind::missing
            && ::stat (file.getFullPathName().toRawUTF8(), &status) == 0
            && replacement.status().st_dev == status.st_dev && replacement.status().st_ino == status.st_ino;
    }
}

// Range wording comes from takes(), so the help text quotes the same limits readNumbers enforces.
juce::String RenderOptions::usage()
{
    return "Usage:\n"
           "  lutora-render [options] <input.wav> <output.wav> [ParameterId=value ...]\n"
           "  lutora-render --write-demo <output.wav> [--seconds S] [--rate R]\n"
           "  lutora-render --list-parameters\n"
           "\n"
           "Renders a WAV file through the CA Lutora VST3 plug-in.\n"
           "  --plugin <path>   the .vst3 bundle to load (default: the one built beside this tool)\n"
           "  --preset <file>   a CA Lutora preset (.xml); settings given beside it override its values\n"
           "  --block <n>       host block size in frames, " + takes (blockOption) + " (default 512)\n"
           "  --tail <seconds>  silence rendered after the input, for echoes and reverb, " + takes (tailOption) + "\n"
           "                    (default 2; 0 renders the input's length)\n"
           "  ParameterId=value sets a parameter by its ID (or the name a host shows): a number,\n"
           "                    optionally with the parameter's unit (kHz for Hz, s for ms), a word\n"
           "                    it shows (Off, -oo, L 50), On/Off or a choice's name,\n"
           "                    e.g. Blend=50 DIHighCut=5kHz DelayPower=On GtType=\"GIB 00\"\n"
           "                    Bypass=On|Off and Program=<number or name> are the format's own;\n"
           "                    settings given beside a program override it.\n"
           "  --list-parameters lists every parameter's ID, name, values, unit and default\n"
           "                    (tab-separated, with a header line)\n"
           "  --write-demo      writes a generated pickup-style guitar phrase instead of rendering\n"
           "  --seconds S       the demo's length, " + takes (secondsOption) + " (default 12)\n"
           "  --rate R          the demo's sample rate, " + takes (rateOption) + " (default 48000)\n";
}

juce::String RenderOptions::parse (const juce::StringArray& args)
{
    juce::StringArray positional;

    // Consumes the argument after an option by advancing the loop index past it; at the end of the
    // list it leaves i unchanged and reports failure.
    auto needValue = [&args] (int& i, juce::String& out) -> bool
    {
        if (i + 1 >= args.size())
            return false;
        out = args[++i];
        return true;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String value;

        // Help and --list-parameters end parsing at once, so arguments after them are never
        // checked.
        if (arg == "--help" || arg == "-h")
        {
            mode = Mode::help;
            return {};
        }

        if (arg == "--list-parameters")
        {
            mode = Mode::listParameters;
            return {};
        }

        // --write-demo only switches mode and parsing goes on; the mode then lowers how many
        // positional files must precede a parameter setting.
        if (arg == "--write-demo")
        {
            mode = Mode::writeDemo;
            continue;
        }

        if (arg == "--plugin" || arg == "--preset" || arg == "--block" || arg == "--tail"
            || arg == "--seconds" || arg == "--rate")
        {
            if (! needValue (i, value))
                return "Missing value after " + arg;

            // Paths are resolved against the working directory now; number texts are only stored
            // here, for readNumbers to check later.
            if (arg == "--plugin")       plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--preset")  preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--block")   blockText = value;
            else if (arg == "--tail")    tailText = value;
            else if (arg == "--seconds") secondsText = value;
            else                         rateText = value;
            continue;
        }

        if (arg.startsWith ("--"))
            return "Unknown option " + arg;

        // A word with '=' counts as a setting only once the needed files are seen, so an input or
        // output name containing '=' given first stays positional.
        if (arg.containsChar ('=') && positional.size() >= (mode == Mode::writeDemo ? 1 : 2))
        {
            const auto id = arg.upToFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty())
                return "Parameter setting without an ID: " + arg;
            // Only the ID is trimmed; the value is everything after the first '=', kept verbatim,
            // so "A=b=c" sets A to "b=c".
            parameters.emplace_back (id, arg.fromFirstOccurrenceOf ("=", false, false));
            continue;
        }

        positional.add (arg);
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // A name that ends in a slash or names a folder would be written as a file of that name.
    auto outputProblem = [this] (const juce::String& given) -> juce::String
    {
        if (given.endsWithChar ('/') || output.isDirectory())
            return "Output is a folder, not a file: " + given;
        return {};
    };

    if (mode == Mode::writeDemo)
    {
        if (positional.size() != 1)
            return "--write-demo needs exactly one output file";
        output = cwd.getChildFile (positional[0]);
        return outputProblem (positional[0]);
    }

    if (positional.size() != 2)
        return "Expected an input and an output file";

    input = cwd.getChildFile (positional[0]);
    output = cwd.getChildFile (positional[1]);

    // Path equality catches the plain case; writesOver catches the same file reached through
    // symbolic or hard links.
    if (input == output || writesOver (output, input))
        return "The output file must differ from the input file";

    // Checked only when --preset was given, since an unset preset is the default File.
    if (preset != juce::File() && (preset == output || writesOver (output, preset)))
        return "The output file must differ from the preset";

    return outputProblem (positional[1]);
}

juce::String RenderOptions::readNumbers()
{
    // Sets the value from the text given, if any; returns the refusal or empty.
    auto read = [] (const std::optional<juce::String>& text, const NumberOption& option, auto& value) -> juce::String
    {
        if (! text.has_value())
            return {};

        const auto number = readNumber (*text, option);

        if (! number.has_value())
            return juce::String (option.name) + " takes " + takes (option) + ", got " + *text;

        // readNumber already refused fractional block sizes, so the cast to int for blockSize
        // loses nothing.
        value = static_cast<std::remove_reference_t<decltype (value)>> (*number);
        return {};
    };

    // All four reads run, left to right, before any problem is checked, so valid later options are
    // stored even when an earlier one fails; the block's refusal is reported first.
    for (auto problem : { read (blockText, blockOption, blockSize), read (tailText, tailOption, tailSeconds),
                          read (secondsText, secondsOption, demoSeconds), read (rateText, rateOption, demoSampleRate) })
        if (problem.isNotEmpty())
            return problem;

    return {};
}
