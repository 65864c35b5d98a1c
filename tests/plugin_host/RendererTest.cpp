/*
 * Runs the renderer built as LUTORA_RENDERER as a child process and checks its exit code, its
 * one-line messages and the files it leaves. runCommand starts the process and reads all its
 * output while a watchdog thread kills it after a minute; runRenderer and runScript build on
 * runCommand. Each Renderer test gets a fresh temporary folder holding a one-second demo input
 * that the renderer itself writes. Renders are compared by the size and hash of their bytes, so
 * two spellings of a setting must give identical files. contentsOf and typeOf take snapshots of
 * the folder and of file kinds, which show that a refused run left everything as it was.
 */
#include "engine/LutoraAudioProcessor.h"
#include "engine/LutoraParameters.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // One child process's result; exitCode stays -1 when the process could not start or the
    // watchdog ended it.
    struct Run
    {
        int exitCode = -1;
        juce::String output;
        bool timedOut = false;   // still running after a minute, and ended
    };

    Run runCommand (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        Run run;
        // A process that cannot start returns the Run untouched: exit code -1, no output, not
        // timed out.
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        // Reading waits for the renderer to close its output; a renderer that hangs is ended
        // after a minute, so the hang shows as a failure.
        std::mutex mutex;
        std::condition_variable finished;
        // done is only read or written under mutex, so the watchdog's predicate cannot miss the
        // change between its check and its wait.
        bool done = false;
        // The lambda captures by reference, so it must be joined before run, process and done go
        // out of scope, as happens below.
        std::thread watchdog ([&]
        {
            std::unique_lock<std::mutex> lock (mutex);
            // wait_for with a predicate returns false only when the minute ran out with done still
            // false; a notify after the render finished returns true.
            if (! finished.wait_for (lock, std::chrono::minutes (1), [&] { return done; }))
            {
                run.timedOut = true;
                // Killing the child closes its output, which lets readAllProcessOutput below
                // return.
                process.kill();
            }
        });

        // Reads until the child closes stdout and stderr, before waiting on it, so a child that
        // writes a lot is never left blocked on a full pipe.
        run.output = process.readAllProcessOutput();
        // A second bound of 60000 ms; after the read the child has normally exited already.
        process.waitForProcessToFinish (60000);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        // Wakes the watchdog early, so a quick render does not hold the test for a minute.
        finished.notify_one();
        watchdog.join();
        // A run that was killed reports -1, so a test that expects 0, 1 or 2 fails instead of
        // reading whatever status the kill left.
        run.exitCode = run.timedOut ? -1 : (int) process.getExitCode();
        return run;
    }

    Run runRenderer (const juce::StringArray& arguments)
    {
        // The renderer's path becomes argv[0], followed by the arguments in order.
        juce::StringArray command { LUTORA_RENDERER };
        command.addArray (arguments);
        return runCommand (command);
    }

    // Runs a bash script in `folder` with the renderer as $0, as a user types a pipeline.
    Run runScript (const juce::File& folder, const juce::String& script)
    {
        // bash -c takes the word after the script as $0 and the next as $1: here $0 is the
        // renderer and $1 the folder, so scripts run "$0" after cd "$1". pipefail makes a pipeline
        // fail when the renderer in it fails, not only when the last command does. Exit 98 marks a
        // failed cd.
        return runCommand ({ "/bin/bash", "-c", "set -o pipefail; cd \"$1\" || exit 98\n" + script, LUTORA_RENDERER,
                             folder.getFullPathName() });
    }

    juce::String typeOf (const juce::File& file)
    {
        struct stat status {};

        // lstat looks at the path itself, so a symbolic link reports as "link" and not as its
        // target; a path that does not exist reports as "missing".
        if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
            return "missing";

        // Tried in this order; a folder, socket or block device falls through to "other".
        return S_ISLNK (status.st_mode) ? "link" : S_ISFIFO (status.st_mode) ? "FIFO" : S_ISCHR (status.st_mode) ? "device"
             : S_ISREG (status.st_mode) ? "file" : "other";
    }

    juce::String hashOf (const juce::MemoryBlock& bytes)
    {
        // std::hash of the raw bytes is only compared within one test process, where it is stable.
        const std::string_view view (static_cast<const char*> (bytes.getData()), bytes.getSize());
        // The size comes first, so a render that failed shows at once as "0 bytes, hash …" beside
        // a good one.
        return juce::String (bytes.getSize()) + " bytes, hash "
               + juce::String::toHexString ((juce::int64) std::hash<std::string_view>() (view));
    }

    // Every file and folder below a folder, by relative path: a file as its size and hash.
    std::map<juce::String, juce::String> contentsOf (const juce::File& folder)
    {
        std::map<juce::String, juce::String> contents;

        // Recursive, and hidden entries are included because ignoreHiddenFiles is not among the
        // flags.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();
            juce::MemoryBlock bytes;
            // A folder keeps an empty block and is recorded as "folder"; a file that cannot be
            // read records as 0 bytes.
            if (! entry.isDirectory())
                file.loadFileAsData (bytes);
            // Keyed by path relative to the folder, for example "keep/out.wav.partial", so two
            // snapshots compare as maps entry by entry.
            contents[file.getRelativePathFrom (folder)] = entry.isDirectory() ? juce::String ("folder") : hashOf (bytes);
        }

        return contents;
    }

    // The preset's values as a user would type them as arguments: a choice by its name, a
    // switch as On or Off, a number as it stands in the file.
    juce::StringArray valuesAsArguments (const juce::File& preset)
    {
        juce::StringArray arguments;
        const auto xml = juce::parseXML (preset);
        // A file that does not parse gives no arguments; callers assert that the list is not
        // empty.
        if (xml == nullptr)
            return arguments;

        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            // A PARAM whose id is not in the table is skipped and adds no argument.
            const auto* row = LutoraParameters::find (param->getStringAttribute ("id"));
            if (row == nullptr)
                continue;

            const auto value = param->getStringAttribute ("value");
            auto text = value;

            // A choice is stored as its index, so a value of "4" becomes choiceNames()[4]. A
            // switch is On from 0.5 up, so "0.5" gives On and "0.49" gives Off.
            if (row->kind == LutoraParameters::Kind::choice)
                text = row->choiceNames()[value.getIntValue()];
            else if (row->kind == LutoraParameters::Kind::toggle)
                text = value.getDoubleValue() >= 0.5 ? "On" : "Off";

            // Uses the table's id, not the file's spelling, so the argument reads as a user would
            // type it.
            arguments.add (juce::String (row->id) + "=" + text);
        }

        return arguments;
    }

    juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
    {
        juce::WavAudioFormat wav;
        // The true argument hands the stream to the reader, which deletes it with itself.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        // A file that is not a readable WAV gives an empty buffer and leaves sampleRate as the
        // caller set it.
        if (reader == nullptr)
            return {};

        // One buffer holds the whole file, sized from the reader's channel count and length.
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads every sample from the start; the two flags ask for both left and right.
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        sampleRate = reader->sampleRate;
        return buffer;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        // Deleted first, because the output stream would otherwise keep the old file's bytes and
        // write after them.
        file.deleteFile();
        juce::WavAudioFormat wav;
        // Writes 24-bit samples at the given rate, with as many channels as the buffer has.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate,
                                                                            (unsigned int) buffer.getNumChannels(), 24, {}, 0));
        // False when no writer could be made or the write failed.
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    // One CPU-bound process per core for as long as it lives, as other work on the machine;
    // each is ended by its own id.
    struct BusyCores
    {
        // Starts one spinning shell for each CPU the system reports. A shell that fails to start
        // is removed again, so processes holds only running ones and may end up empty.
        BusyCores()
        {
            for (int i = 0; i < juce::SystemStats::getNumCpus(); ++i)
                if (auto* process = processes.add (new juce::ChildProcess()); ! process->start ({ "/bin/sh", "-c", "while :; do :; done" }, 0))
                    processes.removeLast();
        }

        // Each shell is killed and then waited on for up to a second, so none spins on after the
        // test.
        ~BusyCores()
        {
            for (auto* process : processes)
            {
                process->kill();
                process->waitForProcessToFinish (1000);
            }
        }

        juce::OwnedArray<juce::ChildProcess> processes;
    };

    class Renderer : public ::testing::Test
    {
    protected:
        // Every render reads the demo input, so the test stops here when the renderer cannot write
        // it.
        void SetUp() override
        {
            // createTempFile only picks an unused name; createDirectory makes that name a folder.
            folder.createDirectory();
            input = folder.getChildFile ("in.wav");
            ASSERT_EQ (runRenderer ({ "--write-demo", input.getFullPathName(), "--seconds", "1" }).exitCode, 0);
        }

        // Removes the input, every render and every snapshot subject with the folder.
        void TearDown() override   { folder.deleteRecursively(); }

        // The bytes of a short render with these settings, as their size and a hash that a
        // failure can print; "0 bytes" when the render fails.
        juce::String renderBytes (const juce::StringArray& settings)
        {
            // A counter numbers each output, so the two renders in one comparison never read each
            // other's file: the first call writes render-1.wav, the second render-2.wav.
            const auto out = folder.getChildFile ("render-" + juce::String (++renders) + ".wav");
            // A 0.1 s tail keeps each render short; the settings follow the two files.
            juce::StringArray arguments { input.getFullPathName(), out.getFullPathName(), "--tail", "0.1" };
            arguments.addArray (settings);

            const auto run = runRenderer (arguments);
            // EXPECT rather than ASSERT, so the caller's comparison still runs and shows "0 bytes"
            // for the failed side.
            EXPECT_EQ (run.exitCode, 0) << settings.joinIntoString (" ") << ": " << run.output;
            juce::MemoryBlock bytes;
            out.loadFileAsData (bytes);
            return hashOf (bytes);
        }

        // The bytes of a short render into the plain file file.wav, which other outputs are
        // held to; empty when the render fails.
        juce::MemoryBlock renderIntoFile()
        {
            juce::MemoryBlock bytes;
            const auto file = folder.getChildFile ("file.wav");
            // Only a successful render fills the block; callers assert against an empty one.
            if (runRenderer ({ input.getFullPathName(), file.getFullPathName(), "--tail", "0.1" }).exitCode == 0)
                file.loadFileAsData (bytes);
            return bytes;
        }

        // Initialised once for each test, since gtest makes a new fixture object per test.
        juce::File folder = juce::File::createTempFile ("lutora-render-test");
        juce::File input;
        int renders = 0;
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
    // The demo input lasts one second and the tail adds 0.5, so the output must hold exactly 1.5 ×
    // rate samples, whatever the rate.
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

    // Exit code 2 marks a bad argument and 1 a file or plug-in that cannot be found, read or
    // written. The unwritable case aims at a path under /proc, where no file can be made.
    const RendererFailure failures[] = {
        { "no files",          {},                                                   2, "Expected an input and an output file" },
        { "unknown option",    { "--loud", in, out },                                2, "Unknown option --loud" },
        { "bad block size",    { "--block", "zero", in, out },                       2, "--block takes a whole number from 1 to 65536, got zero" },
        { "missing input",     { folder.getChildFile ("none.wav").getFullPathName(), out }, 1, "Input file not found" },
        { "unreadable input",  { notAudio.getFullPathName(), out },                  1, "Cannot read input file" },
        { "unwritable output", { in, "/proc/lutora/out.wav" },                       1, "Cannot write output file" },
        { "unknown parameter", { in, out, "Loudness=3" },                            2, "Unknown parameter: Loudness" },
        { "missing preset",    { "--preset", folder.getChildFile ("p.xml").getFullPathName(), in, out }, 1, "Preset not found" },
        { "missing plug-in",   { "--plugin", folder.getChildFile ("x.vst3").getFullPathName(), in, out }, 1, "Plug-in not found" },
    };

    for (const auto& failure : failures)
    {
        const auto run = runRenderer (failure.arguments);
        EXPECT_EQ (run.exitCode, failure.exitCode) << failure.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (failure.message)) << failure.what << ": " << run.output;
    }

    // Checked once after every case has run: each case names the same out.wav, so none of them may
    // have left it.
    EXPECT_FALSE (juce::File (out).exists()) << "a failed render leaves no output behind";
}

