#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A buffered stream into a file that is already open, by its descriptor: the file that was
// created is the file that is written, whatever happens to its name meanwhile. The descriptor
// stays its owner's, and so does the flag that a failed write, seek or flush raises (the
// stream's user, such as an audio file writer, may never ask).
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    DescriptorOutputStream (int descriptor, bool& failed);
    ~DescriptorOutputStream() override;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

private:
    bool writeAll (const char* bytes, size_t numBytes);
    bool writeBuffered();

    int descriptor;
    bool& failed;
    std::vector<char> buffer;

    JUCE_DECLARE_NON_COPYABLE (DescriptorOutputStream)
};
