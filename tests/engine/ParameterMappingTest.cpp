/*
 * Checks that LutoraParameterMapping turns each product parameter into exactly one setter call on
 * its stage targets, with the values its rules give. It rebuilds those rules in double here and
 * compares them with what a RecordingStageTargets fake records. Each table case sets parameters on
 * a real LutoraAudioProcessor, calls apply with one ID, asserts that the recorded call list holds
 * only the expected setter, and runs a check that reads the parameters back and recomputes the
 * target. Further tests cover the five-point table, whole-sample delay lengths, the wait for a
 * prepared delay, tempo-synced note times and the 120 BPM fallback. The last test follows a
 * play-head tempo change through a second mapping fed the same notifications.
 */
#include "EngineFixtures.h"
#include "RecordingStageTargets.h"

#include "engine/LutoraParameterMapping.h"
#include "engine/LutoraParameters.h"

#include <cmath>
#include <limits>
#include <set>

namespace
{
    using Lattice = CA::CoeffLattice<double>;
    using Targets = LutoraStageTargets;
    using EngineTest::TempoPlayHead;
    // 1/√2, about 0.7071: the Q used by every plain low-pass and high-pass cut below.
    const double q0 = std::sqrt (2.0) / 2.0;

    // The mapping's rules, written out again in double.
    double gainOf (double dB)       { return dB > -100.0 ? std::pow (10.0, dB / 20.0) : 0.0; }
    // Pins a value to the range [0, 1] before table5 scales it.
    double clamp01 (double v)       { return v < 0.0 ? 0.0 : std::min (1.0, v); }

    // Linear interpolation through five points a quarter apart on [0, 1]: p = 4v, i is its whole
    // part, and the upper index is capped at 4 so that v = 1 lands exactly on t[4]. For example, v
    // = 0.37 with {0, 2, 4, 12, 20} gives p = 1.48 and i = 1, so the result is 2 + (4 − 2)·0.48 =
    // 2.96.
    double table5 (const std::array<double, 5>& t, double v)
    {
        const auto p = 4.0 * clamp01 (v);
        const auto i = (int) p;
        return t[(size_t) i] + (t[(size_t) std::min (4, i + 1)] - t[(size_t) i]) * (p - i);
    }

    // The tolerance is relative, 1e-5 of the magnitude, when |expected| exceeds 1, and an absolute
    // 1e-5 below that, so values near zero are not held to an impossible relative bound.
    void expectClose (double actual, double expected, const char* what)
    {
        EXPECT_NEAR (actual, expected, 1e-5 * std::max (1.0, std::abs (expected))) << what;
    }

    // Throws rather than returning null, so an ID typo in a case stops the test with the ID in the
    // message.
    juce::RangedAudioParameter& parameterOf (LutoraAudioProcessor& processor, const char* id)
    {
        auto* p = processor.valueTreeState.getParameter (id);

        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);

