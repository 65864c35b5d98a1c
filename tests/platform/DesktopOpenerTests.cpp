// The desktop opener: the path reaches the opener program as one argument, untouched by any
// shell, and the opened file itself is never run.
#include "platform/DesktopOpener.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // An "xdg-open" of our own on the PATH that writes its argument count and arguments, one a
    // line, to a record file.
    struct RecordingXdgOpen
    {
        // Puts the recording script in a "bin" folder of its own and puts that folder first on
        // PATH, so a PATH lookup of xdg-open finds this script before any system one; the
        // destructor puts the earlier PATH back.
        explicit RecordingXdgOpen (const juce::File& folder)
            : bin (folder.getChildFile ("bin")), record (folder.getChildFile ("record.txt"))
        {
            bin.createDirectory();
            const auto script = bin.getChildFile ("xdg-open");
            // The script writes to record.txt.part and then renames it, so waitForRecord, which
            // polls only for record.txt, never reads a half-written record. The first line is $#,
            // and each argument goes through printf '%s', so the shell never expands what it
            // prints.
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
            // Waits up to 1000 × 10 ms, about ten seconds. If no record appears, it reads an empty
            // file and returns no lines, so the size check fails instead of hanging.
            for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            juce::StringArray lines;
            lines.addLines (record.loadFileAsString());
            // Drops empty entries, such as one a trailing newline can leave, so the line count is
            // just the argument count plus the arguments.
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
    // The folder name holds a command substitution, backticks and shell operators. The document is
    // an executable script that would create the mark file if it were ever run.
    ASSERT_TRUE (folder.createDirectory());
    const auto document = folder.getChildFile ("CA Lutora 'quoted' \"double\".pdf");
    const auto mark = home.root().getChildFile ("file-ran");
    ASSERT_TRUE (document.replaceWithText ("#!/bin/sh\ntouch \"" + mark.getFullPathName() + "\"\n", false, false, "\n"));
    document.setExecutePermission (true);

    for (const auto& target : { document, folder })
    {
        SCOPED_TRACE (target.getFullPathName());
        // Deleting the last record makes waitForRecord wait for this call's record, not the
        // previous target's.
        xdgOpen.record.deleteFile();

        ASSERT_TRUE (CA::XdgDesktopOpener().open (target));
        const auto lines = xdgOpen.waitForRecord();
        // Exactly "1" and the untouched full path means the path arrived as a single argument.
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], "1");
        EXPECT_EQ (lines[1], target.getFullPathName());
    }

    // No mark means the document was never executed. No "shell-ran" in the working folder or the
    // home means the $(touch shell-ran) in the name was never expanded.
    EXPECT_FALSE (mark.exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("shell-ran").exists());
    EXPECT_FALSE (home.root().getChildFile ("shell-ran").exists());
}

TEST (DesktopOpener, ReportsAMissingOpenerProgramAndAnEmptyPath)
{
    TemporaryHome home;
    // Neither a program name that PATH cannot resolve nor an empty File may be reported as opened.
    EXPECT_FALSE (CA::XdgDesktopOpener ("lutora-no-such-opener").open (home.root()));
    EXPECT_FALSE (CA::XdgDesktopOpener().open (juce::File()));
}

namespace
{
    // An "xdg-open" of our own that writes its argument count, its arguments and its process ID,
    // then becomes "sleep": what it still holds open then is what it inherited.
    struct LingeringXdgOpen : RecordingXdgOpen
    {
        // Keeps the base's bin folder and PATH but overwrites its script. The shell prints $$ and
        // then execs sleep, so that process ID ends up on sleep, whose descriptors are exactly
        // what the opener handed down.
        explicit LingeringXdgOpen (const juce::File& folder) : RecordingXdgOpen (folder)
        {
            const auto script = bin.getChildFile ("xdg-open");
            const auto part = record.getFullPathName() + ".part";
            script.replaceWithText ("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo \"$$\"; } > \""
                                    + part + "\"\nmv \"" + part + "\" \"" + record.getFullPathName() + "\"\nexec sleep 5\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
        }
    };

