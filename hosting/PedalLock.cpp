#include "hosting/PedalLock.h"

#include "platform/FileReplacement.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CA
{
namespace
{
    // Not through a link; a FIFO named so does not keep the opener waiting.
    int openLockFile (const juce::File& file, int create)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | create, 0644);
        struct stat status {};

        if (fd >= 0 && (::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode)))
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    bool lockWithoutWaiting (int fd)
    {
        return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    }
}

PedalLock::PedalLock (const juce::File& pedalToProbe)
    : pedal (pedalToProbe), file (fileOf (pedal)), fd (openLockFile (file, 0))
{
    if (fd >= 0)
        answer = lockWithoutWaiting (fd) ? Owner::ended : Owner::running;
}

PedalLock::~PedalLock()
{
    if (fd >= 0)
        ::close (fd);
}

void PedalLock::remove()
{
    if (answer == Owner::ended && FileReplacement::namesOpenFile (file.getFullPathName().toStdString(), fd))
        ::unlink (file.getFullPathName().toRawUTF8());
}

bool PedalLock::holdForLife (const juce::File& pedal)
{
    static std::mutex heldLock;
    static std::map<juce::String, int> held;   // never closed: the system drops them as the process ends

    const std::lock_guard<std::mutex> guard (heldLock);
    const auto lockFile = fileOf (pedal);

    if (held.count (lockFile.getFullPathName()) != 0)
        return true;

    // A process that found the owner of this name ended may remove the file between our open and
    // our lock: then the lock is on a file nobody else finds, and a new one is made.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto fd = openLockFile (lockFile, O_CREAT);

        if (fd < 0)
            return false;

        if (! lockWithoutWaiting (fd))
        {
            ::close (fd);
            return false;
        }

        if (FileReplacement::namesOpenFile (lockFile.getFullPathName().toStdString(), fd))
        {
            held[lockFile.getFullPathName()] = fd;
            return true;
        }

        ::close (fd);
    }

    return false;
}

juce::File PedalLock::fileOf (const juce::File& pedal)
{
    return pedal.getSiblingFile (pedal.getFileName() + ".lock");
}
}
