#pragma once

namespace CA
{
class PluginProcessor;

// The processor a control reports to when it takes part in MIDI learn.
struct MidiLearnImp
{
    virtual ~MidiLearnImp() = default;

    PluginProcessor* learnProcessor = nullptr;
};
}
