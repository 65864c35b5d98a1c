// Preset files on disk: a write replaces the old file only once the new one is complete, and the
// file name a preset gets.
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PresetFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
    // A file-size limit for this process, as a host or a shell may set one. Writing past it
    // fails with EFBIG instead of ending the process.
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }
}

TEST (PresetFile, AWriteCutShortLeavesTheOldPresetAsItWasAndFails)
{
    TemporaryHome home;
    const auto folder = home.documents().getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile ("Rock.xml");

    LutoraAudioProcessor processor;
    const auto state = processor.createStateXml();
    ASSERT_TRUE ((bool) CA::PresetFile::write (*state, preset));
    const auto before = bytesOf (preset);
    ASSERT_GT (before.getSize(), 1200u);

    bool written = true;
    {
        const FileSizeLimit limit (1000);
        written = (bool) CA::PresetFile::write (*state, preset);
    }

    EXPECT_FALSE (written);
    EXPECT_EQ (bytesOf (preset), before);
    EXPECT_NE (CA::PresetFile::read (preset, "Lutora"), nullptr);

    // Nothing half-written is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST (PresetFile, TheExtensionIsAppendedUnlessTheNameEndsInItExactly)
{
    const juce::File folder ("/presets");
    struct Case { const char* typed; const char* saved; };
    const Case cases[] { { "Rock", "Rock.xml" }, { "Rock.xml", "Rock.xml" }, { "Mr. Blue", "Mr. Blue.xml" },
                         { "Rock.txt", "Rock.txt.xml" }, { "Rock.XML", "Rock.XML.xml" }, { "v1.2", "v1.2.xml" } };

    for (const auto& c : cases)
        EXPECT_EQ (CA::PresetFile::withPresetExtension (folder.getChildFile (c.typed)), folder.getChildFile (c.saved)) << c.typed;
}