        return *p;
    }

    // Sets the value through the host path, then checks that the stored normalised value converts
    // back to within 1e-3 of it, relative to the size of the value. A plain value the parameter's
    // range cannot hold fails here, before the mapping is judged.
    void setPlain (LutoraAudioProcessor& processor, const char* id, float plain)
    {
        auto& p = parameterOf (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), plain, 1e-3f * std::max (1.0f, std::abs (plain))) << id;
    }

    // Reads the parameter objects themselves, not the processor's typed getters.
    struct Readings
    {
        // The processor whose parameter objects are read; the check functions also use it for its
        // note-time lookups.
        LutoraAudioProcessor& processor;
        // The rate the fake reports, used to rebuild filter coefficients at the same rate the
        // mapping used.
        double sampleRate;

        // The normalised 0 to 1 value, which the rules use for tables and mixes.
        double norm (const char* id) const     { return parameterOf (processor, id).getValue(); }
        // The value in the parameter's own units, such as dB, Hz or ms.
        double plain (const char* id) const    { auto& p = parameterOf (processor, id); return p.convertFrom0to1 (p.getValue()); }
        // Rounded plain value, used for choice and index parameters.
        int index (const char* id) const       { return juce::roundToInt (plain (id)); }
        // Plain value of 0.5 or above, used for boolean parameters.
        bool on (const char* id) const         { return plain (id) >= 0.5; }
    };

    using Check = void (*) (const RecordingStageTargets&, const Readings&);

    // Compares the coefficients the fake recorded for filter f with those a CoeffLattice builder
    // computes from the same parameter values. The count is checked first, then each coefficient
    // within expectClose.
    void expectLattice (const RecordingStageTargets& r, Targets::LatticeFilter f, const Lattice::Ptr& expected)
    {
        const auto& got = r.lattice[(size_t) f];
        ASSERT_EQ (got.size(), (size_t) expected->coefficients.size());

        for (size_t i = 0; i < got.size(); ++i)
            expectClose (got[i], expected->coefficients[(int) i], "lattice value");
    }

    //==============================================================================
    void checkCompressor (const RecordingStageTargets& r, const Readings& p)
    {
        // Mix switches fully on above 1% of the range, the threshold falls from 0 dB to −40 dB
        // across the range, and make-up gain follows the table in dB. For n = 0.37 that gives a
        // threshold of gainOf(−14.8) and a make-up of gainOf(2.96).
        const auto n = p.norm ("Comp");
        EXPECT_EQ (r.compressor.mix, n > 0.01 ? 1.0f : 0.0f);
        expectClose (r.compressor.threshold, gainOf (-40.0 * n), "threshold");
        expectClose (r.compressor.makeup, gainOf (table5 ({ 0, 2, 4, 12, 20 }, n)), "make-up");
    }

    void checkGrit (const RecordingStageTargets& r, const Readings& p)     { expectClose (r.grit, p.norm ("Grit"), "grit"); }

    void checkModulation (const RecordingStageTargets& r, const Readings& p)
    {
        // When synced, the rate is the reciprocal of the note's period in seconds; otherwise it is
        // the ModRate value as set.
        const auto rate = p.on ("ModSync") ? 1.0 / p.processor.modulationPeriodForNote (p.index ("ModRateNote"))
                                           : p.plain ("ModRate");
        expectClose (r.modulation.rate, rate, "rate");
        EXPECT_EQ (r.modulation.on, p.on ("ModPower"));
        EXPECT_EQ (r.modulation.mode, p.index ("ModMode"));
        expectClose (r.modulation.depth, p.norm ("ModDepth"), "depth");
    }

    void checkInLevel (const RecordingStageTargets& r, const Readings& p)  { expectClose (r.inputDecibels, p.plain ("InLevel"), "dB"); }
    void checkOutLevel (const RecordingStageTargets& r, const Readings& p) { expectClose (r.outputDecibels, p.plain ("OutLevel"), "dB"); }

    void checkMic (const RecordingStageTargets& r, const Readings& p)
    {
        EXPECT_EQ (r.mic.pickup, p.index ("InputMode"));
        EXPECT_EQ (r.mic.guitar, p.index ("GtType"));
        EXPECT_EQ (r.mic.mic, p.index ("MicType"));
        expectClose (r.mic.position, p.norm ("MicPos"), "position");
        expectClose (r.mic.distance, p.norm ("MicDist"), "distance");
    }

    void checkDiLowCut (const RecordingStageTargets& r, const Readings& p)
    {
        // Second-order high-pass at the DILowCut frequency with Q q0 and unit gain.
        expectLattice (r, Targets::diLowCut, Lattice::makeHighPass2 (p.sampleRate, p.plain ("DILowCut"), q0, 1.0));
    }

    void checkDiHighCut (const RecordingStageTargets& r, const Readings& p)
    {
        expectLattice (r, Targets::diHighCut, Lattice::makeLowPass2 (p.sampleRate, p.plain ("DIHighCut"), q0, 1.0));
    }

    void checkDiLow (const RecordingStageTargets& r, const Readings& p)
    {
        // Q follows the normalised DILow level and is wider at both ends of the range than in the
        // middle, around a fixed 59 Hz centre.
        const auto q = table5 ({ 0.64, 0.37, 0.37, 0.37, 0.64 }, p.norm ("DILow"));
        expectLattice (r, Targets::diLow, Lattice::makeBell (p.sampleRate, 59.0, q, gainOf (p.plain ("DILow"))));
    }

    void checkDiMid (const RecordingStageTargets& r, const Readings& p)
    {
        const auto level = p.norm ("DIMid");
        const auto qa = table5 ({ 3.08, 0.88, 0.88, 0.88, 3.08 }, level);
        const auto qb = table5 ({ 0.89, 0.6, 0.6, 0.6, 0.89 }, level);
        // Q is the normalised DIMidFreq position between two level-dependent tables: qa at the
        // bottom of the frequency range and qb at the top.
        const auto q = qa + (qb - qa) * clamp01 (p.norm ("DIMidFreq"));
        expectLattice (r, Targets::diMid, Lattice::makeBell (p.sampleRate, p.plain ("DIMidFreq"), q, gainOf (p.plain ("DIMid"))));
    }

    void checkDiTreble (const RecordingStageTargets& r, const Readings& p)
    {
        // Bell fixed at 3255 Hz, with an asymmetric Q table: 1.4 at full cut and 1.56 at full
        // boost.
        const auto q = table5 ({ 1.4, 0.71, 0.55, 0.55, 1.56 }, p.norm ("DITreble"));
        expectLattice (r, Targets::diTreble, Lattice::makeBell (p.sampleRate, 3255.0, q, gainOf (p.plain ("DITreble"))));
    }

    void checkNotch (const RecordingStageTargets& r, const Readings& p)
    {
        // All three notch values come from their own parameters in plain units; nothing is looked
        // up in a table.
        expectLattice (r, Targets::diNotch, Lattice::makeBell (p.sampleRate, p.plain ("DINotchFreq"), p.plain ("DINotchQ"),
                                                               gainOf (p.plain ("DINotch"))));
    }

    void checkPresence (const RecordingStageTargets& r, const Readings& p)
    {
        const auto q = table5 ({ 0.43, 0.24, 0.26, 0.3, 0.5 }, p.norm ("DIPresence"));
        // High shelf fixed at 9257 Hz, with the table's Q passed as both the shape argument and
        // the final argument.
        expectLattice (r, Targets::diPresence, Lattice::makeHighShelf2 (p.sampleRate, 9257.0, q, gainOf (p.plain ("DIPresence")), q));
    }

    void checkDelayTime (const RecordingStageTargets& r, const Readings& p)
    {
        // Milliseconds either come from the synced note or are taken as set. They are truncated to
        // whole samples at the delay's own rate and capped at the line's length.
        const auto ms = p.on ("DelaySync") ? 1000.0 * p.processor.delayTimeForNote (p.index ("DelayNote")) : p.plain ("DelayTime");
        const auto samples = std::min ((int) (ms / 1000.0 * r.delaySampleRate), r.maxDelaySamples);
        EXPECT_NEAR (r.delaySamples, samples, 1);   // the mapping holds the seconds as a float
    }

    void checkFeedback (const RecordingStageTargets& r, const Readings& p)  { expectClose (r.delayFeedback, p.norm ("DelayFeedback"), "feedback"); }

    void checkDelayMix (const RecordingStageTargets& r, const Readings& p)
    {
        // The mix drops to 0 whenever DelayPower is off, whatever DelayMix holds.
        expectClose (r.delayMix, p.on ("DelayPower") ? p.norm ("DelayMix") : 0.0, "delay mix");
    }

    void checkDelayFilter (const RecordingStageTargets& r, const Readings& p)
    {
        // Cutoff falls from 15000 Hz at n = 0 to 200 Hz at n = 1 along a power curve. At n = 0.34
        // it is 200 + 14800·0.66^(1/0.3), about 3905 Hz.
        const auto f = 200.0 + 14800.0 * std::pow (1.0 - p.norm ("DelayFilter"), 1.0 / 0.3);
        expectLattice (r, Targets::delayFilter, Lattice::makeLowPass2 (p.sampleRate, f, q0, 1.0));
    }

    void checkRoom (const RecordingStageTargets& r, const Readings& p)  { expectClose (r.reverbRoomSize, p.norm ("ReverbDecay"), "room"); }

    void checkReverbLowCut (const RecordingStageTargets& r, const Readings& p)
    {
        // Same high-pass shape as the DI low cut, but with a gain of 10^−0.4, about 0.398, which
        // is −8 dB.
        expectLattice (r, Targets::reverbLowCut, Lattice::makeHighPass2 (p.sampleRate, p.plain ("ReverbLowCut"), q0, std::pow (10.0, -0.4)));
    }

    void checkReverbHighCut (const RecordingStageTargets& r, const Readings& p)
    {
        expectLattice (r, Targets::reverbHighCut, Lattice::makeLowPass2 (p.sampleRate, p.plain ("ReverbHighCut"), q0, 1.0));
    }

    void checkReverbMix (const RecordingStageTargets& r, const Readings& p)
    {
        expectClose (r.reverbMix, p.on ("ReverbPower") ? p.norm ("ReverbMix") : 0.0, "reverb mix");
    }

    void checkBlend (const RecordingStageTargets& r, const Readings& p)  { expectClose (r.blend, p.norm ("Blend"), "blend"); }

    void checkWidth (const RecordingStageTargets& r, const Readings& p)
    {
        const auto n = p.norm ("Wide");
        expectClose (r.width.amount, n, "a");
        // Side gain follows the table in dB, from 0 dB at n = 0 to 9.34 dB at n = 1.
        expectClose (r.width.sideGain, gainOf (table5 ({ 0, 0.75, 3.86, 6.84, 9.34 }, n)), "b");
    }

    // The pan target is the plain value clamped to [−1, 1].
    void checkPan (const RecordingStageTargets& r, const Readings& p)  { expectClose (r.pan, juce::jlimit (-1.0, 1.0, p.plain ("pan")), "pan"); }

    //==============================================================================
    struct Setting { const char* id; float plain; };

    // One apply call, the parameter values set before it and what must follow.
    struct Case
    {
        const char* id;                     // handed to apply
        std::vector<Setting> settings;      // set first, in order
        const char* setter;                 // the only call the branch makes
        Check check;
    };

    // Built once as a function-local static. Several cases set a partner parameter before the one
    // named, so the branch under test meets a known setting. For example, DelayPower with DelayMix
    // at 60 and power at 0 must still give a mix of 0, and ModSync with ModRate at 2.5 takes the
    // free-rate path.
    const std::vector<Case>& mappingCases()
    {
        // Values at the ends of a range, such as Comp, Wide and DelayFilter at 0 and 100, reach
        // table5's first and last points and the ends of the cutoff curve. Small values check the
        // on and off switches near their thresholds.
        static const std::vector<Case> cases {
            { "Comp",          { { "Comp", 0 } },                                    "Compressor",    checkCompressor },
            { "Comp",          { { "Comp", 1 } },                                    "Compressor",    checkCompressor },
            { "Comp",          { { "Comp", 2 } },                                    "Compressor",    checkCompressor },
            { "Comp",          { { "Comp", 37 } },                                   "Compressor",    checkCompressor },
            { "Comp",          { { "Comp", 100 } },                                  "Compressor",    checkCompressor },
            { "Grit",          { { "Grit", 45 } },                                   "Grit",          checkGrit },
            { "Grit",          { { "Grit", 0 } },                                    "Grit",          checkGrit },
            { "ModPower",      { { "ModPower", 1 } },                                "Modulation",    checkModulation },
            { "ModSync",       { { "ModRate", 2.5f }, { "ModSync", 0 } },            "Modulation",    checkModulation },
            { "ModRate",       { { "ModSync", 0 }, { "ModRate", 0.7f } },            "Modulation",    checkModulation },
            { "ModSync",       { { "ModRateNote", 16 }, { "ModSync", 1 } },          "Modulation",    checkModulation },
            { "ModRateNote",   { { "ModSync", 1 }, { "ModRateNote", 0 } },           "Modulation",    checkModulation },
            { "ModDepth",      { { "ModDepth", 7.3f } },                             "Modulation",    checkModulation },
            { "ModMode",       { { "ModMode", 1 } },                                 "Modulation",    checkModulation },
            { "InLevel",       { { "InLevel", -6.5f } },                             "InputLevel",    checkInLevel },
            { "InLevel",       { { "InLevel", -120 } },                              "InputLevel",    checkInLevel },
            { "OutLevel",      { { "OutLevel", 3 } },                                "OutputLevel",   checkOutLevel },
            { "InputMode",     { { "InputMode", 0 } },                               "MicSelection",  checkMic },
            { "GtType",        { { "GtType", 2 } },                                  "MicSelection",  checkMic },
            { "MicType",       { { "MicType", 0 } },                                 "MicSelection",  checkMic },
            { "MicPos",        { { "MicPos", 0.25f } },                              "MicSelection",  checkMic },
            { "MicDist",       { { "MicDist", 11 } },                                "MicSelection",  checkMic },
            { "DILowCut",      { { "DILowCut", 120 } },                              "Lattice1",      checkDiLowCut },
            { "DIHighCut",     { { "DIHighCut", 5000 } },                            "Lattice2",      checkDiHighCut },
            { "DILow",         { { "DILow", -7.5f } },                               "Lattice3",      checkDiLow },
            { "DILow",         { { "DILow", 10 } },                                  "Lattice3",      checkDiLow },
            { "DIMid",         { { "DIMid", 8 } },                                   "Lattice4",      checkDiMid },
            { "DIMidFreq",     { { "DIMid", -4 }, { "DIMidFreq", 700 } },            "Lattice4",      checkDiMid },
            { "DITreble",      { { "DITreble", 6.2f } },                             "Lattice5",      checkDiTreble },
            { "DITreble",      { { "DITreble", -10 } },                              "Lattice5",      checkDiTreble },
            { "DINotch",       { { "DINotch", 5 } },                                 "Lattice6",      checkNotch },
            { "DINotchQ",      { { "DINotchQ", 2 } },                                "Lattice6",      checkNotch },
            { "DINotchFreq",   { { "DINotchFreq", 900 } },                           "Lattice6",      checkNotch },
            { "DIPresence",    { { "DIPresence", 12 } },                             "Lattice7",      checkPresence },
            { "DIPresence",    { { "DIPresence", -18 } },                            "Lattice7",      checkPresence },
            { "DelayTime",     { { "DelaySync", 0 }, { "DelayTime", 250 } },         "DelayTime",     checkDelayTime },
            { "DelaySync",     { { "DelayNote", 8 }, { "DelaySync", 1 } },           "DelayTime",     checkDelayTime },
            { "DelayNote",     { { "DelaySync", 1 }, { "DelayNote", 2 } },           "DelayTime",     checkDelayTime },
            { "DelayFeedback", { { "DelayFeedback", 40 } },                         "DelayFeedback", checkFeedback },
            { "DelayPower",    { { "DelayMix", 60 }, { "DelayPower", 0 } },          "DelayMix",      checkDelayMix },
            { "DelayPower",    { { "DelayPower", 1 } },                              "DelayMix",      checkDelayMix },
            { "DelayMix",      { { "DelayMix", 25 } },                               "DelayMix",      checkDelayMix },
            { "DelayFilter",   { { "DelayFilter", 0 } },                             "Lattice0",      checkDelayFilter },
            { "DelayFilter",   { { "DelayFilter", 34 } },                            "Lattice0",      checkDelayFilter },
            { "DelayFilter",   { { "DelayFilter", 100 } },                           "Lattice0",      checkDelayFilter },
            { "ReverbDecay",   { { "ReverbDecay", 60 } },                            "ReverbRoom",    checkRoom },
            { "ReverbLowCut",  { { "ReverbLowCut", 500 } },                          "Lattice8",      checkReverbLowCut },
            { "ReverbHighCut", { { "ReverbHighCut", 8000 } },                        "Lattice9",      checkReverbHighCut },
            { "ReverbPower",   { { "ReverbMix", 40 }, { "ReverbPower", 0 } },        "ReverbMix",     checkReverbMix },
            { "ReverbPower",   { { "ReverbPower", 1 } },                             "ReverbMix",     checkReverbMix },
            { "ReverbMix",     { { "ReverbMix", 90 } },                              "ReverbMix",     checkReverbMix },
            { "Blend",         { { "Blend", 30 } },                                  "Blend",         checkBlend },
            { "Wide",          { { "Wide", 65 } },                                   "Width",         checkWidth },
            { "Wide",          { { "Wide", 0 } },                                    "Width",         checkWidth },
            { "Wide",          { { "Wide", 100 } },                                  "Width",         checkWidth },
            { "pan",           { { "pan", -0.4f } },                                 "Pan",           checkPan },
            { "pan",           { { "pan", 1 } },                                     "Pan",           checkPan },
        };

        // The same vector is returned on every call.
        return cases;
    }

    //==============================================================================
    struct ParameterMapping : ::testing::Test
    {
        // Declared first so it exists while the processor constructs, because members are built in
        // declaration order. The mapping comes last since it refers to both the processor and the
        // targets.
        TemporaryHome home;
        LutoraAudioProcessor processor;
        RecordingStageTargets targets;
        LutoraParameterMapping mapping { processor, targets };
    };

    // Tempo-synced times, in seconds, at 120 and at 90 BPM, by table index.
    struct NoteTime { int index; double at120, at90; };

    // Modulation periods are clamped to 1/6 s and 1/0.3 s, that is 6 Hz and 0.3 Hz.
    constexpr double minPeriod = 1.0 / 6.0, maxPeriod = 1.0 / 0.3;

    // At 120 BPM a quarter note lasts 0.5 s and at 90 BPM it lasts 2/3 s; triplets take 2/3 and
    // dotted notes 3/2 of that. For example, index 3, a dotted eighth, is 0.375 s at 120 BPM and
    // 0.5 s at 90 BPM.
    const NoteTime delayNotes[] {
        { 0,  0.125,       1.0 / 6.0 },   // 1/16
        { 1,  1.0 / 6.0,   2.0 / 9.0 },   // 1/8 T
        { 2,  0.25,        1.0 / 3.0 },   // 1/8
        { 3,  0.375,       0.5 },         // 1/8 D
        { 4,  1.0 / 3.0,   4.0 / 9.0 },   // 1/4 T
        { 5,  0.5,         2.0 / 3.0 },   // 1/4
        { 6,  0.75,        1.0 },         // 1/4 D
        { 7,  2.0 / 3.0,   8.0 / 9.0 },   // 1/2 T
        { 8,  1.0,         4.0 / 3.0 },   // 1/2
        { 9,  1.5,         2.0 },         // 1/2 D
        { 10, 2.0,         8.0 / 3.0 },   // 1/1
    };

    // Note periods are clamped to [minPeriod, maxPeriod]. Index 3, a 1/16 note, is 0.125 s at 120
    // BPM and rises to 1/6. Index 17, at 4/3 of a whole note, is 8/3 s at 120 BPM, but at 90 BPM
    // it is 4/3 · 8/3 = 32/9 s and falls back to maxPeriod.
    const NoteTime modulationNotes[] {
        { 0,  minPeriod,   minPeriod },    // 1/32
        { 1,  minPeriod,   minPeriod },    // 1/24
        { 2,  minPeriod,   minPeriod },    // 1/18
        { 3,  minPeriod,   minPeriod },    // 1/16
        { 4,  minPeriod,   2.0 / 9.0 },    // 1/12
        { 5,  0.2,         4.0 / 15.0 },   // 1/10
        { 6,  2.0 / 9.0,   8.0 / 27.0 },   // 1/9
        { 7,  0.25,        1.0 / 3.0 },    // 1/8
        { 8,  2.0 / 7.0,   8.0 / 21.0 },   // 1/7
        { 9,  1.0 / 3.0,   4.0 / 9.0 },    // 1/6
        { 10, 0.4,         8.0 / 15.0 },   // 1/5
        { 11, 0.5,         2.0 / 3.0 },    // 1/4
        { 12, 2.0 / 3.0,   8.0 / 9.0 },    // 1/3
        { 13, 1.0,         4.0 / 3.0 },    // 1/2
        { 14, 4.0 / 3.0,   16.0 / 9.0 },   // 2/3
        { 15, 1.5,         2.0 },          // 3/4
        { 16, 2.0,         8.0 / 3.0 },    // 1/1
        { 17, 8.0 / 3.0,   maxPeriod },    // 4/3
        { 18, 3.0,         maxPeriod },    // 3/2
        { 19, maxPeriod,   maxPeriod },    // 5/2 and every longer ratio
        { 25, maxPeriod,   maxPeriod },
        { 33, maxPeriod,   maxPeriod },    // 32/1
    };

    // The product processor with a second mapping on a recording fake, fed by the same
    // notifications: shows what the processor's own mapping receives, and when.
    struct ObservedProcessor : LutoraAudioProcessor
    {
        // The base handles the notification first, so the processor's own mapping has run before
        // the mirror records the same ID.
        void parameterChanged (const juce::String& id, float value) override
        {
            LutoraAudioProcessor::parameterChanged (id, value);
            mirror.apply (id);
        }

        RecordingStageTargets targets;
        // Declared after targets, so it is built after the fake it writes to.
        LutoraParameterMapping mirror { *this, targets };
    };

    // Runs the message loop on the calling thread for the given time, so messages posted to that
    // thread get delivered.
    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

