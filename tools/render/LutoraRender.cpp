// lutora-render: the command-line face of the plug-in. Renders a WAV file through the built
// CA Lutora VST3, or writes the generated demo phrase that ./run.sh feeds it.
#include "DemoPhrase.h"
#include "OutputFile.h"
#include "ParameterArguments.h"
#include "ParameterList.h"
#include "PluginRenderer.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <limits>
#include <unistd.h>
#include <vector>

namespace
{
    int fail (const juce::String& message, int code = 1)
    {
        std::cerr << "lutora-render: " << message << std::endl;
        return code;
    }

    juce::String levelText (float linear)
    {
        return linear > 0.0f ? juce::String (juce::Decibels::gainToDecibels (linear), 1) + " dBFS" : "-inf dBFS";
    }

    float peakOf (const juce::AudioBuffer<float>& b)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            peak = juce::jmax (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
        return peak;
    }

    float rmsOf (const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            sum += juce::square ((double) b.getRMSLevel (ch, 0, b.getNumSamples()));
        return (float) std::sqrt (sum / juce::jmax (1, b.getNumChannels()));
    }

    // Writes the buffer as a 24-bit WAV file into the output's temporary file.
    bool writeWav (OutputFile& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        auto stream = file.createStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                            (unsigned int) buffer.getNumChannels(),
                                                                            24, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release();   // the writer owns it now
        const auto written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        writer.reset();     // completes the header
        return written;
    }

    // Writes the buffer as the output file; after any failure every file is as it was.
    // Returns an error message, or empty.
    juce::String writeOutput (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        OutputFile output (target);

        if (auto problem = output.create(); problem.isNotEmpty())
            return problem;

        return output.replaceTarget (writeWav (output, buffer, sampleRate));
    }

    // Where the run's messages go: to the standard error when the output itself is written to
    // the standard output, so that the WAV comes through a pipe alone.
    std::ostream& messagesFor (const juce::File& output)
    {
        return OutputFile (output).isStandardOutput() ? std::cerr : std::cout;
    }

    int writeDemo (const RenderOptions& options)
    {
        const auto phrase = makeDemoPhrase (options.demoSampleRate, options.demoSeconds);

        if (auto problem = writeOutput (options.output, phrase, options.demoSampleRate); problem.isNotEmpty())
            return fail (problem);

        messagesFor (options.output) << "Wrote demo phrase " << options.output.getFullPathName() << " ("
                  << options.demoSeconds << " s, " << options.demoSampleRate << " Hz, mono, peak "
                  << levelText (peakOf (phrase)) << ")" << std::endl;
        return 0;
    }

    // Exit code of a bad argument, as against a file or the plug-in that fails.
    constexpr int badArgument = 2;

    // Sets the checked parameters: a program first, as it replaces every value, then the others
    // in the order given, over it. A program is checked here, against the programs the loaded
    // plug-in lists.
    int applySettings (juce::AudioPluginInstance& plugin, const std::vector<ParameterArguments::Setting>& settings,
                       const RenderOptions& options, double sampleRate)
    {
        for (const auto& setting : settings)
        {
            if (setting.id != ParameterArguments::programId)
                continue;

            juce::String program;

            if (const auto problem = ParameterArguments::programText (setting.text, PluginRenderer::programNames (plugin), program);
                problem.isNotEmpty())
                return fail (problem, badArgument);

            if (auto message = PluginRenderer::selectProgram (plugin, options.plugin, program, sampleRate, options.blockSize);
                message.isNotEmpty())
                return fail (message);
        }

        for (const auto& setting : settings)
            if (setting.id != ParameterArguments::programId)
                if (auto message = PluginRenderer::setParameterFromText (plugin, setting.id, setting.text); message.isNotEmpty())
                    return fail (message);

        return 0;
    }

    int render (const RenderOptions& options, const std::vector<ParameterArguments::Setting>& settings,
                const juce::XmlElement* preset)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        if (! options.input.existsAsFile())
            return fail ("Input file not found: " + options.input.getFullPathName());

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

        if (reader == nullptr)
            return fail ("Cannot read input file (not a supported audio file): " + options.input.getFullPathName());

        if (reader->numChannels < 1 || reader->numChannels > 2)
            return fail ("Input must be mono or stereo, it has " + juce::String (reader->numChannels) + " channels");

        if (reader->lengthInSamples <= 0 || reader->lengthInSamples > (juce::int64) reader->sampleRate * 3600)
            return fail ("Input has an unusable length: " + juce::String (reader->lengthInSamples) + " samples");