TEST_F (Renderer, AValueTheParameterCannotReadIsABadArgumentAndNothingIsWritten)
{
    const auto out = folder.getChildFile ("out.wav");

    struct Case { const char* id; const char* value; };
    // Each value must be refused with exit code 2 on its own, with a good input and output given.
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
        { "DIHighCut", "5k" },       // neither the unit nor kHz after the number
        { "DIHighCut", "5 kHzz" },
        { "DILow", "2,5" },          // a decimal comma
        { "InLevel", "3 dBx" },
        { "Comp", "45 dB" },         // another parameter's unit
        { "DelayTime", "0.4 x" },
        { "DelayPower", "1 x" },
        { "pan", "16 X" },
        { "MicPos", "H60 B40x" },
        { "Bypass", "maybe" },       // the format's switch takes its words only
        { "Bypass", "onn" },
        { "Program", "abc" },        // no program of the plug-in
        { "Program", "128" },
        { "Blend", "5e4294967297" }, // beyond a double, however long the exponent
        { "Blend", "1e2147483648" },
        { "InLevel", "-1e2147483648 dB" },
    };

    for (const auto& c : cases)
    {
        const auto setting = juce::String (c.id) + "=" + c.value;
        const auto run = runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1", setting });

        EXPECT_EQ (run.exitCode, 2) << setting << ": " << run.output;
        // The message must name the id and quote the value as given, for example InLevel and
        // "abc". The empty value must appear as "".
        EXPECT_TRUE (run.output.contains (c.id) && run.output.contains ("\"" + juce::String (c.value) + "\""))
            << setting << ": " << run.output;
        // A count of one file means that no case left a render or a partial file beside the input.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << setting << ": only the input is there";
    }
}

TEST_F (Renderer, AnOutOfRangeNumberRendersAsTheEndOfItsRange)
{
    auto render = [this] (const juce::String& setting)
    {
        // Each setting renders into a file named after it, so the three results stay apart.
        const auto out = folder.getChildFile (juce::File::createLegalFileName (setting) + ".wav");
        const auto run = runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1", setting });
        EXPECT_EQ (run.exitCode, 0) << setting << ": " << run.output;
        juce::MemoryBlock bytes;
        out.loadFileAsData (bytes);
        return bytes;
    };

    const auto top = render ("InLevel=12");
    ASSERT_GT (top.getSize(), 0u);
    // The parameter list gives InLevel's range as -120..12, so 99 dB must clamp to 12 and give the
    // same bytes as 12.
    EXPECT_EQ (render ("InLevel=99 dB"), top);
    // Without this check the equality above would also hold if the level were ignored.
    EXPECT_NE (render ("InLevel=0"), top) << "the level changes the render at all";
}

