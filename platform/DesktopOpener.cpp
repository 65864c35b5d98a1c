#include "platform/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace CA
{
namespace
{
    std::atomic<DesktopOpener*> replacement { nullptr };

    // Waits for the opener off the caller's thread so that it leaves no zombie behind.
    void reapWhenFinished (pid_t pid)
    {
        std::thread ([pid]
        {
            int status = 0;
            while (waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
}

DesktopOpener& DesktopOpener::current()
{
    if (auto* replaced = replacement.load())
        return *replaced;

    static XdgDesktopOpener desktop;
    return desktop;
}

DesktopOpener::ScopedReplacement::ScopedReplacement (DesktopOpener& opener)
    : previous (replacement.exchange (&opener))
{
}

DesktopOpener::ScopedReplacement::~ScopedReplacement()
{
    replacement.store (previous);
}

//==============================================================================
XdgDesktopOpener::XdgDesktopOpener (juce::String programName)
    : program (std::move (programName))
{
}

juce::File XdgDesktopOpener::findProgram() const
{
    // A name with a slash is used as given; a bare name is looked up in the absolute folders of
    // PATH only, so that an empty or relative entry never runs a program from the working folder.
    if (program.containsChar ('/'))
        return juce::File::isAbsolutePath (program) ? juce::File (program) : juce::File();

    const auto* path = std::getenv ("PATH");

    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", {}))
    {
        if (! folder.startsWithChar ('/'))
            continue;

        const auto candidate = juce::File (folder).getChildFile (program);

        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

bool XdgDesktopOpener::open (const juce::File& fileOrFolder)
{
    const auto path = fileOrFolder.getFullPathName();
    const auto executable = findProgram();

    if (path.isEmpty() || executable == juce::File())
        return false;

    // The opener's own output would land in the host's terminal or log; it goes nowhere. It
    // inherits none of the host's other descriptors: open files, sockets, the framework's pipes.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

    // A path starting with "-" could be read as an option; an absolute path never does.
    const auto executablePath = executable.getFullPathName();
    juce::String programCopy (program), pathCopy (path);
    char* arguments[] = { const_cast<char*> (programCopy.toRawUTF8()), const_cast<char*> (pathCopy.toRawUTF8()), nullptr };

    pid_t pid = 0;
    const auto result = posix_spawn (&pid, executablePath.toRawUTF8(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);

    if (result != 0)
        return false;

    reapWhenFinished (pid);
    return true;
}
}
