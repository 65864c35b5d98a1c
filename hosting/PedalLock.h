#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// The lock that tells whether the process a pedal belongs to still runs: an exclusive lock on a
// file beside the pedal (the pedal itself is replaced by a rename on each write), which the
// process takes before it first writes the pedal and keeps for its whole life, and which the
// system drops when it ends, however it ends. Unlike a process id, it means the same in every
// PID namespace that shares the folder.
class PedalLock
{
public:
    enum class Owner { none, running, ended };

    // Tries, without waiting, to take the lock of another process's pedal.
    explicit PedalLock (const juce::File& pedal);
    ~PedalLock();

    // None when the pedal has no lock file (an older version's, or the shared one), or one that
    // is no plain file.
    Owner owner() const noexcept        { return answer; }

    // Once the owner has ended: removes its lock file, while it is still held, so that a process
    // that opened it since takes a new one.
    void remove();

    // Takes the lock of a pedal of this process's own for the rest of its life; true also when
    // it holds it already, false when another running process does.
    static bool holdForLife (const juce::File& pedal);

    static juce::File fileOf (const juce::File& pedal);

    const juce::File& getPedal() const noexcept     { return pedal; }

private:
    const juce::File pedal, file;
    int fd = -1;
    Owner answer = Owner::none;

    JUCE_DECLARE_NON_COPYABLE (PedalLock)
};
}
