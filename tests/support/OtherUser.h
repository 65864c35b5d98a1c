#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>
#include <vector>

// A user who is not root, for tests whose point is how the kernel judges someone else's access:
// the superuser may write anything, so such a test cannot run as the test program itself. A task
// runs in a child process of its own under these ids; they need no entry in /etc/passwd.
class OtherUser
{
public:
    OtherUser (uid_t userId, gid_t groupId, std::vector<gid_t> otherGroups = {});

    // Why this machine cannot run a task as another user (the tests do not run as root, or the
    // system refuses the switch), or empty when it can.
    static juce::String whyUnavailable();

    // Runs `task` as this user and returns the text it returned. A child that could not become
    // this user, or ended without returning, says so in the text instead.
    juce::String run (const std::function<juce::String()>& task) const;

    uid_t uid() const       { return userId; }
    gid_t gid() const       { return groupId; }

private:
    uid_t userId;
    gid_t groupId;
    std::vector<gid_t> groups;
};
