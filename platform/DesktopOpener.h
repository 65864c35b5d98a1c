#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace CA
{
// Opens a document or a folder with the desktop's default application, as a double click in the
// file browser would. The product calls it through `current()`, which tests replace with a
// recording stand-in so that no application starts during a test run.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // True when the opener could be started; whether the application then shows the file is up
    // to the desktop.
    virtual bool open (const juce::File& fileOrFolder) = 0;

    static DesktopOpener& current();

    // Puts another opener in place for the lifetime of this object.
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (DesktopOpener& replacement);
        ~ScopedReplacement();

        ScopedReplacement (const ScopedReplacement&) = delete;
        ScopedReplacement& operator= (const ScopedReplacement&) = delete;

    private:
        DesktopOpener* previous;
    };
};

// The freedesktop opener: runs "xdg-open", found in an absolute folder of the PATH, as a separate
// process with the path as its only argument and no descriptors of the host beyond the three
// standard ones. No shell sees the path, and the file itself is never executed.
class XdgDesktopOpener : public DesktopOpener
{
public:
    explicit XdgDesktopOpener (juce::String programName = "xdg-open");

    bool open (const juce::File& fileOrFolder) override;

private:
    juce::File findProgram() const;

    juce::String program;
};
}
