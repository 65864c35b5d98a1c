/*
 * Collects small writes in a 64 KiB buffer and passes them to the descriptor with write(2), while
 * a write of that size or more goes straight through. Any failed write or seek raises the owner's
 * flag, and once it is raised nothing more is written. Seeking and destruction flush the buffer
 * first. The reported position includes the bytes still waiting in the buffer.
 */
#include "DescriptorOutputStream.h"

#include <cerrno>
#include <unistd.h>

namespace
{
    constexpr size_t bufferSize = 1 << 16;
}

DescriptorOutputStream::DescriptorOutputStream (int d, bool& failedFlag) : descriptor (d), failed (failedFlag)
{
    buffer.reserve (bufferSize);
}

DescriptorOutputStream::~DescriptorOutputStream()
{
    flush();
}

bool DescriptorOutputStream::writeAll (const char* bytes, size_t numBytes)
{
    while (! failed && numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);

        // An interrupted write is retried, and a return of 0 counts as failure, so the loop cannot
        // spin forever.
        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            failed = true;
        else
        {
            bytes += written;
            numBytes -= (size_t) written;
        }
    }

    return ! failed;
}

bool DescriptorOutputStream::writeBuffered()
{
    writeAll (buffer.data(), buffer.size());
    buffer.clear();
    return ! failed;
}

void DescriptorOutputStream::flush()
{
    writeBuffered();
}

bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    if (writeBuffered() && ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
        failed = true;

    return ! failed;
}

juce::int64 DescriptorOutputStream::getPosition()
{
    const auto position = ::lseek (descriptor, 0, SEEK_CUR);
    return position < 0 ? -1 : (juce::int64) position + (juce::int64) buffer.size();
}

bool DescriptorOutputStream::write (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    // The buffer is flushed first whenever the new bytes would overflow it, so data reaches the
    // descriptor in order even when a large write bypasses the buffer.
    if (buffer.size() + numBytes > bufferSize && ! writeBuffered())
        return false;

    if (numBytes >= bufferSize)
        return writeAll (bytes, numBytes);

    buffer.insert (buffer.end(), bytes, bytes + numBytes);
    return ! failed;
}
