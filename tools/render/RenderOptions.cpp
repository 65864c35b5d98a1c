#include "RenderOptions.h"

#include "engine/processor/ParameterText.h"

#include <cmath>

juce::String RenderOptions::usage()
{
    return "Usage:\n"
           "  lutora-render [options] <input.wav> <output.wav> [ParameterId=value ...]\n"
           "  lutora-render --write-demo <output.wav> [--seconds S] [--rate R]\n"
           "                    (default 12 s at 48000 Hz, at most " + juce::String (maxDemoSeconds) + " s at "
           + juce::String (maxDemoSampleRate) + " Hz)\n"
           "  lutora-render --list-parameters\n"
           "\n"
           "Renders a WAV file through the CA Lutora VST3 plug-in.\n"
           "  --plugin <path>   the .vst3 bundle to load (default: the one built beside this tool)\n"
           "  --preset <file>   a CA Lutora preset (.xml); settings given beside it override its values\n"
           "  --block <n>       host block size in frames, a whole number from 1 to " + juce::String (maxBlockSize) + " (default 512)\n"
           "  --tail <seconds>  silence rendered after the input, for echoes and reverb\n"
           "                    (default 2, at most " + juce::String (maxTailSeconds) + ")\n"
           "  ParameterId=value sets a parameter by its ID (or the name a host shows): a number,\n"
           "                    optionally with the parameter's unit (kHz for Hz, s for ms), a word\n"
           "                    it shows (Off, -oo, L 50), On/Off or a choice's name,\n"
           "                    e.g. Blend=50 DIHighCut=5kHz DelayPower=On GtType=\"GIB 00\"\n"
           "                    Bypass=On|Off and Program=<number or name> are the format's own.\n"
           "  --list-parameters lists every parameter's ID, name, values, unit and default\n"
           "                    (tab-separated, with a header line)\n"
           "  --write-demo      writes a generated pickup-style guitar phrase instead of rendering\n";
}

juce::String RenderOptions::parse (const juce::StringArray& args)
{
    juce::StringArray positional;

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

            if (arg == "--plugin")       plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--preset")  preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else
            {
                const auto number = value.getDoubleValue();
                const bool numeric = value.trim().containsOnly ("0123456789.") && value.isNotEmpty();

                if (! numeric || number <= 0.0)
                    return "Expected a positive number after " + arg + ", got \"" + value + "\"";

                if (arg == "--block")        blockText = value;
                else if (arg == "--tail")    tailSeconds = number;
                else if (arg == "--seconds") demoSeconds = number;
                else                         demoSampleRate = number;
            }
            continue;
        }

        if (arg.startsWith ("--"))
            return "Unknown option " + arg;

        if (arg.containsChar ('=') && positional.size() >= (mode == Mode::writeDemo ? 1 : 2))
        {
            const auto id = arg.upToFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty())
                return "Parameter setting without an ID: " + arg;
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

    if (input == output)
        return "The output file must differ from the input file";

    if (preset != juce::File() && preset == output)
        return "The output file must differ from the preset";

    if (auto problem = outputProblem (positional[1]); problem.isNotEmpty())
        return problem;

    if (const auto block = readBlockSize (blockText))
        blockSize = *block;

    return {};
}

std::optional<int> RenderOptions::readBlockSize (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto number = ParameterText::readLeadingNumber (trimmed);

    if (! number.has_value() || number->length != trimmed.length() || std::floor (number->value) != number->value
        || number->value < 1.0 || number->value > maxBlockSize)
        return std::nullopt;

    return static_cast<int> (number->value);
}

juce::String RenderOptions::limitProblem() const
{
    auto beyond = [] (const char* option, double value, double limit, const char* unit)
    {
        return juce::String (option) + " takes at most " + juce::String (limit) + " " + unit + ", got " + juce::String (value);
    };

    if (mode == Mode::render && ! readBlockSize (blockText).has_value())
        return "--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", got " + blockText;

    if (mode == Mode::render && tailSeconds > maxTailSeconds)
        return beyond ("--tail", tailSeconds, maxTailSeconds, "seconds");

    if (mode == Mode::writeDemo && demoSeconds > maxDemoSeconds)
        return beyond ("--seconds", demoSeconds, maxDemoSeconds, "seconds");

    if (mode == Mode::writeDemo && demoSampleRate > maxDemoSampleRate)
        return beyond ("--rate", demoSampleRate, maxDemoSampleRate, "Hz");

    return {};
}
