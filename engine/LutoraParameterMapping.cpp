/*
 * Turns one changed parameter ID into calls on the stage targets. apply picks a branch by ID; IDs
 * that share a stage share a branch or helper, which reads every parameter that stage uses.
 * Filters are designed as lattice coefficients at the chain's sample rate, with Q taken from
 * five-point tables for some bands, and tempo-synced modulation and delay times come from the
 * tempo tables at the host tempo.
 */
#include "engine/LutoraParameterMapping.h"

#include "engine/LutoraStageTargets.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/TempoTables.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/FilterDesigns.h"

namespace
{
    // Designed in double: in float a low cut near 10 Hz at 176.4 or 192 kHz rounds a reflection
    // coefficient to -1 and the band stops blocking DC.
    using Lattice = CA::CoeffLattice<double>;
    // 1/√2, about 0.707, the Butterworth Q for the second-order cuts.
    const double q0 = std::sqrt (2.0) / 2.0;

    float clamp01 (float v) noexcept        { return v < 0.0f ? 0.0f : juce::jmin (1.0f, v); }
    float gain (float dB) noexcept          { return CA::decibelsToGain (dB); }
}

// The value is clamped to 0..1 and spread over four spans; e.g. v = 0.6 gives p = 2.4, so t[2] +
// 0.4·(t[3] − t[2]). At v = 1, i is 4 and the jmin keeps the upper index at 4, giving t[4].
float LutoraParameterMapping::table5 (const std::array<float, 5>& t, float v) noexcept
{
    const auto p = 4.0f * clamp01 (v);
    const auto i = (int) p;
    return t[(size_t) i] + (t[(size_t) juce::jmin (4, i + 1)] - t[(size_t) i]) * (p - (float) i);
}

