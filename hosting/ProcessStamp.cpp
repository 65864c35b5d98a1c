#include "hosting/ProcessStamp.h"

#include <fcntl.h>
#include <unistd.h>

namespace CA::ProcessStamp
{
namespace
{
    juce::String readStatusLine (pid_t process)
    {
        const auto path = "/proc/" + juce::String (process) + "/stat";
        const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return {};

        char buffer[1024];
        const auto length = ::read (fd, buffer, sizeof (buffer) - 1);
        ::close (fd);
        return juce::String::fromUTF8 (buffer, (int) juce::jmax ((ssize_t) 0, length));
    }
}

juce::String of (pid_t process)
{
    if (process <= 0)
        return {};

    // The command name in brackets may hold spaces and brackets of its own: the fields after it
    // are counted from the last closing bracket. The state is field 3, the start time field 22.
    const auto line = readStatusLine (process);
    const auto nameEnd = line.lastIndexOfChar (')');

    if (nameEnd < 0)
        return {};

    const auto fields = juce::StringArray::fromTokens (line.substring (nameEnd + 1).trim(), " ", {});
    constexpr int stateField = 0, startTimeField = 22 - 3;

    if (fields.size() <= startTimeField || fields[stateField] == "Z" || fields[stateField] == "X")
        return {};

    const auto& startTime = fields[startTimeField];

    if (startTime.isEmpty() || ! startTime.containsOnly ("0123456789"))
        return {};

    return juce::String (process) + "-" + startTime;
}

juce::String ofThisProcess()
{
    return of (::getpid());
}

bool isWellFormed (const juce::String& text)
{
    const auto id = text.upToFirstOccurrenceOf ("-", false, false);
    const auto startTime = text.fromFirstOccurrenceOf ("-", false, false);
    const auto digits = "0123456789";

    // An id beyond any the system hands out is no stamp of a process.
    return id.isNotEmpty() && id.length() <= 9 && id.containsOnly (digits)
        && startTime.isNotEmpty() && startTime.containsOnly (digits);
}

bool isRunning (const juce::String& stamp)
{
    return isWellFormed (stamp) && of ((pid_t) stamp.getIntValue()) == stamp;
}
}
