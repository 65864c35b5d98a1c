#include "hosting/ProcessPedal.h"

#include "hosting/ProcessStamp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace CA
{
namespace
{
    // The holder only moves a few short files, so a longer wait means a folder that does not
    // answer; the message thread does not wait for it.
    constexpr int lockWaitMilliseconds = 500;

    // An exclusive lock on a folder among the processes that share it, released as it goes.
    class FolderLock
    {
    public:
        explicit FolderLock (const juce::File& folder)
            : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            for (int waited = 0; fd >= 0; ++waited)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                {
                    locked = true;
                    return;
                }

                if (errno != EWOULDBLOCK || waited >= lockWaitMilliseconds)
                    return;

                juce::Thread::sleep (1);
            }
        }

        ~FolderLock()
        {
            if (fd >= 0)
                ::close (fd);
        }

        bool isLocked() const noexcept      { return locked; }

    private:
        const int fd;
        bool locked = false;

        JUCE_DECLARE_NON_COPYABLE (FolderLock)
    };

    // As the framework's directory scanner reads a pedal.
    juce::StringArray entriesOf (const juce::File& pedal)
    {
        juce::StringArray lines;
        pedal.readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File ownPedalBeside (const juce::File& shared)
    {
        const auto stamp = ProcessStamp::ofThisProcess();

        // Without a stamp, or a pedal, as the framework does alone: one file for every process.
        if (shared == juce::File() || stamp.isEmpty())
            return shared;

        return shared.getSiblingFile (shared.getFileName() + "." + stamp);
    }
}

ProcessPedal::ProcessPedal (const juce::File& sharedPedal)
    : shared (sharedPedal), own (ownPedalBeside (sharedPedal))
{
}

juce::Array<juce::File> ProcessPedal::pedalsOfEndedProcesses() const
{
    juce::Array<juce::File> ended;
    const auto prefix = shared.getFileName() + ".";

    for (const auto& entry : juce::RangedDirectoryIterator (shared.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();

        if (! name.startsWith (prefix))
            continue;

        const auto stamp = name.substring (prefix.length());

        if (ProcessStamp::isWellFormed (stamp) && ! ProcessStamp::isRunning (stamp))
            ended.add (entry.getFile());
    }

    return ended;
}

void ProcessPedal::takeOverEndedProcesses() const
{
    if (own == shared)
        return;

    // Past the bound, the process holding the lock takes the entries over in our place.
    const FolderLock lock (shared.getParentDirectory());

    if (! lock.isLocked())
        return;

    auto sources = pedalsOfEndedProcesses();

    if (shared.existsAsFile())
        sources.insert (0, shared);

    auto entries = entriesOf (own);
    const auto before = entries.size();

    for (const auto& source : sources)
        for (const auto& entry : entriesOf (source))
            entries.addIfNotAlreadyThere (entry);

    // Were they not written, they stay where they are for a later set-up.
    if (entries.size() != before && ! own.replaceWithText (entries.joinIntoString ("\n"), true, true))
        return;

    for (const auto& source : sources)
        source.deleteFile();
}
}
