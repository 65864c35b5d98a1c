#pragma once

#include "platform/FileReplacement.h"

#include <juce_core/juce_core.h>

#include <memory>

// The file a run writes, written so that a run that fails leaves every file as it was: the
// content goes to a temporary file beside the output, created under a name that no file has,
// and takes the output's place only once it is complete. A link is followed, so the file it
// leads to is replaced and the link stays a link. An output that is a device, a FIFO or a pipe
// (/dev/null, /dev/stdout) is never replaced: the content is kept in memory, where a WAV
// writer can still go back to its header, and written into it once complete. Missing folders
// are made for it. Until then, and whenever it is given up, the temporary file and the folders
// made are removed.
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    // Makes the missing folders and the temporary file, or checks that a device, FIFO or pipe
    // may be written (without opening it: a reader would take that for the end). Returns an
    // error message, or empty.
    juce::String create();

    // A stream into the temporary file or the memory, once created; it may not outlive this
    // object.
    std::unique_ptr<juce::OutputStream> createStream();

    // Puts the content written in the output's place, if it is complete. Returns an error
    // message, or empty; after a failure everything made is removed.
    juce::String replaceTarget (bool contentComplete);

    // Whether the output is the file this process's standard output writes to.
    bool isStandardOutput() const;

private:
    void removeWhatWasMade();
    bool writeIntoSpecialFile();

    juce::File target;
    CA::FileReplacement replacement;
    juce::MemoryBlock content;   // for a device, a FIFO or a pipe
    juce::Array<juce::File> madeFolders;   // outermost first
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};