//==============================================================================
TEST_F (ParameterMapping, EveryProductParameterSetsItsStageByTheRules)
{
    // Fixes the tempo so the synced cases give the 120 BPM note times.
    processor.hostBpm = 120.0;
    const Readings readings { processor, targets.sampleRate };
    std::set<std::string> covered;

    for (const auto& c : mappingCases())
    {
        // The trace names the ID applied and the last setting made before it.
        SCOPED_TRACE (std::string (c.id) + " after " + c.settings.back().id + " = " + std::to_string (c.settings.back().plain));

        for (const auto& s : c.settings)
            setPlain (processor, s.id, s.plain);

        targets.calls.clear();
        // apply returns true for a known ID, and exactly the one expected setter must appear in
        // the log.
        EXPECT_TRUE (mapping.apply (c.id));
        ASSERT_EQ (targets.calls, std::vector<std::string> { c.setter });
        c.check (targets, readings);
        covered.insert (c.id);
    }

    // Every one of the product's parameter IDs must be named by at least one case.
    for (int i = 0; i < LutoraParameters::numProductParameters; ++i)
        EXPECT_EQ (covered.count (LutoraParameters::table()[(size_t) i].id), 1u) << LutoraParameters::table()[(size_t) i].id;
}

TEST_F (ParameterMapping, PowerAndUnknownIdsDriveNoStage)
{
    // The power ID, an unknown ID and the empty ID each return false and reach no setter.
    for (const char* id : { "power", "NoSuchParameter", "" })
    {
        targets.calls.clear();
        EXPECT_FALSE (mapping.apply (id)) << id;
        EXPECT_TRUE (targets.calls.empty()) << id;
    }
}

