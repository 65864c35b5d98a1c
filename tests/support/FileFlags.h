#pragma once

#include <juce_core/juce_core.h>

// Sets inode flags such as immutable or append-only (what `chattr +i` and `+a` set) on a file for
// the life of this object, and takes them off again, so that the test's folder can be removed.
// Only root may set them, and only on a file system that keeps them.
class ScopedFileFlags
{
public:
    ScopedFileFlags (const juce::File& file, int flags);
    ~ScopedFileFlags();

    // Why the flags could not be set, or empty when they are on the file.
    juce::String whyNotSet() const      { return failure; }

    ScopedFileFlags (const ScopedFileFlags&) = delete;
    ScopedFileFlags& operator= (const ScopedFileFlags&) = delete;

private:
    juce::File file;
    int previous = 0;
    bool applied = false;
    juce::String failure;
};
