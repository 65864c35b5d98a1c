#include "hosting/ProcessPedal.h"

#include "hosting/PedalLock.h"
#include "hosting/ProcessStamp.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace CA
{
namespace
{
    // The holder only moves a few short files, so a longer wait means a folder that does not
    // answer; the message thread does not wait for it.
    constexpr int lockWaitMilliseconds = 500;

    // A crash leaves one line naming a plug-in file: what is far beyond that is no pedal a crash
    // left, and is read no further, as the take-over runs on the message thread. The framework
    // reads every entry kept on each step of the scan.
    constexpr juce::int64 bytesReadPerPedal = 1 << 20;
    constexpr juce::int64 bytesReadPerTakeOver = 4 << 20;
    constexpr int entriesKept = 4096;
    constexpr int longestEntry = 4096;   // characters of a path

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

    // The entries of a pedal, decoded as the framework's directory scanner reads it, from at
    // most `budget` bytes, which it lessens by what it read. False for anything but a plain
    // file: a link is not followed, nor a FIFO waited on.
    bool readEntries (const juce::File& pedal, juce::int64& budget, juce::StringArray& entries)
    {
        const auto fd = ::open (pedal.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat status {};

        if (::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode))
        {
            ::close (fd);
            return false;
        }

        juce::MemoryBlock data ((size_t) juce::jlimit ((juce::int64) 0, juce::jmin (budget, bytesReadPerPedal), (juce::int64) status.st_size));
        size_t filled = 0;

        while (filled < data.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);

            if (n > 0)
                filled += (size_t) n;
            else if (n == 0 || errno != EINTR)
                break;
        }

        ::close (fd);
        budget -= (juce::int64) filled;
        entries.addLines (juce::String::createStringFromData (data.getData(), (int) filled));
        return true;
    }

    // The entries of the pedals read, each once, in the order first met, up to the bound.
    class Entries
    {
    public:
        bool isFull() const noexcept    { return list.size() >= entriesKept; }

        void add (const juce::StringArray& lines)
        {
            for (const auto& line : lines)
                if (! isFull() && line.isNotEmpty() && line.length() <= longestEntry && seen.insert (line).second)
                    list.add (line);
        }

        const juce::StringArray& all() const noexcept   { return list; }

    private:
        juce::StringArray list;
        std::unordered_set<juce::String> seen;
    };

    // A process's own pedal is named by its stamp; should a process in another PID namespace
    // have the same stamp, a number told apart from it: "<stamp>-<n>".
    bool isProcessPedalSuffix (const juce::String& suffix)
    {
        if (ProcessStamp::isWellFormed (suffix))
            return true;

        const auto number = suffix.fromLastOccurrenceOf ("-", false, false);
        return number.isNotEmpty() && number.containsOnly ("0123456789")
            && ProcessStamp::isWellFormed (suffix.upToLastOccurrenceOf ("-", false, false));
    }

    bool isMissingOrPlainFile (const juce::File& file)
    {
        struct stat status {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &status) != 0 ? errno == ENOENT : S_ISREG (status.st_mode);
    }

    juce::File ownPedalBeside (const juce::File& shared)
    {
        const auto stamp = ProcessStamp::ofThisProcess();

        // Without a stamp, or a pedal, as the framework does alone: one file for every process.
        if (shared == juce::File() || stamp.isEmpty())
            return shared;

        // Locked before it is first written, for as long as this process runs.
        for (int n = 0; n < 16; ++n)
        {
            const auto pedal = shared.getSiblingFile (shared.getFileName() + "." + stamp + (n == 0 ? juce::String() : "-" + juce::String (n)));

            if (isMissingOrPlainFile (pedal) && PedalLock::holdForLife (pedal))
                return pedal;
        }

        // A folder that takes no lock file: the stamp alone tells other processes whether it runs.
        return shared.getSiblingFile (shared.getFileName() + "." + stamp);
    }
}

ProcessPedal::ProcessPedal (const juce::File& sharedPedal)
    : shared (sharedPedal), own (ownPedalBeside (sharedPedal))
{
}

std::vector<std::unique_ptr<PedalLock>> ProcessPedal::pedalsOfEndedProcesses() const
{
    std::vector<std::unique_ptr<PedalLock>> locks;
    const auto prefix = shared.getFileName() + ".";

    for (const auto& entry : juce::RangedDirectoryIterator (shared.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();

        if (! name.startsWith (prefix) || file == own || ! isProcessPedalSuffix (name.substring (prefix.length())))
            continue;

        // An older version's pedal has no lock: then its stamp tells, in this PID namespace.
        auto lock = std::make_unique<PedalLock> (file);

        if (lock->owner() == PedalLock::Owner::ended
            || (lock->owner() == PedalLock::Owner::none && ! PedalLock::fileOf (file).exists()
                && ! ProcessStamp::isRunning (name.substring (prefix.length()))))
        {
            locks.push_back (std::move (lock));
        }
    }

    return locks;
}

void ProcessPedal::takeOverEndedProcesses() const
{
    if (own == shared)
        return;

    // Past the bound, the process holding the lock takes the entries over in our place.
    const FolderLock lock (shared.getParentDirectory());

    if (! lock.isLocked())
        return;

    const auto locks = pedalsOfEndedProcesses();
    juce::Array<juce::File> sources { shared };

    for (const auto& ended : locks)
        sources.add (ended->getPedal());

    auto budget = bytesReadPerTakeOver;
    Entries entries;
    juce::StringArray lines;
    readEntries (own, budget, lines);
    entries.add (lines);
    const auto before = entries.all().size();
    juce::Array<juce::File> read;

    for (const auto& source : sources)
    {
        if (budget <= 0 || entries.isFull())
            break;

        lines.clearQuick();

        if (readEntries (source, budget, lines))
        {
            entries.add (lines);
            read.add (source);
        }
    }

    // Were they not written, they stay where they are for a later set-up.
    if (entries.all().size() != before && ! own.replaceWithText (entries.all().joinIntoString ("\n"), true, true))
        return;

    for (const auto& source : read)
        source.deleteFile();

    for (auto& ended : locks)
        if (read.contains (ended->getPedal()))
            ended->remove();
}
}