TEST_F (ParameterMapping, FivePointTableInterpolatesAndClampsItsInput)
{
    const std::array<float, 5> t { 0.0f, 2.0f, 4.0f, 12.0f, 20.0f };
    struct Case { float v, expected; };
    // Inputs of −0.5 and 3 clamp to the ends of the table. 0.6 gives p = 2.4, so 4 + 8·0.4 = 7.2;
    // 0.875 gives p = 3.5, so 12 + 8·0.5 = 16.
    const Case cases[] { { -0.5f, 0.0f }, { 0.0f, 0.0f }, { 0.125f, 1.0f }, { 0.37f, 2.96f }, { 0.6f, 7.2f },
                         { 0.875f, 16.0f }, { 1.0f, 20.0f }, { 3.0f, 20.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (LutoraParameterMapping::table5 (t, c.v), c.expected, 1e-5f) << c.v;
}

TEST_F (ParameterMapping, DelayTimeIsWholeSamplesWithinTheLineAndZeroWithoutARate)
{
    // bpmAfter is the tempo the processor must hold after the call, which shows whether a fallback
    // was stored back.
    struct Case { bool sync; float timeOrNote; double bpm; double rate; int maxSamples; int expected; double bpmAfter; };
    // For example, 211 ms becomes 0.211f s, and 0.211f · 48000 lies just under 10128, so it
    // truncates to 10127. A synced quarter note at 120 BPM is 0.5 s, or 24000 samples at 48 kHz.
    // At 40 BPM a whole note lasts 6 s and is cut to 3 s, the full 144000-sample line.
    const Case cases[] {
        // The time in seconds (a float) times the rate, formed in double: 0.01f lies just below 0.01.
        { false, 10.0f,   120.0, 48000.0, 144000, 479,    120.0 },
        { false, 211.0f,  120.0, 48000.0, 144000, 10127,  120.0 },
        { false, 220.0f,  120.0, 44100.0, 132300, 9701,   120.0 },
        { false, 1020.0f, 120.0, 96000.0, 288000, 97919,  120.0 },
        { false, 250.0f,  120.0, 48000.0, 144000, 12000,  120.0 },
        { false, 3000.0f, 120.0, 48000.0, 144000, 144000, 120.0 },
        { false, 3000.0f, 120.0, 48000.0, 100000, 100000, 120.0 },   // never beyond the line
        { false, 400.0f,  120.0, 0.0,     0,      0,      120.0 },   // unprepared delay
        { true,  5,       120.0, 48000.0, 144000, 24000,  120.0 },   // 1/4
        { true,  10,      120.0, 48000.0, 144000, 96000,  120.0 },   // 1/1
        { true,  5,       120.0, 44100.0, 132300, 22050,  120.0 },
        { true,  9,       90.0,  48000.0, 144000, 96000,  90.0 },    // 1/2 D at 90
        { true,  10,      40.0,  48000.0, 144000, 144000, 40.0 },    // 6 s of note, 3 s of delay
        { true,  5,       0.0,   48000.0, 144000, 24000,  120.0 },   // no tempo: 120, and kept
        { true,  5,       120.0, 0.0,     0,      0,      120.0 },
    };

    // Cases run in sequence on one processor, so each sets both DelaySync and its value before
    // applying.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("sync " + std::to_string (c.sync) + " value " + std::to_string (c.timeOrNote) + " bpm " + std::to_string (c.bpm)
                      + " rate " + std::to_string (c.rate));
        setPlain (processor, "DelaySync", c.sync ? 1.0f : 0.0f);
        setPlain (processor, c.sync ? "DelayNote" : "DelayTime", c.timeOrNote);
        processor.hostBpm = c.bpm;
        targets.delaySampleRate = c.rate;
        targets.maxDelaySamples = c.maxSamples;

        // The DelayTime ID is applied even in the synced cases; the mapping must still read the
        // sync switch and the note.
        EXPECT_TRUE (mapping.apply ("DelayTime"));
        EXPECT_EQ (targets.delaySamples, c.expected);
        EXPECT_DOUBLE_EQ (processor.hostBpm.load(), c.bpmAfter);
    }
}

