// The desktop opener: the path reaches the opener program as one argument, untouched by any
// shell, and the opened file itself is never run.
#include "platform/DesktopOpener.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // An "xdg-open" of our own on the PATH that writes its argument count and arguments, one a
    // line, to a record file.
    struct RecordingXdgOpen
    {
        explicit RecordingXdgOpen (const juce::File& folder)
            : bin (folder.getChildFile ("bin")), record (folder.getChildFile ("record.txt"))
        {
            bin.createDirectory();
            const auto script = bin.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                                    + record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                                    + record.getFullPathName() + "\"\n", false, false, "\n");
            script.setExecutePermission (true);

            const auto* path = std::getenv ("PATH");
            previousPath = path != nullptr ? path : "";
            ::setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        }

        ~RecordingXdgOpen()     { ::setenv ("PATH", previousPath.toRawUTF8(), 1); }

        juce::StringArray waitForRecord() const
        {
            for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            juce::StringArray lines;
            lines.addLines (record.loadFileAsString());
            lines.removeEmptyStrings (false);
            return lines;
        }

        juce::File bin, record;
        juce::String previousPath;
    };
}

TEST (DesktopOpener, PassesThePathAsOneArgumentWithoutAShellAndNeverRunsTheFile)
{
    TemporaryHome home;
    const RecordingXdgOpen xdgOpen (home.root());

    // A name full of what a shell would act on, on an executable file that would leave a mark.
    const auto folder = home.documents().getChildFile ("Manuals $(touch shell-ran) `x`; & | > <");
    ASSERT_TRUE (folder.createDirectory());
    const auto document = folder.getChildFile ("CA Lutora 'quoted' \"double\".pdf");
    const auto mark = home.root().getChildFile ("file-ran");
    ASSERT_TRUE (document.replaceWithText ("#!/bin/sh\ntouch \"" + mark.getFullPathName() + "\"\n", false, false, "\n"));
    document.setExecutePermission (true);

    for (const auto& target : { document, folder })
    {
        SCOPED_TRACE (target.getFullPathName());
        xdgOpen.record.deleteFile();

        ASSERT_TRUE (CA::XdgDesktopOpener().open (target));
        const auto lines = xdgOpen.waitForRecord();
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], "1");
        EXPECT_EQ (lines[1], target.getFullPathName());
    }

    EXPECT_FALSE (mark.exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("shell-ran").exists());
    EXPECT_FALSE (home.root().getChildFile ("shell-ran").exists());
}

TEST (DesktopOpener, ReportsAMissingOpenerProgramAndAnEmptyPath)
{
    TemporaryHome home;
    EXPECT_FALSE (CA::XdgDesktopOpener ("lutora-no-such-opener").open (home.root()));
    EXPECT_FALSE (CA::XdgDesktopOpener().open (juce::File()));
}

TEST (DesktopOpener, AReplacementStandsInForItsLifetime)
{
    struct Recording : CA::DesktopOpener
    {
        juce::Array<juce::File> opened;
        bool open (const juce::File& file) override { opened.add (file); return true; }
    } stand;

    auto* before = &CA::DesktopOpener::current();
    {
        const CA::DesktopOpener::ScopedReplacement replacement (stand);
        EXPECT_EQ (&CA::DesktopOpener::current(), &stand);
        CA::DesktopOpener::current().open (juce::File ("/tmp/x.pdf"));
    }
    EXPECT_EQ (&CA::DesktopOpener::current(), before);
    EXPECT_EQ (stand.opened.size(), 1);
}
