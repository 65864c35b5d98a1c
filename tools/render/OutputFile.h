#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The file a run writes, written so that a run that fails leaves every file as it was: the
// content goes to a temporary file beside the output, created under a name that no file has,
// and takes the output's place only once it is complete. Missing folders are made for it.
// Until then, and whenever it is given up, the temporary file and the folders made are removed.
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    // Makes the missing folders and the temporary file. Returns an error message, or empty.
    juce::String create();

    // A stream into the temporary file, once created; it may not outlive this object.
    std::unique_ptr<juce::OutputStream> createStream();

    // Puts the content written in the output's place, if it is complete. Returns an error
    // message, or empty; after a failure everything made is removed.
    juce::String replaceTarget (bool contentComplete);

private:
    void removeWhatWasMade();

    juce::File target, temporary;
    juce::Array<juce::File> madeFolders;   // outermost first
    int descriptor = -1;
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};