bool LutoraParameterMapping::apply (const juce::String& id)
{
    auto& p = processor;
    const auto sr = chain.getSampleRate();
    const auto setLattice = [this] (LutoraStageTargets::LatticeFilter f, const CA::FilterValues<double>& c) { chain.setLatticeCoefficients (f, c); };

    // Branches test exact IDs in turn; an ID in a group, such as any of the six modulation IDs,
    // runs the helper that re-reads the whole group.
    if (id == "Comp")
        applyCompressor();
    else if (id == "Grit")
        chain.setGritAmount (clamp01 (p.getParameterNormalised ("Grit")));
    else if (id == "ModPower" || id == "ModSync" || id == "ModRateNote" || id == "ModRate" || id == "ModDepth" || id == "ModMode")
        applyModulation();
    else if (id == "InLevel")
        chain.setInputLevelDecibels (p.getParameterFloat ("InLevel"));
    else if (id == "OutLevel")
        chain.setOutputLevelDecibels (p.getParameterFloat ("OutLevel"));
    else if (id == "InputMode" || id == "GtType" || id == "MicType" || id == "MicPos" || id == "MicDist")
        applyMicSelection();
    else if (id == "DILowCut")
        setLattice (LutoraStageTargets::diLowCut, Lattice::designHighPass2 (sr, p.getParameterFloat ("DILowCut"), q0, 1.0f));
    else if (id == "DIHighCut")
        setLattice (LutoraStageTargets::diHighCut, Lattice::designLowPass2 (sr, p.getParameterFloat ("DIHighCut"), q0, 1.0f));
    else if (id == "DILow")
        setLattice (LutoraStageTargets::diLow, Lattice::designBell (sr, 59.0f,
                                                                 table5 ({ 0.64f, 0.37f, 0.37f, 0.37f, 0.64f }, p.getParameterNormalised ("DILow")),
                                                                 gain (p.getParameterFloat ("DILow"))));
    else if (id == "DIMid" || id == "DIMidFreq")
        applyDiMid();
    else if (id == "DITreble")
        setLattice (LutoraStageTargets::diTreble, Lattice::designBell (sr, 3255.0f,
                                                                    table5 ({ 1.4f, 0.71f, 0.55f, 0.55f, 1.56f }, p.getParameterNormalised ("DITreble")),
                                                                    gain (p.getParameterFloat ("DITreble"))));
    else if (id == "DINotch" || id == "DINotchQ" || id == "DINotchFreq")
        applyNotch();
    else if (id == "DIPresence")
        setLattice (LutoraStageTargets::diPresence, Lattice::designHighShelf2 (sr, 9257.0f,
                                                                            table5 ({ 0.43f, 0.24f, 0.26f, 0.3f, 0.5f }, p.getParameterNormalised ("DIPresence")),
                                                                            gain (p.getParameterFloat ("DIPresence")), 0.0f));
    else if (id == "DelayTime" || id == "DelaySync" || id == "DelayNote")
        applyDelayTime();
    else if (id == "DelayFeedback")
    {
        // Feedback is set only once the delay has a sample rate above zero; a change before that
        // is not applied.
        if (chain.getDelaySampleRate() > 0.0)
            chain.setDelayFeedback (p.getParameterNormalised ("DelayFeedback"));
    }
    else if (id == "DelayPower" || id == "DelayMix")
        chain.setDelayMix (p.getParameterBool ("DelayPower") ? clamp01 (p.getParameterNormalised ("DelayMix")) : 0.0f);
    else if (id == "DelayFilter")
    {
        // 200..15000 Hz with skew 0.3, reached as the knob turns down.
        const juce::NormalisableRange<float> range (200.0f, 15000.0f, 1.0f, 0.3f);
        // Inverted: a knob at 0 asks for 1.0 and 15000 Hz, a knob at 100% asks for 0 and 200 Hz;
        // the 0.3 skew gives the low end more travel.
        const auto frequency = range.convertFrom0to1 (1.0f - p.getParameterNormalised ("DelayFilter"));
        setLattice (LutoraStageTargets::delayFilter, Lattice::designLowPass2 (sr, frequency, q0, 1.0f));
    }
    else if (id == "ReverbDecay")
        chain.setReverbRoomSize (p.getParameterNormalised ("ReverbDecay"));
    else if (id == "ReverbLowCut")
        setLattice (LutoraStageTargets::reverbLowCut, Lattice::designHighPass2 (sr, p.getParameterFloat ("ReverbLowCut"), q0, std::pow (10.0f, -0.4f)));
    else if (id == "ReverbHighCut")
        setLattice (LutoraStageTargets::reverbHighCut, Lattice::designLowPass2 (sr, p.getParameterFloat ("ReverbHighCut"), q0, 1.0f));
    else if (id == "ReverbPower" || id == "ReverbMix")
        chain.setReverbMix (p.getParameterBool ("ReverbPower") ? clamp01 (p.getParameterNormalised ("ReverbMix")) : 0.0f);
    else if (id == "Blend")
        chain.setBlend (clamp01 (p.getParameterNormalised ("Blend")));
    else if (id == "Wide")
    {
        // E.g. n = 0.5 gives p = 2, 3.86 dB and a gain of about 1.56; n = 0 gives 0 dB, a gain of
        // 1.
        const auto n = p.getParameterNormalised ("Wide");
        chain.setWidth (n, gain (table5 ({ 0.0f, 0.75f, 3.86f, 6.84f, 9.34f }, n)));
    }
    else if (id == "pan")
        chain.setPan (juce::jlimit (-1.0f, 1.0f, p.getParameterFloat ("pan")));
    else
        return false;

    return true;
}

void LutoraParameterMapping::applyCompressor()
{
    // Switched on above 1% only; the second argument falls by 40 dB over the travel and the third
    // comes from a table. At the 30% default, n = 0.3 gives −12 dB and, from p = 1.2, 2 + 0.2·2 =
    // 2.4 dB.
    const auto n = processor.getParameterNormalised ("Comp");
    chain.setCompressor (n > 0.01f ? 1.0f : 0.0f,
                         gain (-40.0f * n),
                         gain (table5 ({ 0.0f, 2.0f, 4.0f, 12.0f, 20.0f }, n)));
}

