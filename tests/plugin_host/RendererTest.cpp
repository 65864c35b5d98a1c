#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    Run runRenderer (const juce::StringArray& arguments)
    {
        juce::StringArray command { LUTORA_RENDERER };
        command.addArray (arguments);

        juce::ChildProcess process;
        Run run;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    class Renderer : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder.createDirectory();
            input = folder.getChildFile ("in.wav");
            ASSERT_EQ (runRenderer ({ "--write-demo", input.getFullPathName(), "--seconds", "1" }).exitCode, 0);
        }

        void TearDown() override   { folder.deleteRecursively(); }

        juce::File folder = juce::File::createTempFile ("lutora-render-test");
        juce::File input;
    };
}

TEST_F (Renderer, RendersAFileWithParameterSettings)
{
    const auto output = folder.getChildFile ("out.wav");
    const auto run = runRenderer ({ input.getFullPathName(), output.getFullPathName(), "--tail", "0.5",
                                    "Blend=50", "GtType=GIB 00", "DelayPower=On" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Done:")) << run.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (output.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (1.5 * reader->sampleRate));
}

struct RendererFailure
{
    const char* what;
    juce::StringArray arguments;   // {in} and {out} stand for a good input and a fresh output
    int exitCode;
    const char* message;
};

TEST_F (Renderer, ReportsEveryProblemWithAMessageAndAnExitCode)
{
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto in = input.getFullPathName();
    const auto notAudio = folder.getChildFile ("notes.txt");
    notAudio.replaceWithText ("not audio");

    const RendererFailure failures[] = {
        { "no files",          {},                                                   2, "Expected an input and an output file" },
        { "unknown option",    { "--loud", in, out },                                2, "Unknown option --loud" },
        { "bad block size",    { "--block", "zero", in, out },                       2, "Expected a positive number after --block" },
        { "missing input",     { folder.getChildFile ("none.wav").getFullPathName(), out }, 1, "Input file not found" },
        { "unreadable input",  { notAudio.getFullPathName(), out },                  1, "Cannot read input file" },
        { "unwritable output", { in, "/proc/lutora/out.wav" },                       1, "Cannot write output file" },
        { "unknown parameter", { in, out, "Loudness=3" },                            1, "Unknown parameter: Loudness" },
        { "missing preset",    { "--preset", folder.getChildFile ("p.xml").getFullPathName(), in, out }, 1, "Preset not found" },
        { "missing plug-in",   { "--plugin", folder.getChildFile ("x.vst3").getFullPathName(), in, out }, 1, "Plug-in not found" },
    };

    for (const auto& failure : failures)
    {
        const auto run = runRenderer (failure.arguments);
        EXPECT_EQ (run.exitCode, failure.exitCode) << failure.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (failure.message)) << failure.what << ": " << run.output;
    }

    EXPECT_FALSE (juce::File (out).exists()) << "a failed render leaves no output behind";
}

TEST_F (Renderer, AValueTheParameterCannotReadIsABadArgumentAndNothingIsWritten)
{
    const auto out = folder.getChildFile ("out.wav");

    struct Case { const char* id; const char* value; };
    const Case cases[] = {
        { "InLevel", "abc" },        // no number
        { "InLevel", "" },
        { "OutLevel", "nan" },       // no finite number
        { "Blend", "inf" },
        { "Blend", "1e999" },
        { "MicPos", "N" },           // a prefix without its figure
        { "GtType", "GIB 99" },      // no such choice
        { "DelayNote", "1/5" },
        { "DelayPower", "maybe" },   // neither on nor off nor a number
        { "Input Level", "abc" },    // named as the host shows it
    };

    for (const auto& c : cases)
    {
        const auto setting = juce::String (c.id) + "=" + c.value;
        const auto run = runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1", setting });

        EXPECT_EQ (run.exitCode, 2) << setting << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.id) && run.output.contains ("\"" + juce::String (c.value) + "\""))
            << setting << ": " << run.output;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << setting << ": only the input is there";
    }
}

TEST_F (Renderer, AnOutOfRangeNumberRendersAsTheEndOfItsRange)
{
    auto render = [this] (const juce::String& setting)
    {
        const auto out = folder.getChildFile (juce::File::createLegalFileName (setting) + ".wav");
        const auto run = runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1", setting });
        EXPECT_EQ (run.exitCode, 0) << setting << ": " << run.output;
        juce::MemoryBlock bytes;
        out.loadFileAsData (bytes);
        return bytes;
    };

    const auto top = render ("InLevel=12");
    ASSERT_GT (top.getSize(), 0u);
    EXPECT_EQ (render ("InLevel=99 dB"), top);
    EXPECT_NE (render ("InLevel=0"), top) << "the level changes the render at all";
}