        // At a rate far beyond any real one, input and tail would not fit in one buffer.
        if (const auto total = reader->lengthInSamples + (juce::int64) (options.tailSeconds * reader->sampleRate);
            total > std::numeric_limits<int>::max())
            return fail ("Input and tail are too long at " + juce::String (reader->sampleRate) + " Hz: "
                         + juce::String (total) + " samples");

        const auto sampleRate = reader->sampleRate;
        juce::AudioBuffer<float> input ((int) reader->numChannels, (int) reader->lengthInSamples);
        if (! reader->read (&input, 0, input.getNumSamples(), 0, true, true))
            return fail ("Reading the input failed: " + options.input.getFullPathName());

        juce::String error;
        auto plugin = PluginRenderer::load (options.plugin, sampleRate, options.blockSize, error);
        if (plugin == nullptr)
            return fail (error);

        if (preset != nullptr)
            PluginRenderer::loadPreset (*plugin, *preset);

        if (const auto code = applySettings (*plugin, settings, options, sampleRate); code != 0)
            return code;

        // Only once every argument is checked is anything made. That the output can be made is
        // tried before the time is spent on the render, and undone, so that a render broken off
        // leaves nothing behind.
        if (auto problem = OutputFile (options.output).create(); problem.isNotEmpty())
            return fail (problem);

        auto& messages = messagesFor (options.output);
        messages << "Rendering " << options.input.getFileName() << " through " << plugin->getName()
                  << " at " << sampleRate << " Hz, " << (input.getNumChannels() == 1 ? "mono" : "stereo")
                  << " in, stereo out" << std::endl;

        // One updating line on a terminal; one line per step in a log.
        const bool terminal = isatty (&messages == &std::cerr ? STDERR_FILENO : STDOUT_FILENO) != 0;
        int lastPercent = -1;
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        auto result = PluginRenderer::render (*plugin, input, sampleRate, options.blockSize, options.tailSeconds,
                                              [&lastPercent, &messages, terminal] (double fraction)
                                              {
                                                  const auto percent = (int) (fraction * 10.0) * 10;
                                                  if (percent != lastPercent)
                                                  {
                                                      lastPercent = percent;
                                                      messages << (terminal ? "\rProgress: " : "Progress: ") << percent << "%"
                                                                << (terminal ? "" : "\n") << std::flush;
                                                  }
                                              });
        if (terminal)
            messages << std::endl;
        const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;

        if (auto problem = writeOutput (options.output, result.output, sampleRate); problem.isNotEmpty())
            return fail (problem);

        const auto audioSeconds = result.output.getNumSamples() / sampleRate;
        messages << "Done: " << options.output.getFileName()
                  << " | in peak " << levelText (peakOf (input)) << ", RMS " << levelText (rmsOf (input))
                  << " | out peak " << levelText (peakOf (result.output)) << ", RMS " << levelText (rmsOf (result.output))
                  << " | " << juce::String (wallSeconds, 2) << " s, "
                  << juce::String (audioSeconds / juce::jmax (1.0e-6, result.seconds), 1) << "x real time" << std::endl;
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    RenderOptions options;
    options.plugin = juce::File (LUTORA_DEFAULT_VST3);

    if (const auto problem = options.parse (args); problem.isNotEmpty())
    {
        std::cerr << "lutora-render: " << problem << "\n\n" << RenderOptions::usage();
        return badArgument;
    }

    if (options.mode == RenderOptions::Mode::help)
    {
        std::cout << RenderOptions::usage();
        return 0;
    }

    if (options.mode == RenderOptions::Mode::listParameters)
    {
        std::cout << ParameterList::text();
        return 0;
    }

    if (const auto problem = options.readNumbers(); problem.isNotEmpty())
        return fail (problem, badArgument);

    if (options.mode == RenderOptions::Mode::writeDemo)
        return writeDemo (options);

    // A typo in a name or a value would otherwise render with the parameter where it stands;
    // it is refused before anything loads.
    std::vector<ParameterArguments::Setting> settings;

    if (const auto problem = ParameterArguments::readAll (options.parameters, settings); problem.isNotEmpty())
        return fail (problem, badArgument);

    std::unique_ptr<juce::XmlElement> preset;

    if (options.preset != juce::File())
        if (const auto problem = PluginRenderer::readPreset (options.preset, preset); problem.isNotEmpty())
            return fail (problem);

    return render (options, settings, preset.get());
}