void LutoraParameterMapping::applyModulation()
{
    auto& p = processor;
    // Synced, the rate is one over the note's period in seconds at the host tempo; otherwise it is
    // the ModRate knob in Hz.
    const auto rate = p.getParameterBool ("ModSync")
                        ? 1.0f / TempoTables::modulationPeriodForNote (p.getParameterChoiceIndex ("ModRateNote"), tempo)
                        : p.getParameterFloat ("ModRate");

    chain.setModulation (rate, p.getParameterBool ("ModPower"), p.getParameterChoiceIndex ("ModMode"),
                         p.getParameterNormalised ("ModDepth"));
}

void LutoraParameterMapping::applyMicSelection()
{
    auto& p = processor;
    // All five choices go into one selection, so a change to any of them sends the full set.
    LutoraStageTargets::MicSelection selection;
    selection.guitar = p.getParameterChoiceIndex ("GtType");
    selection.mic = p.getParameterChoiceIndex ("MicType");
    selection.position = p.getParameterNormalised ("MicPos");
    selection.distance = p.getParameterNormalised ("MicDist");
    selection.pickup = p.getParameterChoiceIndex ("InputMode");
    chain.setMicSelection (selection);
}

void LutoraParameterMapping::applyDiMid()
{
    auto& p = processor;
    const auto level = p.getParameterNormalised ("DIMid");
    const auto qa = table5 ({ 3.08f, 0.88f, 0.88f, 0.88f, 3.08f }, level);
    const auto qb = table5 ({ 0.89f, 0.6f, 0.6f, 0.6f, 0.89f }, level);
    // Q moves between two level-dependent tables as the frequency knob goes from 400 to 1600 Hz.
    // At 0 dB (level 0.5) qa is 0.88 and qb is 0.6; with the frequency at 1000 Hz (normalised
    // 0.5), q is 0.74.
    const auto q = qa + (qb - qa) * clamp01 (p.getParameterNormalised ("DIMidFreq"));
    chain.setLatticeCoefficients (LutoraStageTargets::diMid,
                                  Lattice::designBell (chain.getSampleRate(), p.getParameterFloat ("DIMidFreq"), q,
                                                      gain (p.getParameterFloat ("DIMid"))));
}

void LutoraParameterMapping::applyNotch()
{
    auto& p = processor;
    // The notch Q knob goes straight into the design, unlike the table-derived Qs of the other
    // bells.
    chain.setLatticeCoefficients (LutoraStageTargets::diNotch,
                                  Lattice::designBell (chain.getSampleRate(), p.getParameterFloat ("DINotchFreq"),
                                                      p.getParameterFloat ("DINotchQ"), gain (p.getParameterFloat ("DINotch"))));
}

void LutoraParameterMapping::applyDelayTime()
{
    auto& p = processor;
    // Milliseconds either way: the note time in seconds is scaled by 1000 so both sides match.
    const auto ms = p.getParameterBool ("DelaySync")
                      ? 1000.0f * TempoTables::delayTimeForNote (p.getParameterChoiceIndex ("DelayNote"), tempo)
                      : p.getParameterFloat ("DelayTime");

    const auto rate = chain.getDelaySampleRate();
    // Seconds times rate in double: in float the product rounds up to the next whole sample for
    // many times, and the delay comes out one sample long.
    const auto samples = (int) (static_cast<double> (ms / 1000.0f) * rate);
    // An unprepared delay (rate 0) or a negative count gives 0; anything longer is capped at the
    // delay's maximum.
    chain.setDelayTimeSamples (rate > 0.0 && samples >= 0 ? juce::jmin (samples, chain.getMaxDelaySamples()) : 0);
}
