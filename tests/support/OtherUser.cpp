/*
 * Runs a task as another user by forking. The child sets groups and ids, runs the task and writes
 * its text into a pipe, while the parent reads the pipe to its end and then reaps the child. Any
 * failure along the way comes back as text rather than an exception. whyUnavailable caches a
 * one-time probe of whether the switch works at all.
 */
#include "support/OtherUser.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    void writeAll (int descriptor, const std::string& text)
    {
        for (size_t done = 0; done < text.size();)
        {
            const auto written = ::write (descriptor, text.data() + done, text.size() - done);

            if (written < 0 && errno == EINTR)
                continue;

            // A write error or a zero-byte write stops the writing; the reader then gets whatever
            // arrived so far.
            if (written <= 0)
                return;

            done += (size_t) written;
        }
    }

    std::string readAll (int descriptor)
    {
        std::string text;
        char chunk[4096];

        for (;;)
        {
            const auto count = ::read (descriptor, chunk, sizeof (chunk));

            if (count < 0 && errno == EINTR)
                continue;

            if (count <= 0)
                return text;

            text.append (chunk, (size_t) count);
        }
    }
}

OtherUser::OtherUser (uid_t userId_, gid_t groupId_, std::vector<gid_t> otherGroups)
    : userId (userId_), groupId (groupId_), groups (std::move (otherGroups))
{
}

juce::String OtherUser::whyUnavailable()
{
    // The probe forks once per process; later calls return the cached reason.
    static const juce::String reason = []() -> juce::String
    {
        if (::geteuid() != 0)
            return "the tests run as user " + juce::String ((int) ::geteuid()) + ", not as root, so they cannot act as another user";

        const auto probe = OtherUser (48199, 48199, { 48198 }).run ([] { return juce::String ("switched"); });
        return probe == "switched" ? juce::String() : "the system does not let root act as another user here: " + probe;
    }();

    return reason;
}

juce::String OtherUser::run (const std::function<juce::String()>& task) const
{
    int channel[2];

    if (::pipe (channel) != 0)
        return "no pipe: " + juce::String (std::strerror (errno));

    const auto child = ::fork();

    if (child < 0)
    {
        ::close (channel[0]);
        ::close (channel[1]);
        return "no child process: " + juce::String (std::strerror (errno));
    }

    if (child == 0)
    {
        ::close (channel[0]);

        // The supplementary groups first: only root may set them, and the other two end that.
        if (::setgroups (groups.size(), groups.data()) != 0 || ::setgid (groupId) != 0 || ::setuid (userId) != 0)
        {
            writeAll (channel[1], std::string ("cannot become user ") + std::to_string (userId) + ": " + std::strerror (errno));
            ::_exit (2);
        }

        std::string text;

        try
        {
            // Catching here keeps an exception from unwinding out of the child into the test
            // program's own code.
            text = task().toStdString();
        }
        catch (...)
        {
            text = "the task threw";
        }

        writeAll (channel[1], text);

        // No destructors or exit handlers of the test program run twice.
        ::_exit (0);
    }

    ::close (channel[1]);
    // The parent closed its write end first, so this read ends once the child exits and its end
    // closes.
    const auto text = readAll (channel[0]);
    ::close (channel[0]);

    int status = 0;

    while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}

    // A child that exited with a code, including 2 after a failed switch, returns its text as is.
    if (WIFSIGNALED (status))
        return "the child process ended by signal " + juce::String (WTERMSIG (status)) + " after: " + juce::String (text);

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
