/*
 * Adds inode flags to a file for this object's lifetime. The constructor reads the file's current
 * flags, ORs in the wanted ones and writes them back, and the destructor writes the saved flags
 * back. Each ioctl goes through a short-lived descriptor, and a failure at either step leaves
 * nothing to undo and keeps a readable reason.
 */
#include "support/FileFlags.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    // The flags are read and set through a descriptor of the file itself, as chattr does.
    int flagsCall (const juce::File& file, unsigned long request, int& flags)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (descriptor < 0)
            return errno;

        // errno is read before close, which could overwrite it.
        const auto error = ::ioctl (descriptor, request, &flags) == 0 ? 0 : errno;
        ::close (descriptor);
        return error;
    }
}

ScopedFileFlags::ScopedFileFlags (const juce::File& file_, int flags) : file (file_)
{
    auto error = flagsCall (file, FS_IOC_GETFLAGS, previous);

    if (error == 0)
    {
        auto wanted = previous | flags;
        error = flagsCall (file, FS_IOC_SETFLAGS, wanted);
    }

    applied = error == 0;

    if (! applied)
        failure = "the file system or the system does not let this test set the file's flags ("
                  + juce::String (std::strerror (error)) + ")";
}

ScopedFileFlags::~ScopedFileFlags()
{
    if (applied)
        (void) flagsCall (file, FS_IOC_SETFLAGS, previous);
}
