#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace CA { class PluginProcessor; }
class LutoraStageTargets;

// Turns a parameter change into the targets of the stage it drives. Every branch re-reads the
// parameters its stage depends on, so the order in which changes arrive never matters.
// Runs on whichever thread changed the parameter; it only stores targets.
class LutoraParameterMapping
{
public:
    // Reads the parameters from the processor and the tempo-synced times at the host tempo in
    // hostBpm, which the processor keeps.
    LutoraParameterMapping (const CA::PluginProcessor& parameters, std::atomic<double>& hostBpm,
                            LutoraStageTargets& targets) noexcept
        : processor (parameters), tempo (hostBpm), chain (targets) {}

    // The same for the product processor, or one derived from it, with the host tempo it keeps.
    template <typename ProductProcessor>
    LutoraParameterMapping (ProductProcessor& source, LutoraStageTargets& targets) noexcept
        : LutoraParameterMapping (source, source.hostBpm, targets) {}

    // Returns false when the ID drives no stage.
    bool apply (const juce::String& parameterID);

    // Linear interpolation in a five-point table spread evenly over 0..1.
    static float table5 (const std::array<float, 5>& table, float v) noexcept;

private:
    void applyCompressor();
    void applyModulation();
    void applyMicSelection();
    void applyDiMid();
    void applyNotch();
    void applyDelayTime();

    const CA::PluginProcessor& processor;
    std::atomic<double>& tempo;
    LutoraStageTargets& chain;
};