TEST_F (Renderer, ANumberInKiloHertzOrSecondsIsScaledToTheParametersUnit)
{
    struct Case { juce::StringArray given, sameAs; };
    // Each pair must render byte for byte alike. 5kHz, 5 KHZ and 0.8 kHz are scaled by 1000 into
    // Hz. 0.4 s and 400 ms both mean DelayTime 400, the list's unit for it being mS. Settings
    // beside the value appear in both halves of a pair, so only the value's spelling differs.
    const Case cases[] = {
        { { "DIHighCut=5kHz" },        { "DIHighCut=5000" } },
        { { "DIHighCut=5 KHZ" },       { "DIHighCut=5000 hz" } },
        { { "ReverbHighCut=3 kHz" },   { "ReverbHighCut=3000" } },
        { { "DIMid=6", "DIMidFreq=0.8 kHz" }, { "DIMid=6", "DIMidFreq=800" } },
        { { "DILowCut=0.1 kHz" },      { "DILowCut=100 Hz" } },
        { { "DelayPower=On", "DelaySync=Off", "DelayTime=0.4 s" }, { "DelayPower=On", "DelaySync=Off", "DelayTime=400" } },
        { { "DelayPower=On", "DelaySync=Off", "DelayTime=400 ms" }, { "DelayPower=On", "DelaySync=Off", "DelayTime=400" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderBytes (c.given), renderBytes (c.sameAs)) << c.given.joinIntoString (" ");

    // The numbers taken in the parameter's unit would render otherwise.
    EXPECT_NE (renderBytes ({ "DIHighCut=5000" }), renderBytes ({ "DIHighCut=120" }));
    EXPECT_NE (renderBytes ({ "DelayPower=On", "DelaySync=Off", "DelayTime=400" }),
               renderBytes ({ "DelayPower=On", "DelaySync=Off", "DelayTime=10" }));
}

TEST_F (Renderer, NoteNamesIgnoreCaseAndBlanksAsInTheEditor)
{
    // Case and the blank before D or T do not matter. The third check shows that two different
    // notes still render differently.
    EXPECT_EQ (renderBytes ({ "DelayPower=On", "DelayNote=1/4d" }), renderBytes ({ "DelayPower=On", "DelayNote=1/4 D" }));
    EXPECT_EQ (renderBytes ({ "DelayPower=On", "DelayNote=1/8t" }), renderBytes ({ "DelayPower=On", "DelayNote=1/8 T" }));
    EXPECT_NE (renderBytes ({ "DelayPower=On", "DelayNote=1/4 D" }), renderBytes ({ "DelayPower=On", "DelayNote=1/8 T" }));
}

TEST_F (Renderer, TheFormatsSwitchAndProgramsTakeWhatThePluginOffers)
{
    // Bypass=On must differ from no settings at all, and " TRUE ", with blanks and capitals, must
    // read as On. "program 5" must select the same program as 5.
    const auto bypassed = renderBytes ({ "Bypass=On" });
    EXPECT_NE (bypassed, renderBytes ({}));
    EXPECT_EQ (renderBytes ({ "Bypass= TRUE " }), bypassed);
    EXPECT_EQ (renderBytes ({ "Program=5" }), renderBytes ({ "Program=program 5" }));
}

TEST_F (Renderer, AnUnknownParameterIsRefusedBeforeAnythingLoadsNamingTheNearestIds)
{
    // A plug-in and input that are not there show that nothing was loaded first.
    const auto run = runRenderer ({ "--plugin", folder.getChildFile ("none.vst3").getFullPathName(),
                                    folder.getChildFile ("none.wav").getFullPathName(),
                                    folder.getChildFile ("out.wav").getFullPathName(), "InLvl=-6" });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    // The nearest ids follow the unknown one, with InLevel listed first for InLvl.
    EXPECT_TRUE (run.output.contains ("Unknown parameter: InLvl (nearest: InLevel;")) << run.output;
    // No newline in the trimmed output means one line.
    EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << "one line: " << run.output;
}

TEST_F (Renderer, AnIdInAnotherCaseIsThatId)
{
    // Ids match whatever their case, for switch words as well as numbers.
    EXPECT_EQ (renderBytes ({ "inlevel=-6" }), renderBytes ({ "InLevel=-6" }));
    EXPECT_EQ (renderBytes ({ "DELAYPOWER=on" }), renderBytes ({ "DelayPower=on" }));
}

TEST_F (Renderer, ARefusedChoiceListsTheChoices)
{
    const auto run = runRenderer ({ input.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName(), "GtType=GIB 99" });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    // All six choice names, in table order, appear in the refusal.
    EXPECT_TRUE (run.output.contains ("MART 0028, GIB 00, LAND 80, GUI 140, AY DSR, TAY 814")) << run.output;
}

TEST (RendererParameterList, ListsEveryParameterOnOneTabSeparatedLine)
{
    const auto run = runRenderer ({ "--list-parameters" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    // One header line and then one line for each parameter, in table order.
    ASSERT_EQ (lines.size(), 1 + LutoraParameters::numParameters) << run.output;
    EXPECT_EQ (lines[0], "ID\tName\tValues\tUnit\tDefault");

    for (int i = 0; i < LutoraParameters::numParameters; ++i)
    {
        const auto& row = LutoraParameters::table()[(size_t) i];
        // Only the id and name are checked on every row; the other three fields are checked below,
        // for a few rows.
        const auto fields = juce::StringArray::fromTokens (lines[i + 1], "\t", {});
        ASSERT_EQ (fields.size(), 5) << lines[i + 1];
        EXPECT_EQ (fields[0], row.id);
        EXPECT_EQ (fields[1], row.name);
    }

    // Whole lines for a number with a unit, a number without one, a choice and a switch. Values is
    // min..max or the choices joined by |, and a choice's default is given by its name.
    for (const auto* line : { "InLevel\tInput Level\t-120..12\tdB\t0",
                              "MicPos\tMic Position\t-1..1\t\t-0.83",
                              "DIHighCut\tDI High Cut\t120..22000\tHz\t9600",
                              "DelayTime\tDelay Time\t10..3000\tmS\t400",
                              "GtType\tGuitar Type\tMART 0028|GIB 00|LAND 80|GUI 140|AY DSR|TAY 814\t\tMART 0028",
                              "DelayNote\tDelay Note\t1/16|1/8 T|1/8|1/8 D|1/4 T|1/4|1/4 D|1/2 T|1/2|1/2 D|1/1\t\t1/4",
                              "ReverbPower\tReverb Power\tOff|On\t\tOn" })
        EXPECT_TRUE (lines.contains (line)) << line;

    EXPECT_TRUE (runRenderer ({ "--help" }).output.contains ("--list-parameters"));
}

TEST_F (Renderer, ANumberIsReadWhateverTheLengthOfItsExponent)
{
    struct Case { juce::StringArray given, sameAs; };
    const Case cases[] = {
        { { "Blend=0.0000000000000000005e20" },   { "Blend=50" } },
        { { "Blend=500000000000000000000e-19 %" }, { "Blend=50" } },
        { { "Blend=5e-4294967297" },              { "Blend=0" } },   // too small for a double: zero
        { { "DIHighCut=0.0000000000000000005e19 kHz" }, { "DIHighCut=5000" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderBytes (c.given), renderBytes (c.sameAs)) << c.given.joinIntoString (" ");

    // Without this check, "Blend has no effect" would satisfy every equality above.
    EXPECT_NE (renderBytes ({ "Blend=50" }), renderBytes ({ "Blend=0" }));
}

TEST_F (Renderer, TheLastSettingOfAParameterWinsHoweverItIsSpelt)
{
    struct Case { juce::StringArray given, sameAs; };
    const Case cases[] = {
        { { "InLevel=-6", "Input Level=-20", "InLevel=0" }, { "InLevel=0" } },
        { { "Input Level=-20", "inlevel=0" },               { "InLevel=0" } },
        { { "inlevel=-20", "INPUT_LEVEL=-6" },              { "InLevel=-6" } },
        { { "Blend=10", "Blend=20" },                       { "Blend=20" } },
        { { "Blend=abc", "Blend=20" },                      { "Blend=20" } },   // only the last is read
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderBytes (c.given), renderBytes (c.sameAs)) << c.given.joinIntoString (" ");

    EXPECT_NE (renderBytes ({ "InLevel=0" }), renderBytes ({ "InLevel=-20" }));
}

TEST_F (Renderer, APresetRendersAsItsValuesGivenAsArgumentsAndArgumentsBesideItWin)
{
    const auto factory = juce::File (LUTORA_SOURCE_DIR).getChildFile ("resources/presets/TAY 814 Bright Delay.xml");
    ASSERT_TRUE (factory.existsAsFile());

    const auto quiet = folder.getChildFile ("Quiet.xml");
    // A preset that sets only InLevel, to -120, the bottom of its range, so it must sound unlike
    // the defaults.
    quiet.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Lutora version=\"1.0.7\"><PARAM id=\"InLevel\" value=\"-120\"/></Lutora>\n");

    const auto plain = renderBytes ({});

    for (const auto& preset : { factory, quiet })
    {
        SCOPED_TRACE (preset.getFileName());
        const auto values = valuesAsArguments (preset);
        // An empty list would mean comparing the preset with no settings at all.
        ASSERT_FALSE (values.isEmpty());

        const auto withPreset = renderBytes ({ "--preset", preset.getFullPathName() });
        // A preset renders exactly as its own values typed one after another.
        EXPECT_EQ (withPreset, renderBytes (values));
        EXPECT_NE (withPreset, plain) << "the preset changes the sound";

        auto valuesThenBlend = values;
        valuesThenBlend.add ("Blend=20");
        // Blend=20 after the preset must win, just as it does after the preset's values as
        // arguments.
        EXPECT_EQ (renderBytes ({ "--preset", preset.getFullPathName(), "Blend=20" }), renderBytes (valuesThenBlend));
    }
}

TEST_F (Renderer, AnUnknownIdOfAnyLengthIsAnsweredAtOnce)
{
    // An id of 100000 characters must still get its answer within the watchdog's minute.
    const auto longId = juce::String::repeatedString ("Q", 100000);
    const auto run = runRenderer ({ input.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName(), longId + "=1" });

    EXPECT_FALSE (run.timedOut);
    EXPECT_EQ (run.exitCode, 2);
    // Only the first 200 characters are printed on failure, since the output repeats the id.
    EXPECT_TRUE (run.output.startsWith ("lutora-render: Unknown parameter: QQQ")) << run.output.substring (0, 200);
}

TEST_F (Renderer, ARefusedRunLeavesEveryFileAsItWasAndARenderChangesOnlyTheOutput)
{
    // The user's own files beside the output, named as a renderer might name its temporary file.
    folder.getChildFile ("out.wav.partial").replaceWithText ("the user's notes");
    folder.getChildFile ("keep").createDirectory();
    folder.getChildFile ("keep/out.wav.partial").replaceWithText ("more notes");

    const auto in = input.getFullPathName();
    auto at = [this] (const char* path) { return folder.getChildFile (path).getFullPathName(); };

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        int exitCode;
        juce::StringArray written;   // what the run adds or replaces in the folder
    };

    // Each case lists what it may add or replace; an empty list means the folder must stay exactly
    // as it was, with no new folder for new/sub. The order matters: refusals run before any render
    // creates new/sub or out.wav, and the second render replaces the first one's out.wav.
    const Case cases[] = {
        { "program beyond the list, new folders", { in, at ("new/sub/out.wav"), "Program=999" }, 2, {} },
        { "program beyond the list",              { in, at ("out.wav"), "Program=999" },         2, {} },
        { "program beyond the list, beside keep", { in, at ("keep/out.wav"), "Program=999" },    2, {} },
        { "tail beyond the limit",                { in, at ("out.wav"), "--tail", "50000" },     2, {} },
        { "no such plug-in, new folder",          { "--plugin", at ("none.vst3"), in, at ("new/out.wav") }, 1, {} },
        { "a render",                             { in, at ("out.wav"), "--tail", "0.1" },       0, { "out.wav" } },
        { "a render replacing its output",        { in, at ("out.wav"), "--tail", "0.2" },       0, { "out.wav" } },
        { "a render into new folders",            { in, at ("new/sub/out.wav"), "--tail", "0.1" }, 0,
                                                  { "new", "new/sub", "new/sub/out.wav" } },
        { "a render beside keep",                 { in, at ("keep/out.wav"), "--tail", "0.1" },  0, { "keep/out.wav" } },
        { "the demo phrase",                      { "--write-demo", at ("demo/out.wav"), "--seconds", "1" }, 0,
                                                  { "demo", "demo/out.wav" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Snapshots are taken before and after each run. Every written path is then dropped from
        // both, so only the rest is compared; "a render into new folders" drops new, new/sub and
        // new/sub/out.wav.
        auto before = contentsOf (folder);
        const auto run = runRenderer (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;

        auto after = contentsOf (folder);
        for (const auto& path : c.written)
        {
            // erase returns 1 only if the path is there after the run, which shows it was written.
            EXPECT_EQ (after.erase (path), 1u) << path << " is written";
            // A new path is not in before, so this erase removes nothing; a replaced one drops its
            // old entry.
            before.erase (path);
        }

        EXPECT_EQ (after, before) << "nothing else is created, changed or deleted";
    }
}

TEST_F (Renderer, ANumberOptionIsANumberInItsRangeOrRefusedInOneLineShowingTheTextGiven)
{
    const auto in = input.getFullPathName();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();

    struct Case { juce::StringArray arguments; const char* message; };
    const Case cases[] = {
        { { in, out, "--tail", "50000" },                  "--tail takes a number from 0 to 60 seconds, got 50000" },
        { { in, out, "--tail", "60.5" },                   "--tail takes a number from 0 to 60 seconds, got 60.5" },
        { { in, out, "--tail", "60.0000001" },             "--tail takes a number from 0 to 60 seconds, got 60.0000001" },
        { { in, out, "--tail", "1.2.3" },                  "--tail takes a number from 0 to 60 seconds, got 1.2.3" },
        { { in, out, "--tail", "0.5.9" },                  "--tail takes a number from 0 to 60 seconds, got 0.5.9" },
        { { in, out, "--tail", "-0.1" },                   "--tail takes a number from 0 to 60 seconds, got -0.1" },
        { { in, out, "--tail", "2s" },                     "--tail takes a number from 0 to 60 seconds, got 2s" },
        { { in, out, "--tail", " " },                      "--tail takes a number from 0 to 60 seconds, got " },
        { { in, out, "--block", "512x" },                  "--block takes a whole number from 1 to 65536, got 512x" },
        { { "--write-demo", out, "--seconds", "50000" },   "--seconds takes a number above 0, at most 3600 seconds, got 50000" },
        { { "--write-demo", out, "--seconds", "0" },       "--seconds takes a number above 0, at most 3600 seconds, got 0" },
        { { "--write-demo", out, "--seconds", "1..5" },    "--seconds takes a number above 0, at most 3600 seconds, got 1..5" },
        { { "--write-demo", out, "--rate", "1000000000" }, "--rate takes a number from 8000 to 384000 Hz, got 1000000000" },
        { { "--write-demo", out, "--rate", "8.000.0" },    "--rate takes a number from 8000 to 384000 Hz, got 8.000.0" },
        { { "--write-demo", out, "--rate", "7999" },       "--rate takes a number from 8000 to 384000 Hz, got 7999" },
        { { "--write-demo", out, "--rate", "8" },          "--rate takes a number from 8000 to 384000 Hz, got 8" },
        { { in, out, "--rate", "nan" },                    "--rate takes a number from 8000 to 384000 Hz, got nan" },
    };

    // One snapshot serves every case, since no refused run may write anything.
    const auto before = contentsOf (folder);

    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.arguments);
        const auto given = c.arguments.joinIntoString (" ");

        EXPECT_EQ (run.exitCode, 2) << given << ": " << run.output;
        // The whole trimmed output must be this one line. The expected message is trimmed too, so
        // for the blank value " " the line ends at "got".
        EXPECT_EQ (run.output.trim(), "lutora-render: " + juce::String (c.message).trim()) << given;
        EXPECT_EQ (contentsOf (folder), before) << given << ": nothing is written";
    }

    // The ends of the ranges are taken: no tail renders the input's length.
    double inRate = 0.0, outRate = 0.0;
    const auto inLength = readWav (input, inRate).getNumSamples();
    // A tail of 0, the bottom of its range, gives exactly the input's length.
    ASSERT_EQ (runRenderer ({ in, out, "--tail", "0" }).exitCode, 0);
    EXPECT_EQ (readWav (juce::File (out), outRate).getNumSamples(), inLength);
    ASSERT_EQ (runRenderer ({ "--write-demo", out, "--seconds", "0.5", "--rate", "8000" }).exitCode, 0);
    // 0.5 s at 8000 Hz, the lowest rate allowed, is 4000 samples.
    EXPECT_EQ (readWav (juce::File (out), outRate).getNumSamples(), 4000);
    EXPECT_EQ (outRate, 8000.0);

    const auto help = runRenderer ({ "--help" }).output;
    // The help text must state the same ranges that the refusals above state.
    for (const auto* range : { "--tail <seconds>  silence rendered after the input, for echoes and reverb, a number from 0 to 60 seconds",
                               "--seconds S       the demo's length, a number above 0, at most 3600 seconds",
                               "--rate R          the demo's sample rate, a number from 8000 to 384000 Hz" })
        EXPECT_TRUE (help.contains (range)) << help;
}

TEST_F (Renderer, APresetThatCannotBeReadWhole)
{
    const auto deep = folder.getChildFile ("deep.xml");
    // 50000 nested <a> elements, far past the allowed depth of 64.
    deep.replaceWithText ("<Lutora>" + juce::String::repeatedString ("<a>", 50000)
                          + juce::String::repeatedString ("</a>", 50000) + "</Lutora>");
    const auto deepInQuotes = folder.getChildFile ("quoted.xml");
    // Each <a> carries an attribute holding "/>", so a count that took /> inside quotes as a close
    // would see no depth.
    deepInQuotes.replaceWithText ("<Lutora>" + juce::String::repeatedString ("<a b=\"/>\">", 50000)
                                  + juce::String::repeatedString ("</a>", 50000) + "</Lutora>");
    // Depth hidden from a count that takes the quote as opening a quoted run: JUCE's reader takes
    // &"'; as one entity. 1,020,017 bytes, within the size bound.
    const auto entity = folder.getChildFile ("entity.xml");
    entity.replaceWithText ("<Lutora x=\"&\"';\">" + juce::String::repeatedString ("<b>", 340000));
    const auto nested = folder.getChildFile ("nested.xml");
    // 300000 open tags that are never closed.
    nested.replaceWithText ("<Lutora>" + juce::String::repeatedString ("<a>", 300000));
    const auto doctype = folder.getChildFile ("doctype.xml");
    // A DOCTYPE that defines an entity must be refused as unreadable rather than have its text
    // expanded into elements.
    doctype.replaceWithText ("<!DOCTYPE Lutora [<!ENTITY e \"" + juce::String::repeatedString ("<b>", 100000)
                             + "\">]><Lutora>&e;</Lutora>");
    const auto large = folder.getChildFile ("large.xml");
    // 1 << 20 is 1048576 spaces, and the root tags add to that, so the file is just past the
    // 1048576-byte bound.
    large.replaceWithText ("<Lutora>" + juce::String::repeatedString (" ", 1 << 20) + "</Lutora>");
    // Beside the folder, whose files are all read to compare them.
    const auto fifo = folder.getSiblingFile (folder.getFileName() + "-fifo.xml");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The guard's destructor also runs when an ASSERT below returns from the test, so the FIFO
    // never outlives it.
    struct Remove { juce::File file; ~Remove() { file.deleteFile(); } } removeFifo { fifo };
    // A folder with a preset's name.
    folder.getChildFile ("folder.xml").createDirectory();

    // Writes a preset whose InLevel is valid and whose Blend holds the given text, so only Blend
    // can be at fault.
    auto withValue = [this] (const char* name, const char* value)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("<Lutora><PARAM id=\"InLevel\" value=\"-6\"/><PARAM id=\"Blend\" value=\""
                              + juce::String (value) + "\"/></Lutora>");
        return file;
    };

    struct Case { juce::File preset; const char* message; };
    const Case cases[] = {
        { deep,                                    "Preset nests deeper than 64 elements: " },
        { deepInQuotes,                            "Preset nests deeper than 64 elements: " },
        { entity,                                  "Preset nests deeper than 64 elements: " },
        { nested,                                  "Preset nests deeper than 64 elements: " },
        { doctype,                                 "Preset is not a readable XML document: " },
        { large,                                   "Preset is larger than 1048576 bytes: " },
        { juce::File ("/dev/zero"),                "Preset is not a regular file: " },
        { fifo,                                    "Preset is not a regular file: " },
        { folder.getChildFile ("folder.xml"),      "Preset is not a regular file: " },
        { withValue ("huge.xml", "5e4294967297"),  "Preset value for Blend is not a number: \"5e4294967297\" in " },
        { withValue ("float.xml", "1e39"),         "Preset value for Blend is not a number: \"1e39\" in " },
        { withValue ("word.xml", "abc"),           "Preset value for Blend is not a number: \"abc\" in " },
        { withValue ("tail.xml", "50 %"),          "Preset value for Blend is not a number: \"50 %\" in " },
    };

    const auto out = folder.getChildFile ("out.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset.getFileName());
        // The snapshot is taken for each case, since withValue added files before the loop.
        const auto before = contentsOf (folder);
        const auto run = runRenderer ({ "--preset", c.preset.getFullPathName(), "--tail", "0.1",
                                        input.getFullPathName(), out.getFullPathName() });

        EXPECT_EQ (run.exitCode, 1) << run.output.substring (0, 300);
        // Exit code 1, as for other file problems; the line ends with the preset's full path.
        EXPECT_EQ (run.output.trim(), "lutora-render: " + juce::String (c.message) + c.preset.getFullPathName())
            << run.output.substring (0, 300);
        EXPECT_EQ (contentsOf (folder), before) << "nothing is written";
    }
}

TEST_F (Renderer, APresetsNumbersAreReadAsTheArgumentsReadThem)
{
    struct Case { const char* value; const char* sameAs; };
    const Case cases[] = {
        { "0.0000000000000000005e20",  "Blend=50" },
        { "500000000000000000000e-19", "Blend=50" },
        { "5e-4294967297",             "Blend=0" },
        { " 20 ",                      "Blend=20" },
    };

    for (const auto& c : cases)
    {
        const auto preset = folder.getChildFile ("preset.xml");
        // Each case replaces preset.xml, so renderBytes reads only that case's value. " 20 " with
        // blanks must read as 20.
        preset.replaceWithText ("<Lutora><PARAM id=\"Blend\" value=\"" + juce::String (c.value) + "\"/></Lutora>");
        EXPECT_EQ (renderBytes ({ "--preset", preset.getFullPathName() }), renderBytes ({ c.sameAs })) << c.value;
    }

    EXPECT_NE (renderBytes ({ "Blend=50" }), renderBytes ({ "Blend=0" }));
}

TEST_F (Renderer, TheBlockSizeIsAWholeNumberInItsRange)
{
    const auto out = folder.getChildFile ("out.wav").getFullPathName();

    // 0.5 and 1.5 are not whole; 65537 and 1e5 (100000) lie past 65536; 0 and -512 lie below 1;
    // and the 20-digit number is past any 64-bit integer.
    for (const auto* block : { "0.5", "1.5", "99999999999999999999", "65537", "0", "1e5", "-512" })
    {
        const auto before = contentsOf (folder);
        const auto run = runRenderer ({ "--block", block, input.getFullPathName(), out });

        EXPECT_EQ (run.exitCode, 2) << block << ": " << run.output;
        EXPECT_EQ (run.output.trim(), "lutora-render: --block takes a whole number from 1 to 65536, got " + juce::String (block));
        EXPECT_EQ (contentsOf (folder), before) << block << ": nothing is written";
    }

    // Read as the parameter values are read.
    EXPECT_EQ (renderBytes ({ "--block", "512.0" }), renderBytes ({}));
    EXPECT_EQ (renderBytes ({ "--block", "5.12e2" }), renderBytes ({}));
}

TEST_F (Renderer, TheOutputIsNeitherThePresetNorAFolder)
{
    const auto preset = folder.getChildFile ("mine.xml");
    preset.replaceWithText ("<Lutora><PARAM id=\"Blend\" value=\"20\"/></Lutora>");
    folder.getChildFile ("folder").createDirectory();
    const auto in = input.getFullPathName();

    struct Case { juce::StringArray arguments; const char* message; };
    const Case cases[] = {
        { { "--preset", preset.getFullPathName(), in, preset.getFullPathName() }, "The output file must differ from the preset" },
        { { in, folder.getFullPathName() + "/newdir/" },                          "Output is a folder, not a file" },
        { { in, folder.getFullPathName() + "/folder" },                           "Output is a folder, not a file" },
        { { "--write-demo", folder.getFullPathName() + "/newdir/" },              "Output is a folder, not a file" },
    };

    for (const auto& c : cases)
    {
        const auto given = c.arguments.joinIntoString (" ");
        const auto before = contentsOf (folder);
        const auto run = runRenderer (c.arguments);

        EXPECT_EQ (run.exitCode, 2) << given << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("lutora-render: " + juce::String (c.message))) << given << ": " << run.output;
        // The trailing-slash cases must not create newdir either.
        EXPECT_EQ (contentsOf (folder), before) << given << ": nothing is written";
    }
}

TEST_F (Renderer, AnOutputThatIsTheInputOrThePresetByALinkIsRefusedAndBothStayAsTheyWere)
{
    const auto links = folder.getChildFile ("links");
    ASSERT_TRUE (links.createDirectory());
    const auto in = links.getChildFile ("in.wav");
    const auto preset = links.getChildFile ("p.xml");
    ASSERT_TRUE (input.copyFileTo (in));
    ASSERT_TRUE (preset.replaceWithText ("<Lutora><PARAM id=\"Blend\" value=\"20\"/></Lutora>"));

    auto inLinks = [&links] (const char* name) { return links.getChildFile (name).getFullPathName(); };
    // Relative links: out.wav leads to in.wav, o.wav to p.xml, and self to the links folder
    // itself, so links/self/in.wav is the input under another path. hard.wav is a second name for
    // the input's own file.
    ASSERT_EQ (::symlink ("in.wav", inLinks ("out.wav").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("p.xml", inLinks ("o.wav").toRawUTF8()), 0);
    ASSERT_EQ (::symlink (".", inLinks ("self").toRawUTF8()), 0);
    ASSERT_EQ (::link (in.getFullPathName().toRawUTF8(), inLinks ("hard.wav").toRawUTF8()), 0);

    // Input bytes, preset bytes and each name with its kind: a link that a render replaced with a
    // file would show as "file".
    auto snapshot = [&]
    {
        juce::MemoryBlock inBytes, presetBytes;
        in.loadFileAsData (inBytes);
        preset.loadFileAsData (presetBytes);
        juce::StringArray names;
        // Only the links folder's own entries, without hidden ones.
        for (const auto& f : links.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            names.add (f.getFileName() + " " + typeOf (f));
        // Sorted, case-sensitively, so two snapshots compare as plain strings.
        names.sort (false);
        return hashOf (inBytes) + " | " + hashOf (presetBytes) + " | " + names.joinIntoString (", ");
    };

    struct Case { const char* what; juce::StringArray arguments; const char* message; };
    const Case cases[] = {
        { "a link to the input",      { in.getFullPathName(), inLinks ("out.wav"), "--tail", "0.1" },
          "The output file must differ from the input file" },
        { "a link to the preset",     { "--preset", preset.getFullPathName(), input.getFullPathName(), inLinks ("o.wav"), "--tail", "0.1" },
          "The output file must differ from the preset" },
        { "a link to the folder",     { in.getFullPathName(), inLinks ("self") + "/in.wav", "--tail", "0.1" },
          "The output file must differ from the input file" },
        { "a hard link to the input", { in.getFullPathName(), inLinks ("hard.wav"), "--tail", "0.1" },
          "The output file must differ from the input file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = snapshot();
        const auto run = runRenderer (c.arguments);

        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.startsWith ("lutora-render: " + juce::String (c.message))) << run.output;
        EXPECT_EQ (snapshot(), before) << "nothing is written";
    }
}

TEST_F (Renderer, TheDemoPhrasePeaksAtMinusSixDecibelsAtEveryRate)
{
    const auto out = folder.getChildFile ("demo.wav");

    // The lowest and highest rates allowed, with common ones between them.
    for (const auto rate : { 8000, 11025, 16000, 48000, 192000, 384000 })
    {
        SCOPED_TRACE (rate);
        const auto run = runRenderer ({ "--write-demo", out.getFullPathName(), "--seconds", "3", "--rate", juce::String (rate) });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        double readRate = 0.0;
        const auto phrase = readWav (out, readRate);
        // Three seconds at each rate, for example 3 × 11025 = 33075 samples.
        ASSERT_EQ (phrase.getNumSamples(), rate * 3);
        EXPECT_EQ (readRate, (double) rate);

        int nearFullScale = 0, silent = 0;
        for (int i = 0; i < phrase.getNumSamples(); ++i)
        {
            const auto sample = std::abs (phrase.getSample (0, i));
            // -6 dB is a gain of about 0.501, so no sample may come near 0.6.
            nearFullScale += sample > 0.6f ? 1 : 0;
            silent += sample == 0.0f ? 1 : 0;
        }

        // The peak of channel 0 must lie within 0.1 dB of -6.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (phrase.getMagnitude (0, 0, phrase.getNumSamples())), -6.0f, 0.1f);
        EXPECT_EQ (nearFullScale, 0);
        // Fewer than a tenth of the samples may be exactly zero.
        EXPECT_LT (silent, phrase.getNumSamples() / 10) << "a phrase, not a few clicks in silence";
    }
}

TEST_F (Renderer, AReplacedOutputKeepsItsModeAndANewOneTakesTheUmask)
{
    struct Umask
    {
        // Clearing the umask makes a new file's mode the one the renderer asked for, and the
        // destructor restores the old mask when the test ends.
        mode_t previous = ::umask (0);
        ~Umask() { ::umask (previous); }
    } noMask;

    const auto out = folder.getChildFile ("out.wav");
    // Keeps the permission bits together with setuid, setgid and sticky; a stat that fails leaves
    // the mode 0.
    auto modeOf = [] (const juce::File& f) { struct stat s {}; ::stat (f.getFullPathName().toRawUTF8(), &s); return s.st_mode & 07777; };

    ASSERT_EQ (runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1" }).exitCode, 0);
    // With no mask, a new output comes out as 0666.
    EXPECT_EQ (modeOf (out), 0666u) << "a new output";

    // A replaced output must keep 0600 and not widen back to 0666.
    ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--tail", "0.1" }).exitCode, 0);
    EXPECT_EQ (modeOf (out), 0600u) << "a replaced private output";
}

TEST_F (Renderer, AFifoOrAPipeIsWrittenIntoWithTheWholeWavAndStaysWhatItWas)
{
    // The render into a plain file is the reference; whatever passes through a FIFO or pipe must
    // match it byte for byte.
    const auto inFile = renderIntoFile();
    ASSERT_FALSE (inFile.isEmpty());

    // Each script renders into the FIFO or pipe and leaves what came out of it in got.wav. The
    // script holds the FIFO open while the renderer runs, so its reader never waits for a writer
    // that does not come, and sees the end once the script lets go.
    struct Case { const char* what; const char* script; const char* output; const char* typeAfter; };
    // exec 3<>out.fifo opens the FIFO for reading and writing on descriptor 3, which does not
    // block. 3>&- keeps cat from holding it, so only the script does. timeout 60 bounds cat. After
    // the renderer, the script closes 3, waits for cat and exits with the renderer's status.
    const Case cases[] = {
        { "a FIFO with a reader",
          "mkfifo out.fifo && exec 3<>out.fifo && { timeout 60 cat out.fifo 3>&- > got.wav & }\n"
          "\"$0\" in.wav out.fifo --tail 0.1 > log.txt 2>&1; status=$?; exec 3>&-; wait; exit $status",
          "out.fifo", "FIFO" },
        { "the standard output into a pipe, as /dev/fd/1",
          "\"$0\" in.wav /dev/fd/1 --tail 0.1 2> log.txt | cat > got.wav", nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto got = folder.getChildFile ("got.wav");
        got.deleteFile();

        const auto run = runScript (folder, c.script);
        EXPECT_EQ (run.exitCode, 0) << run.output << folder.getChildFile ("log.txt").loadFileAsString();

        juce::MemoryBlock bytes;
        got.loadFileAsData (bytes);
        EXPECT_EQ (hashOf (bytes), hashOf (inFile));

        // Only the FIFO case leaves a named output. It must still be a FIFO, and it is removed so
        // that the next case starts without it.
        if (c.output != nullptr)
        {
            EXPECT_EQ (typeOf (folder.getChildFile (c.output)), c.typeAfter);
            folder.getChildFile (c.output).deleteFile();
        }
    }
}

TEST_F (Renderer, TheStandardOutputIsWrittenWhereItStandsAsARedirectionWrites)
{
    const auto inFile = renderIntoFile();
    ASSERT_FALSE (inFile.isEmpty());

    // Each script leaves what the standard output received in `result`, after `kept`.
    struct Case { const char* what; const char* script; const char* result; const char* kept; };
    // The first case appends after a 7-byte header through >>. The second opens gone.wav for
    // writing on 5 and reading on 6, unlinks it, and has the renderer write through
    // /proc/self/fd/1 into the unlinked file; cat then reads the file back through 6. The third
    // writes into a pipe.
    const Case cases[] = {
        { "appended to a file",
          "echo header > app.wav && \"$0\" in.wav /dev/stdout --tail 0.1 >> app.wav 2> log.txt", "app.wav", "header\n" },
        { "into a file that was removed",
          "exec 5> gone.wav 6< gone.wav && rm gone.wav && \"$0\" in.wav /proc/self/fd/1 --tail 0.1 >&5 2> log.txt && cat <&6 > got.wav",
          "got.wav", "" },
        { "into a pipe",
          "\"$0\" in.wav /dev/stdout --tail 0.1 2> log.txt | cat > got.wav", "got.wav", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = folder.getChildFile (c.result);
        const auto run = runScript (folder, c.script);
        EXPECT_EQ (run.exitCode, 0) << run.output << folder.getChildFile ("log.txt").loadFileAsString();

        // The expected bytes are the kept text followed by the reference render, so "header\n"
        // plus the WAV for the append case.
        juce::MemoryBlock expected (c.kept, strlen (c.kept)), bytes;
        expected.append (inFile.getData(), inFile.getSize());
        result.loadFileAsData (bytes);
        EXPECT_EQ (hashOf (bytes), hashOf (expected));
        EXPECT_EQ (typeOf (result), "file");
        result.deleteFile();

        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        // After result is deleted, the folder must hold exactly these three names. gone.wav was
        // unlinked by its script, and log.txt is rewritten by each one.
        EXPECT_EQ (names.joinIntoString (", "), juce::String ("file.wav, in.wav, log.txt")) << "no file is made by a descriptor's name";
    }
}

TEST_F (Renderer, ALinkIsFollowedSoItsTargetIsReplacedAndTheLinkStaysALink)
{
    const auto inFile = renderIntoFile();
    ASSERT_FALSE (inFile.isEmpty());
    folder.getChildFile ("takes").createDirectory();

    struct Case { const char* link; const char* text; const char* target; bool targetExists; };
    // text is what readlink must still return afterwards, and target is where the bytes must land.
    // chain.wav takes two hops to takes/old.wav. The dangling link's target does not exist yet and
    // must be created. Writing folder/in.wav must land in takes/in.wav.
    const Case cases[] = {
        { "relative.wav", "takes/old.wav",                      "takes/old.wav",  true },
        { "chain.wav",    "relative.wav",                       "takes/old.wav",  true },
        { "dangling.wav", "takes/new.wav",                      "takes/new.wav",  false },
        { "folder",       "takes",                              "takes/in.wav",   true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        const auto link = folder.getChildFile (c.link);
        const auto target = folder.getChildFile (c.target);

        // An existing target starts as a line of text, so its hash shows whether the render
        // replaced it.
        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithText ("the user's old take"));
        }

        ASSERT_EQ (::symlink (c.text, link.getFullPathName().toRawUTF8()), 0);
        // The folder link is a path step, so the output is a file inside it.
        const auto output = juce::String (c.link) == "folder" ? link.getChildFile ("in.wav") : link;
        const auto run = runRenderer ({ input.getFullPathName(), output.getFullPathName(), "--tail", "0.1" });
        EXPECT_EQ (run.exitCode, 0) << run.output;

        EXPECT_EQ (typeOf (link), "link");
        char text[PATH_MAX] {};
        // readlink writes no terminating NUL and returns -1 on failure. The buffer is zeroed and
        // one byte is kept free, and jmax turns a failure into an empty string.
        EXPECT_EQ (juce::String (text, (size_t) juce::jmax ((ssize_t) 0, ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text) - 1))),
                   c.text);
        EXPECT_EQ (typeOf (target), "file");
        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        EXPECT_EQ (hashOf (bytes), hashOf (inFile));
    }

    // Nothing was made beside the links or their targets.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 7);
    EXPECT_EQ (folder.getChildFile ("takes").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3);
}

TEST_F (Renderer, InAPrivateDevTheNullDeviceAndTheStandardOutputAreWrittenIntoNeverReplaced)
{
    // Making device nodes and mounting over /dev needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "Skipped: the tests run as user " << ::geteuid() << ", not as root, so they cannot make device nodes";

    // A trial unshare shows whether this system allows a private mount namespace at all.
    if (const auto probe = runCommand ({ "unshare", "-m", "true" }); probe.exitCode != 0)
        GTEST_SKIP() << "Skipped: the system refuses a private mount namespace here: " << probe.output;

    const auto inFile = renderIntoFile();
    ASSERT_FALSE (inFile.isEmpty());

    // A /dev of this namespace's own, on a fresh memory file system: a stand-in for /dev/null
    // with the real one's numbers, and /dev/stdout as the system makes it. A render that
    // replaced them would replace only these.
    const auto script = R"script(
        device=$(stat -c '0x%t 0x%T' /dev/null) && mount -t tmpfs lutora-private-dev /dev             && mknod -m 666 /dev/null c $device && ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout             || { echo "no private /dev"; exit 99; }
        "$0" in.wav /dev/null --tail 0.1 > log.txt 2>&1
        echo "/dev/null: exit $?, $(stat -c %F /dev/null)"
        "$0" in.wav /dev/stdout --tail 0.1 2>> log.txt | cat > got.wav
        echo "/dev/stdout: exit $?, $(stat -c %F /dev/stdout)")script";

    // Runs the script inside unshare -m, so the memory file system over /dev exists only for this
    // bash, and the system's /dev is not touched. The script first mounts the private /dev and
    // recreates /dev/null from the real one's numbers. It then renders into /dev/null and into
    // /dev/stdout piped to got.wav, and echoes each path's kind afterwards.
    const auto run = runCommand ({ "unshare", "-m", "/bin/bash", "-c", "cd \"$1\" || exit 98\n" + juce::String (script),
                                   LUTORA_RENDERER, folder.getFullPathName() });

    // 99 comes only from the script's own setup line.
    if (run.exitCode == 99)
        GTEST_SKIP() << "Skipped: the system refuses a memory file system or a device node here: " << run.output;

    // The two echo lines are the only standard output left: the first render went to log.txt, and
    // the second went through the pipe into got.wav.
    EXPECT_EQ (run.output.trim(), "/dev/null: exit 0, character special file\n/dev/stdout: exit 0, symbolic link")
        << folder.getChildFile ("log.txt").loadFileAsString();
    juce::MemoryBlock bytes;
    folder.getChildFile ("got.wav").loadFileAsData (bytes);
    // got.wav must hold the whole render, which reached it through the private /dev/stdout.
    EXPECT_EQ (hashOf (bytes), hashOf (inFile));
}

TEST_F (Renderer, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Skipped: the tests run as user " << ::geteuid() << ", not as root, so they cannot give a link away";

    // A folder everyone may write, with the sticky bit as /tmp has, where another user has put
    // links to the renderer's user's file and to a stand-in device. Following them would let
    // that user make a render write over either.
    const auto shared = folder.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory());
    // 01777 lets everyone write and sets the sticky bit.
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto mine = folder.getChildFile ("mine.txt");
    ASSERT_TRUE (mine.replaceWithText ("the user's own file"));

    struct Case { const char* link; juce::File leadsTo; };
    const Case cases[] = { { "file.wav", mine }, { "fifo.wav", folder.getChildFile ("fifo") } };
    ASSERT_EQ (::mkfifo (folder.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0666), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        const auto link = shared.getChildFile (c.link);
        ASSERT_EQ (::symlink (c.leadsTo.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        // lchown changes the link itself, not its target, giving it a user and group other than
        // root, who runs the renderer.
        ASSERT_EQ (::lchown (link.getFullPathName().toRawUTF8(), 48102, 48102), 0);
        // The target's kind before the run; a FIFO must stay a FIFO and the file a file.
        const auto before = typeOf (c.leadsTo);

        const auto run = runRenderer ({ input.getFullPathName(), link.getFullPathName(), "--tail", "0.1" });

        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("Output is another user's link in a shared folder, and it is not followed: "))
            << run.output;
        EXPECT_EQ (typeOf (link), "link");
        EXPECT_EQ (typeOf (c.leadsTo), before);
    }

    EXPECT_EQ (mine.loadFileAsString(), "the user's own file");
    // The shared folder holds only the two links: nothing was made beside them.
    EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

TEST_F (Renderer, AnOfflineRenderIsTheSameEveryRunAndCarriesTheResponseFromItsFirstSample)
{
    // With every core busy, so that the plug-in's own threads fall behind the render: at low
    // rates with large blocks, and with the largest blocks, a render is over before they would
    // have built the response.
    struct Case { double rate; const char* block; };
    // Low rates with large blocks, and the largest block at several rates.
    const Case cases[] { { 8000.0, "4096" }, { 8000.0, "2048" }, { 48000.0, "65536" }, { 44100.0, "65536" }, { 192000.0, "65536" } };
    constexpr int runs = 3;
    constexpr double startSeconds = 0.05;

    // Keeps every core busy for the whole loop and stops them all when the test ends.
    const BusyCores busy;
    // With no busy process running, the load this test depends on would be missing.
    ASSERT_FALSE (busy.processes.isEmpty());

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.rate) + " Hz, --block " + c.block;
        SCOPED_TRACE (what);

        // A short phrase, and the same phrase after a second of silence: by then any response
        // is in place, so the start of that one is what the phrase's start must sound like.
        const auto phrase = folder.getChildFile ("phrase.wav");
        ASSERT_EQ (runRenderer ({ "--write-demo", phrase.getFullPathName(), "--seconds", "0.3", "--rate", juce::String (c.rate) }).exitCode, 0);
        double rate = 0.0;
        const auto dry = readWav (phrase, rate);
        ASSERT_EQ (rate, c.rate);
        // One second of silence, for example 8000 samples at 8000 Hz.
        const auto silence = (int) rate;
        // A mono input: the silence, then the same phrase.
        juce::AudioBuffer<float> late (1, silence + dry.getNumSamples());
        late.clear();
        late.copyFrom (0, silence, dry, 0, 0, dry.getNumSamples());
        const auto lateInput = folder.getChildFile ("late.wav");
        ASSERT_TRUE (writeWav (lateInput, late, rate));

        auto render = [&] (const juce::File& in, const juce::String& name)
        {
            const auto out = folder.getChildFile (name);
            const auto run = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--block", c.block, "--tail", "0.1" });
            EXPECT_EQ (run.exitCode, 0) << run.output;
            return out;
        };

        juce::MemoryBlock first;
        render (phrase, "first.wav").loadFileAsData (first);
        ASSERT_GT (first.getSize(), 0u);

        // Two more runs must match the first byte for byte, not just come close.
        for (int i = 1; i < runs; ++i)
        {
            juce::MemoryBlock again;
            render (phrase, "again.wav").loadFileAsData (again);
            EXPECT_TRUE (again == first) << "run " << i + 1 << " differs from the first";
        }

        double outRate = 0.0;
        const auto start = readWav (folder.getChildFile ("first.wav"), outRate);
        const auto settled = readWav (render (lateInput, "late-out.wav"), outRate);
        ASSERT_EQ (start.getNumChannels(), 2);
        // The late render must be exactly one second longer, so sample i of the first lines up
        // with sample silence + i of the late one.
        ASSERT_EQ (settled.getNumSamples(), silence + start.getNumSamples());

        float worst = 0.0f, peak = 0.0f;
        // Compares the first 0.05 s of both channels, which at 8000 Hz is 400 samples each.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < (int) (startSeconds * rate); ++i)
            {
                worst = juce::jmax (worst, std::abs (start.getSample (channel, i) - settled.getSample (channel, silence + i)));
                peak = juce::jmax (peak, std::abs (settled.getSample (channel, silence + i)));
            }

        // A peak above 0.01 shows that the compared stretch is not near silence, where any two
        // renders would agree.
        EXPECT_GT (peak, 0.01f) << "the phrase sounds in its first " << startSeconds << " s";
        // The phrase's start may differ from the settled phrase by less than 1e-5 at any sample.
        EXPECT_LT (worst, 1.0e-5f) << "the first " << startSeconds << " s, against a peak of " << peak;
    }
}

TEST_F (Renderer, SettingsBesideAProgramOverrideItInAnyOrderAsBesideAPreset)
{
    // Program 5 mapped to a factory preset in the settings of a home of the test's own, which
    // the renderer's plug-in reads.
    TemporaryHome home;
    const auto factory = juce::File (LUTORA_SOURCE_DIR).getChildFile ("resources/presets/TAY 814 Bright Delay.xml");
    ASSERT_TRUE (factory.existsAsFile());
    // A processor made only to store program 5's preset path; it is destroyed at the end of the
    // statement, before any render runs.
    LutoraAudioProcessor ().setProgramChangePath (5, factory.getFullPathName());
    const auto preset = factory.getFullPathName();

    struct Case { juce::StringArray given, sameAs; };
    // Comp=0 before or after Program=5 overrides the program's Comp, as it would beside --preset.
    // Blend=20 set before the program still wins over the preset's Blend.
    const Case cases[] = {
        { { "Program=5" },                         { "--preset", preset } },
        { { "Comp=0", "Program=5" },               { "--preset", preset, "Comp=0" } },
        { { "Program=5", "Comp=0" },               { "--preset", preset, "Comp=0" } },
        { { "Blend=20", "Program=5", "Comp=0" },   { "--preset", preset, "Comp=0", "Blend=20" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderBytes (c.given), renderBytes (c.sameAs)) << c.given.joinIntoString (" ");

    // Shows that Comp=0 changes the render, so the equalities above test the override.
    EXPECT_NE (renderBytes ({ "--preset", preset }), renderBytes ({ "--preset", preset, "Comp=0" })) << "Comp changes the render";
}
