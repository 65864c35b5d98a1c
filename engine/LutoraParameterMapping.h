#pragma once

#include <juce_core/juce_core.h>

#include <array>

class LutoraAudioProcessor;
class LutoraStageTargets;

// Turns a parameter change into the targets of the stage it drives. Every branch re-reads the
// parameters its stage depends on, so the order in which changes arrive never matters.
// Runs on whichever thread changed the parameter; it only stores targets.
class LutoraParameterMapping
{
public:
    LutoraParameterMapping (LutoraAudioProcessor& source, LutoraStageTargets& targets) noexcept
        : processor (source), chain (targets) {}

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

    LutoraAudioProcessor& processor;
    LutoraStageTargets& chain;
};
