/*
 * Runs the resource generator twice into separate scratch folders, checks that both runs write the
 * same file names with the same bytes, and checks that each file equals the resource of the
 * matching name that the build embedded. runGenerator starts the process and returns an empty
 * string on success or a failure message otherwise. ScratchFolder deletes each output folder when
 * the test ends, and filesIn sorts each listing so that the two runs pair up by index.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The generator runs at build time; its output must depend on nothing but its own code, so
// that every build embeds the same bytes.

namespace
{
    const juce::File generator (LUTORA_BINARY_DIR "/tools/resgen/lutora_resgen");
    const juce::File font (LUTORA_BINARY_DIR "/resources/font/Tahoma.ttf");

    // Returns an empty string only when the generator exits with code 0; otherwise it returns the
    // exit code and the captured output. Because the test compares the result with an empty
    // string, a failing run prints that message. The output is read before the wait, which is
    // limited to 600000 ms.
    juce::String runGenerator (const juce::File& folder)
    {
        juce::ChildProcess process;

        if (! process.start (juce::StringArray { generator.getFullPathName(), folder.getFullPathName(), font.getFullPathName() }))
            return "could not start " + generator.getFullPathName();

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (600000);
        return process.getExitCode() == 0 ? juce::String() : "exit code " + juce::String (process.getExitCode()) + ": " + output;
    }

    // A fresh folder under the temporary directory, removed with everything in it.
    struct ScratchFolder
    {
        // createTempFile yields a name not yet in use; the generator receives this path as its
        // output folder.
        const juce::File folder = juce::File::createTempFile ("resgen");
        ~ScratchFolder() { folder.deleteRecursively(); }
    };

    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false);
        // Sorting by path makes index i name the same file in both runs, and the pairing loop
        // below relies on that.
        files.sort();
        return files;
    }
}

TEST (ResourceGenerator, TwoRunsWriteIdenticalBytesAndMatchTheEmbeddedSet)
{
    ASSERT_TRUE (generator.existsAsFile()) << generator.getFullPathName();
    const ScratchFolder firstRun, secondRun;

    ASSERT_EQ (runGenerator (firstRun.folder), juce::String());
    ASSERT_EQ (runGenerator (secondRun.folder), juce::String());

    const auto first = filesIn (firstRun.folder), second = filesIn (secondRun.folder);
    // This is the exact number of files the generator must write; any change in its output set has
    // to update it.
    ASSERT_EQ (first.size(), 667);
    ASSERT_EQ (second.size(), first.size());

    for (int i = 0; i < first.size(); ++i)
    {
        SCOPED_TRACE (first[i].getFileName());
        ASSERT_EQ (first[i].getFileName(), second[i].getFileName());

        juce::MemoryBlock a, b;
        ASSERT_TRUE (first[i].loadFileAsData (a));
        ASSERT_TRUE (second[i].loadFileAsData (b));
        EXPECT_TRUE (a == b);

        // What the build embedded is this very output.
        int size = 0;
        // Resource names use underscores in place of dots, so a file named "Knob.png" is looked up
        // as "Knob_png".
        const auto resource = first[i].getFileName().replaceCharacter ('.', '_');
        const auto* embedded = BinaryData::getNamedResource (resource.toRawUTF8(), size);
        ASSERT_NE (embedded, nullptr);
        EXPECT_TRUE (a.matches (embedded, (size_t) size));
    }
}