    // "<descriptor> <target>" for each descriptor a process holds, in numeric order.
    juce::StringArray descriptorsOf (const juce::String& pid)
    {
        juce::StringArray entries;
        // Each entry of /proc/<pid>/fd is a link named by its descriptor number. Sorting by
        // integer value puts "10" after "2", which directory order or string order would not.
        auto links = juce::File ("/proc/" + pid + "/fd").findChildFiles (juce::File::findFilesAndDirectories, false, "*");
        std::sort (links.begin(), links.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().getIntValue() < b.getFileName().getIntValue(); });

        for (const auto& link : links)
            entries.add (link.getFileName() + " " + link.getLinkedTarget().getFullPathName());

        return entries;
    }
}

TEST (DesktopOpener, TheOpenerSeesItsOneArgumentAndNoneOfTheHostsDescriptors)
{
    TemporaryHome home;
    const LingeringXdgOpen xdgOpen (home.root());

    // The host has a file and a pipe open, inheritable, as many hosts do.
    const auto hostFile = home.root().getChildFile ("host-session.dat");
    ASSERT_TRUE (hostFile.replaceWithText ("session"));
    // Opened without O_CLOEXEC, like the pipe below, so both pass across an exec unless the opener
    // closes them itself.
    const auto fileDescriptor = ::open (hostFile.getFullPathName().toRawUTF8(), O_RDONLY);
    int pipeDescriptors[2] {};
    ASSERT_GE (fileDescriptor, 0);
    ASSERT_EQ (::pipe (pipeDescriptors), 0);

    const auto folder = home.documents().getChildFile ("Presets folder");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (CA::XdgDesktopOpener().open (folder));
    const auto lines = xdgOpen.waitForRecord();
    // Three lines: the argument count, the path and the process ID.
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());

    // Once it has become "sleep": only the three standard descriptors, each on /dev/null.
    const auto pid = lines[2];
    // Polls /proc/<pid>/comm for up to 2 seconds, until the shell has become sleep. Before that,
    // the shell's own descriptors would show as well.
    for (int i = 0; i < 200 && juce::File ("/proc/" + pid + "/comm").loadFileAsString().trim() != "sleep"; ++i)
        juce::Thread::sleep (10);

    // Neither the host file nor either end of the pipe may appear. The failure message lists what
    // the process really held.
    EXPECT_EQ (descriptorsOf (pid), juce::StringArray ({ "0 /dev/null", "1 /dev/null", "2 /dev/null" }))
        << descriptorsOf (pid).joinIntoString ("; ");

    ::kill (pid.getIntValue(), SIGTERM);
    ::close (fileDescriptor);
    ::close (pipeDescriptors[0]);
    ::close (pipeDescriptors[1]);
}

TEST (DesktopOpener, AnEmptyOrRelativePathEntryNeverRunsAProgramFromTheWorkingFolder)
{
    TemporaryHome home;
    const auto mark = home.root().getChildFile ("ran-from-working-folder");
    const auto planted = "#!/bin/sh\ntouch \"" + mark.getFullPathName() + "\"\n";

    // Plants an xdg-open that leaves a mark both in the home root and in home/bin-here, which is
    // where an empty or relative PATH entry resolves once the working folder is the home.
    for (const auto& relative : { home.root().getChildFile ("xdg-open"), home.root().getChildFile ("bin-here/xdg-open") })
    {
        relative.getParentDirectory().createDirectory();
        ASSERT_TRUE (relative.replaceWithText (planted, false, false, "\n"));
        relative.setExecutePermission (true);
    }

    const auto* path = std::getenv ("PATH");
    const juce::String previousPath (path != nullptr ? path : "");
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    home.root().setAsCurrentWorkingDirectory();

    // Each value has no absolute entry: "" is empty, ":" is two empty entries, "::bin-here" adds a
    // relative one, "bin-here:." adds ".", and "./bin-here" is relative. So every open has to fail
    // rather than reach a planted script.
    for (const auto* entries : { "", ":", "::bin-here", "bin-here:.", "./bin-here" })
    {
        SCOPED_TRACE (entries);
        ::setenv ("PATH", entries, 1);
        EXPECT_FALSE (CA::XdgDesktopOpener().open (home.documents()));
    }

    ::setenv ("PATH", previousPath.toRawUTF8(), 1);
    previousFolder.setAsCurrentWorkingDirectory();
    // Gives any wrongly started script time to create the mark before the check.
    juce::Thread::sleep (300);
    EXPECT_FALSE (mark.exists());
}