// With no delay rate, apply still reports the ID as known but calls no setter. Once a rate is set,
// a feedback of 40 reaches the stage as 0.4.
TEST_F (ParameterMapping, FeedbackWaitsForAPreparedDelay)
{
    setPlain (processor, "DelayFeedback", 40.0f);

    targets.delaySampleRate = 0.0;
    EXPECT_TRUE (mapping.apply ("DelayFeedback"));
    EXPECT_TRUE (targets.calls.empty());

    targets.delaySampleRate = 44100.0;
    mapping.apply ("DelayFeedback");
    EXPECT_NEAR (targets.delayFeedback, 0.4f, 1e-6f);
}

//==============================================================================
TEST_F (ParameterMapping, NoteTimesFollowTheTempoWithinTheLimits)
{
    // Reads every note of both tables at each tempo, with a shared tolerance of 1e-5 s.
    for (const double bpm : { 120.0, 90.0 })
    {
        processor.hostBpm = bpm;

        for (const auto& n : delayNotes)
            EXPECT_NEAR (processor.delayTimeForNote (n.index), bpm == 120.0 ? n.at120 : n.at90, 1e-5) << "delay note " << n.index << " at " << bpm;

        for (const auto& n : modulationNotes)
            EXPECT_NEAR (processor.modulationPeriodForNote (n.index), bpm == 120.0 ? n.at120 : n.at90, 1e-5) << "rate note " << n.index << " at " << bpm;

        // A usable tempo is read as set and never rewritten by the lookups.
        EXPECT_DOUBLE_EQ (processor.hostBpm.load(), bpm);
    }

    // Slow tempos: the longest delay is 3 s, the slowest modulation 0.3 Hz.
    processor.hostBpm = 30.0;
    // At 30 BPM a quarter note lasts 2 s, so a dotted half is 6 s and is cut to 3 s, while an
    // eighth is 1 s and is kept. A half note for modulation is 4 s and is cut to maxPeriod.
    EXPECT_FLOAT_EQ (processor.delayTimeForNote (9), 3.0f);   // 1/2 D: 6 s
    EXPECT_FLOAT_EQ (processor.delayTimeForNote (2), 1.0f);   // 1/8
    EXPECT_NEAR (processor.modulationPeriodForNote (13), maxPeriod, 1e-5);
}

