#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace CA
{
class PedalLock;

// The dead man's pedal of this process, beside the pedal file the host names, which every host
// process on the settings folder shares. A process notes what it scans only in a pedal of its
// own, named after the shared one and the process's stamp (ProcessStamp), and holds its lock
// (PedalLock) while it runs: so a process inside a slow plug-in is never taken for one that
// crashed there, in whichever PID namespace it runs, and no other process erases its entry. Once
// a process has ended, what its pedal still names crashed it: the next set-up takes those
// entries over into its own pedal, and the entries older versions left in the shared file too,
// and removes the files it took them from. Only plain files are read, and only so much of them.
class ProcessPedal
{
public:
    explicit ProcessPedal (const juce::File& sharedPedal);

    // What this process's scans use as their dead man's pedal.
    const juce::File& getFile() const noexcept      { return own; }

    // Before a scan reads the pedal, between steps: takes over the entries of ended processes.
    // Two processes never take over the same pedal, as they do it under a lock on the folder.
    void takeOverEndedProcesses() const;

private:
    // The pedals of ended processes, each with its lock held until its files are gone.
    std::vector<std::unique_ptr<PedalLock>> pedalsOfEndedProcesses() const;

    const juce::File shared, own;
};
}