TEST_F (ParameterMapping, UnusableHostTempoFallsBackTo120AndIsKept)
{
    // 0, 0.09, a negative tempo and NaN are all unusable. Both lookups then use 120 BPM, so a
    // quarter note is 0.5 s and a half note 1 s, and both store 120 back into hostBpm.
    for (const double bpm : { 0.0, 0.09, -5.0, std::numeric_limits<double>::quiet_NaN() })
    {
        processor.hostBpm = bpm;
        EXPECT_NEAR (processor.delayTimeForNote (5), 0.5, 1e-6) << bpm;
        EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 120.0) << bpm;

        processor.hostBpm = bpm;
        EXPECT_NEAR (processor.modulationPeriodForNote (13), 1.0, 1e-6) << bpm;
        EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 120.0) << bpm;
    }

    // 0.1 BPM is usable and left as set.
    processor.hostBpm = 0.1;   // the lowest usable tempo stays
    processor.delayTimeForNote (5);
    EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 0.1);
}

//==============================================================================
TEST (ParameterMappingTempo, NewHostTempoReappliesSyncedTimesOnTheMessageThread)
{
    // Declared before the processor so it exists while the processor constructs.
    TemporaryHome home;
    ObservedProcessor processor;
    TempoPlayHead head;
    // The play head is set before prepare, so every block processed below can read the tempo from
    // it.
    processor.setPlayHead (&head);
    EngineTest::prepare (processor, 48000.0, 256);

    // The mirror reports the rates the real chain reports.
    auto& chain = processor.getSignalChain();
    auto& targets = processor.targets;
    // The fake knows no rates of its own. Copying the real chain's values makes the mirror compute
    // delay lengths exactly as the processor's own mapping does.
    targets.sampleRate = chain.getSampleRate();
    targets.delaySampleRate = chain.getDelaySampleRate();
    targets.maxDelaySamples = chain.getMaxDelaySamples();
    ASSERT_EQ (targets.delaySampleRate, 48000.0);

    setPlain (processor, "DelayNote", 3);      // 1/8 D: 0.375 s at 120, 0.5 s at 90
    setPlain (processor, "DelaySync", 1);
    setPlain (processor, "ModRateNote", 13);   // 1/2: 1 s at 120, 4/3 s at 90
    setPlain (processor, "ModSync", 1);
    ASSERT_EQ (processor.hostBpm.load(), 120.0);
    // 0.375 s at 48000 Hz gives 18000 samples.
    EXPECT_EQ (targets.delaySamples, 18000);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    // Processes one block so the processor reads the play head, then pumps the message loop in 50
    // ms steps until the mirror records a call or the time runs out. One more pump after the first
    // call lets a second one arrive.
    const auto processAndPump = [&] (int milliseconds)
    {
        targets.calls.clear();
        processor.processBlock (buffer, midi);

        for (int waited = 0; waited < milliseconds && targets.calls.empty(); waited += 50)
            pump (50);

        if (! targets.calls.empty())
            pump (50);   // let the update finish, in case more follows
    };

    // A tempo change the next block will read from the play head.
    head.bpm = 90.0;
    processAndPump (3000);
    EXPECT_EQ (processor.hostBpm.load(), 90.0);
    // Both synced stages are reapplied, the delay before the modulation. 0.5 s at 48000 Hz is
    // 24000 samples, and a 4/3 s period is a rate of 0.75 Hz.
    ASSERT_EQ (targets.calls, (std::vector<std::string> { "DelayTime", "Modulation" }));
    EXPECT_EQ (targets.delaySamples, 24000);
    EXPECT_NEAR (targets.modulation.rate, 0.75f, 1e-5f);

    // The same tempo again asks for nothing.
    processAndPump (300);
    // An unchanged tempo posts no update, so nothing reaches the mirror within 300 ms.
    EXPECT_TRUE (targets.calls.empty());

    // Neither does a host without a play head, and the last tempo stays.
    processor.setPlayHead (nullptr);
    // With no play head there is no tempo to read; no update follows and hostBpm keeps 90.
    processAndPump (300);
    EXPECT_TRUE (targets.calls.empty());
    EXPECT_EQ (processor.hostBpm.load(), 90.0);
}
