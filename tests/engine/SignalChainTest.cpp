/*
 * These tests run the whole plug-in through the ChainRig fixture and compare what comes out with
 * closed-form models. Tones are fitted over the last half second for amplitude and phase.
 * Single-stage cases set up a neutral reference rig and a rig with one change, then compare the
 * two amplitudes in decibels against a bell-filter or compressor-curve formula. Impulse tests
 * build the expected output from the selected MID and SIDE responses and pass it through the same
 * off-state cuts. Other cases check channel layouts, stereo balance, the 50 ms blend glide, and
 * whether splitting a long host block changes the result.
 */
#include "ChainFixture.h"

#include <complex>
#include <functional>

using namespace ChainTest;

namespace
{
    using Set = juce::AudioChannelSet;

    // A count of samples, so every length built from it follows the fixture's sampleRate.
    constexpr int oneSecond = (int) sampleRate;

    // 1 s of a tone, measured over its last 0.5 s: every frequency here has whole periods there.
    constexpr int measureStart = oneSecond / 2, measureLength = oneSecond / 2;

    // Feeds a fresh one-second tone to every channel the rig has, but fits only the chosen
    // channel, over the measurement window.
    ToneFit toneThrough (ChainRig& rig, double hz, double amplitude, int channel = 0)
    {
        const auto out = rig.run (tone (rig.numChannels(), oneSecond, hz, amplitude));
        return fitTone (out, channel, hz, measureStart, measureLength);
    }

    // Takes an amplitude ratio: 2 gives about 6.02 dB and 0.5 about -6.02 dB. The ratio must be
    // positive.
    double decibels (double ratio)    { return 20.0 * std::log10 (ratio); }

    // |H| at hz of the DI bell: analog prototype through a bilinear transform prewarped at f0.
    double bellGain (double hz, double f0, double q, double gainDb)
    {
        // The linear gain at the centre: +10 dB gives 3.162, and -10 dB gives 0.316.
        const auto g = std::pow (10.0, gainDb / 20.0);
        const auto w = 2.0 * pi * f0;
        // Prewarping: when hz equals f0, the tangents cancel and omega equals w, so the digital
        // peak lands exactly on f0.
        const auto omega = w * std::tan (pi * hz / sampleRate) / std::tan (pi * f0 / sampleRate);
        const std::complex<double> s (0.0, omega);
        // For a boost, g widens the numerator's damping term; for a cut, 1/g widens the
        // denominator's. Either way the centre gain comes out as g.
        const auto boost = g >= 1.0 ? g : 1.0, cut = g >= 1.0 ? 1.0 : g;
        // At omega = w the s² + w² terms cancel, leaving boost × cut = g. Far from f0 the ratio
        // tends to 1.
        return std::abs ((s * s + boost * w / q * s + w * w) / (s * s + w / (cut * q) * s + w * w));
    }

    // The compressor's static curve at a steady peak level: soft law above the threshold, make-up.
    double compressorGain (double peak, double comp)
    {
        // The threshold falls 40 dB over the full range: comp 1 gives 10^-2 = 0.01, and comp 0.5
        // gives 0.1.
        const auto threshold = std::pow (10.0, -40.0 * comp / 20.0);
        const double makeupDb[] { 0.0, 2.0, 4.0, 12.0, 20.0 };
        const auto p = 4.0 * comp;
        // i is clamped to 3 so that comp 1 (p = 4) uses the last segment with p - i = 1, which
        // gives 20 dB rather than reading past the table.
        const auto i = juce::jmin (3, (int) p);
        // Linear interpolation in decibels between quarter steps. For example, comp 0.5 gives p =
        // 2 and 4 dB, and comp 0.625 gives p = 2.5 and 8 dB.
        const auto makeup = std::pow (10.0, (makeupDb[i] + (makeupDb[i + 1] - makeupDb[i]) * (p - i)) / 20.0);
        const auto slope = 17.0 / 27.0;
        // With comp 1 and a peak of 0.5, the peak is 50 times the threshold, so the divisor is 1 +
        // 17/27 × 49 ≈ 31.9. With the 20 dB make-up of 10, the gain is about 0.314.
        return makeup / (peak > threshold ? 1.0 + slope * (peak / threshold - 1.0) : 1.0);
    }

    // Widens one channel's floats to doubles, so it can be compared with the double-precision
    // reference.
    std::vector<double> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
    {
        const auto* p = buffer.getReadPointer (channel);
        return { p, p + buffer.getNumSamples() };
    }

    // Largest difference relative to the reference's peak.
    double worstError (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        double worst = 0.0, peak = 0.0;
        // Walks the reference's length. The result is a fraction of its peak: a worst difference
        // of 0.001 on a peak of 0.5 gives 0.002, exactly impulseTolerance.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            worst = juce::jmax (worst, std::abs (actual[i] - expected[i]));
            peak = juce::jmax (peak, std::abs (expected[i]));
        }
        return worst / peak;
    }

    constexpr int impulseLength = 8192;

    // The product's 22 kHz cut sits a few hertz lower than the reference's (its design keeps the
    // prewarp below Nyquist), which shows as a slightly different ringing at Nyquist only.
    constexpr double impulseTolerance = 2.0e-3;

    juce::AudioBuffer<float> impulseThrough (ChainRig& rig, std::initializer_list<float> inputs)
    {
        // Each value in the list goes into sample 0 of the next channel, in order; every other
        // sample stays silent.
        auto input = silence (rig.numChannels(), impulseLength);
        int c = 0;
        for (auto v : inputs)
            input.setSample (c++, 0, v);
        return rig.run (input);
    }

    // dry x impulse + mid x MID + side x SIDE, through the cuts of the flat DI equaliser.
    std::vector<double> expectedImpulse (const MicResponses& r, double dry, double mid, double side, double gain)
    {
        std::vector<double> x (impulseLength, 0.0);
        // The dry path arrives untouched at sample 0, and the mic responses are added from sample
        // 0 as well.
        x[0] = dry;
        for (size_t i = 0; i < r.mid.size(); ++i)
            x[i] += mid * r.mid[i] + side * r.side[i];

        // The sum goes through the same cuts that the flat equaliser applies, then every sample is
        // scaled by the pan gain.
        auto y = throughOffCuts (x);
        for (auto& v : y)
            v *= gain;
        return y;
    }
}

//==============================================================================
TEST (SignalChain, NeutralSettingPassesAToneUnchangedApartFromThePanLaw)
{
    ChainRig rig (neutral());
    ASSERT_TRUE (rig.isReady());

    const auto out = rig.run (tone (2, oneSecond, 1000.0, 0.5));

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto fit = fitTone (out, channel, 1000.0, measureStart, measureLength);
        // At pan 0, each channel's amplitude relative to the 0.5 input equals its pan-law gain.
        EXPECT_NEAR (fit.amplitude / 0.5, panGain (0.0, channel), 1.0e-3) << "channel " << channel;
        EXPECT_NEAR (fit.phase, 0.0, 0.02) << "channel " << channel;   // the 10 Hz cut turns it by 0.014 rad

        // Harmonics below 1e-5 on a 0.5 tone means they sit more than 94 dB down.
        for (int harmonic = 2; harmonic <= 5; ++harmonic)
            EXPECT_LT (fitTone (out, channel, 1000.0 * harmonic, measureStart, measureLength).amplitude, 1.0e-5)
                << "harmonic " << harmonic;
    }

    // Both channels get the same input and pan 0, so the check demands bit-for-bit equal samples,
    // not merely close ones.
    for (int i = measureStart; i < oneSecond; ++i)
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;
}

TEST (SignalChain, EachStageAloneChangesAToneAsItsRuleSays)
{
    struct Case
    {
        const char* what;
        double hz, amplitude;
        Settings changes;
        // It receives the amplitude measured through the neutral chain, so level-dependent stages
        // such as the compressor can derive their expected gain from the level they actually see.
        std::function<double (double neutralAmplitude)> expectedRatio;
        double toleranceDb;
    };

    // Wraps a fixed ratio in a function that ignores the measured amplitude.
    const auto constant = [] (double ratio) { return [ratio] (double) { return ratio; }; };

    const Case cases[] {
        { "InLevel -6 dB",                 1000.0, 0.25, { { "InLevel", -6.0f } },      constant (std::pow (10.0, -6.0 / 20.0)), 0.01 },
        { "OutLevel +6 dB",                1000.0, 0.25, { { "OutLevel", 6.0f } },      constant (std::pow (10.0, 6.0 / 20.0)), 0.01 },
        { "DINotch -10 dB at its frequency", 1000.0, 0.25, { { "DINotch", -10.0f }, { "DINotchFreq", 1000.0f } },
                                                                                         constant (std::pow (10.0, -10.0 / 20.0)), 0.02 },
        { "DILow +10 dB at 59 Hz",         59.0,   0.25, { { "DILow", 10.0f } },        constant (std::pow (10.0, 10.0 / 20.0)), 0.02 },
        { "DILow -10 dB at 59 Hz",         59.0,   0.25, { { "DILow", -10.0f } },       constant (std::pow (10.0, -10.0 / 20.0)), 0.02 },
        // An octave up the gain shows the bell's width: Q 0.64 at the ends, 0.37 at +5 dB.
        { "DILow +10 dB an octave up",     118.0,  0.25, { { "DILow", 10.0f } },        constant (bellGain (118.0, 59.0, 0.64, 10.0)), 0.02 },
        { "DILow +5 dB an octave up",      118.0,  0.25, { { "DILow", 5.0f } },         constant (bellGain (118.0, 59.0, 0.37, 5.0)), 0.02 },
        { "Comp 100 on a loud tone",       1000.0, 0.5,  { { "Comp", 100.0f } },
          [] (double peak) { return compressorGain (peak, 1.0); }, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChainRig reference (neutral());
        ChainRig stage (with (neutral(), c.changes));
        ASSERT_TRUE (reference.isReady() && stage.isReady());

        const auto before = toneThrough (reference, c.hz, c.amplitude).amplitude;
        const auto after = toneThrough (stage, c.hz, c.amplitude).amplitude;
        const auto expected = c.expectedRatio (before);
        // Both sides are in decibels, so each tolerance is in dB. For Comp 100, the 0.25 dB margin
        // covers the difference between the static curve and the real detector.
        EXPECT_NEAR (decibels (after / before), decibels (expected), c.toleranceDb);
    }
}

TEST (SignalChain, GritAtFullAddsHarmonicsTheNeutralChainDoesNotHave)
{
    // Returns the combined RMS of harmonics 2 to 5 on channel 0, relative to the fundamental. It
    // uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions that
    // return void.
    const auto harmonicShare = [] (const Settings& settings)
    {
        ChainRig rig (settings);
        EXPECT_TRUE (rig.isReady());
        const auto out = rig.run (tone (2, oneSecond, 1000.0, 0.5));
        const auto fundamental = fitTone (out, 0, 1000.0, measureStart, measureLength).amplitude;
        double harmonics = 0.0;
        for (int h = 2; h <= 5; ++h)
            harmonics += std::pow (fitTone (out, 0, 1000.0 * h, measureStart, measureLength).amplitude, 2.0);
        return std::sqrt (harmonics) / fundamental;
    };

    const auto clean = harmonicShare (neutral());
    const auto gritty = harmonicShare (with (neutral(), { { "Grit", 100.0f } }));
    // -90 dB for the neutral chain against -20 dB with full Grit, so the two results are at least
    // 70 dB apart.
    EXPECT_LT (decibels (clean), -90.0);
    EXPECT_GT (decibels (gritty), -20.0);
}

TEST (SignalChain, ReverbPowerAddsADecayingTailAfterTheToneStops)
{
    // The tone stops at 0.5 s, and each RMS window lasts 0.1 s.
    const auto toneEnd = oneSecond / 2;
    const auto window = oneSecond / 10;

    struct Tail { double level, early, late; };
    const auto tailOf = [&] (const Settings& settings)
    {
        ChainRig rig (settings);
        EXPECT_TRUE (rig.isReady());
        const auto out = rig.run (tone (2, 2 * oneSecond, 1000.0, 0.5, toneEnd));
        // Three windows: the last 0.1 s of the tone, a window starting 0.05 s after it stops, and
        // one starting 0.5 s after it stops.
        return Tail { rms (out, 0, toneEnd - window, window),
                      rms (out, 0, toneEnd + window / 2, window),
                      rms (out, 0, toneEnd + 5 * window, window) };
    };

    const auto dry = tailOf (neutral());
    const auto wet = tailOf (with (neutral(), { { "ReverbPower", 1.0f } }));

    // Without the reverb only the 10 Hz cut rings on, some 60 dB down.
    EXPECT_LT (dry.early, 1.0e-3 * dry.level);
    EXPECT_GT (wet.early, 0.05 * wet.level);
    // The tail must both decay (late under half of early) and stay far above the dry chain's own
    // leftover.
    EXPECT_LT (wet.late, 0.5 * wet.early);
    EXPECT_GT (wet.late, 100.0 * dry.late);
}

TEST (SignalChain, DelayPowerGivesAnEchoAtTheFreeDelayTime)
{
    // The echo expected 0.1 s after the impulse, counted in samples.
    const auto delaySamples = (int) (0.1 * sampleRate);

    const auto echoOf = [&] (const Settings& settings)
    {
        ChainRig rig (settings);
        EXPECT_TRUE (rig.isReady());
        auto input = silence (2, oneSecond);
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, 1.0f);
        const auto out = rig.run (input);

        // The loudest sample well after the direct sound and before a second echo.
        int where = 0;
        float peak = 0.0f;
        // The search runs from half to one and a half delay times. This leaves out the direct
        // sound at 0 and a second echo at twice the delay.
        for (int i = delaySamples / 2; i < delaySamples * 3 / 2; ++i)
            if (std::abs (out.getSample (0, i)) > peak)
                peak = std::abs (out.getSample (0, where = i));
        return std::make_pair (where, peak);
    };

    const auto dry = echoOf (neutral());
    // DelaySync at 0 selects the free time, and DelayTime 100 matches the 0.1 s counted above.
    const auto echo = echoOf (with (neutral(), { { "DelayPower", 1.0f }, { "DelaySync", 0.0f }, { "DelayTime", 100.0f } }));

    EXPECT_LT (dry.second, 1.0e-3f);   // the 10 Hz cut's own slow tail
    EXPECT_NEAR (echo.first, delaySamples, 4);   // the delay's low-pass adds a sample or two
    EXPECT_GT (echo.second, 0.05f);
}

//==============================================================================
TEST (SignalChain, ImpulseReturnsTheWidthBlendAndPanOfTheInterpolatedResponses)
{
    struct Case
    {
        const char* what;
        float wide, blend, pan;
    };

    const Case cases[] {
        { "microphone only, no width, centred: the MID response", 0.0f,   100.0f, 0.0f },
        { "full width: MID plus and minus the boosted SIDE",      100.0f, 100.0f, 0.0f },
        { "half blend: DI and microphone both at full level",     0.0f,   50.0f,  0.0f },
        { "no blend: the DI signal only",                         0.0f,   0.0f,   0.0f },
        { "default pan",                                          0.0f,   100.0f, 0.164f },
        { "everything at once",                                   100.0f, 50.0f,  0.164f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChainRig rig (with (neutral(), { { "Wide", c.wide }, { "Blend", c.blend }, { "pan", c.pan } }));
        ASSERT_TRUE (rig.isReady());

        const auto out = impulseThrough (rig, { 1.0f, 1.0f });
        const auto responses = selectedResponses (rig.get());

        const auto b = c.blend / 100.0;
        // The blend is a crossfade that keeps both sides at full level up to the midpoint. Blend
        // 50 gives dry = wet = 1, Blend 100 gives dry 0 and wet 1, and Blend 0 gives dry 1 and wet
        // 0.
        const auto dry = 2.0 * juce::jmin (0.5, 1.0 - b), wet = 2.0 * juce::jmin (0.5, b);
        // SIDE follows the wet level. It enters the left channel with a plus sign and the right
        // with a minus sign, as the following two lines show.
        const auto side = c.wide > 0.0f ? wet * fullWidthSideGain() : 0.0;   // Wide is 0 or 100 here

        const auto left = expectedImpulse (responses, dry, wet, side, panGain (c.pan, 0));
        const auto right = expectedImpulse (responses, dry, wet, -side, panGain (c.pan, 1));
        EXPECT_LT (worstError (channelOf (out, 0), left), impulseTolerance);
        EXPECT_LT (worstError (channelOf (out, 1), right), impulseTolerance);
    }
}

//==============================================================================
TEST (SignalChain, EachLayoutGivesItsChannelsTheirRoles)
{
    // With Wide at 100 % the roles show: M = MID of the first input, S = SIDE of the second.
    struct Case
    {
        const char* what;
        Set in, out;
        // There is one value per input channel, placed at sample 0 of that channel.
        std::vector<float> impulses;                 // per input channel
        std::vector<std::pair<double, double>> mix;  // per output channel: MID and SIDE factors before the pan
    };

    // The SIDE factor that Wide at 100 applies.
    const auto k = fullWidthSideGain();
    const Case cases[] {
        { "mono to mono: MID only, no pan",        Set::mono(),   Set::mono(),   { 1.0f },       { { 1.0, 0.0 } } },
        { "mono to stereo: M and S of the input",  Set::mono(),   Set::stereo(), { 1.0f },       { { 1.0, k }, { 1.0, -k } } },
        { "stereo, left input: M only",            Set::stereo(), Set::stereo(), { 1.0f, 0.0f }, { { 1.0, 0.0 }, { 1.0, 0.0 } } },
        { "stereo, right input: S only",           Set::stereo(), Set::stereo(), { 0.0f, 1.0f }, { { 0.0, k }, { 0.0, -k } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Blend at 100 removes the DI path, so every output is only MID and SIDE.
        ChainRig rig (with (neutral(), { { "Wide", 100.0f }, { "Blend", 100.0f } }), maximumBlock, c.in, c.out);
        ASSERT_TRUE (rig.isReady());
        // A single mixing entry means a mono output; every other case has two outputs.
        ASSERT_EQ (rig.numChannels(), (int) c.mix.size() == 1 ? 1 : 2);

        auto input = silence (rig.numChannels(), impulseLength);
        for (size_t channel = 0; channel < c.impulses.size(); ++channel)
            input.setSample ((int) channel, 0, c.impulses[channel]);

        const auto out = rig.run (input);
        const auto responses = selectedResponses (rig.get());

        for (int channel = 0; channel < (int) c.mix.size(); ++channel)
        {
            // The pan law applies only to a stereo output; a mono output takes gain 1.
            const auto pan = c.mix.size() == 2 ? panGain (0.0, channel) : 1.0;
            const auto expected = expectedImpulse (responses, 0.0, c.mix[(size_t) channel].first, c.mix[(size_t) channel].second, pan);
            EXPECT_LT (worstError (channelOf (out, channel), expected), impulseTolerance) << "channel " << channel;
        }

        // The product as it ships, on a tone: finite and audible on every output.
        rig.get().resetToDefaults();
        const auto shipped = rig.run (tone (rig.numChannels(), oneSecond, 440.0, 0.25));
        EXPECT_TRUE (allFinite (shipped));
        for (int channel = 0; channel < rig.numChannels(); ++channel)
            EXPECT_GT (rms (shipped, channel, measureStart, measureLength), 0.01) << "channel " << channel;
    }
}

TEST (SignalChain, CentredMonoSourceStaysBalancedAtTheDefaultWidth)
{
    // The side gain acts on the side signal in both channels, so only the small correlation of
    // the MID and SIDE responses tips the balance (about 0.5 dB for white noise at this
    // placement); a gain on one channel alone would put that side some 7 dB up.
    struct Case
    {
        const char* what;
        Settings settings;
    };

    // The shipped defaults, with pan moved from its default of 0.164 to the centre, so that any
    // imbalance comes only from the width stage.
    const Case cases[] {
        { "the width decode alone", with (neutral(), { { "Blend", 100.0f } }) },
        { "the product's defaults", { { "pan", 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChainRig rig (c.settings, maximumBlock, Set::mono(), Set::stereo());
        ASSERT_TRUE (rig.isReady());
        // Both cases must run at a Wide of 82, the value whose balance the header comment
        // describes.
        EXPECT_NEAR (rig.get().getParameterFloat ("Wide"), 82.0f, 1.0e-4f);

        const auto out = rig.run (noise (2, oneSecond, 0.25f));
        const auto balance = decibels (rms (out, 0, measureStart, measureLength) / rms (out, 1, measureStart, measureLength));
        // The left-to-right RMS ratio must stay within ±1 dB, well under the roughly 7 dB that a
        // one-sided gain would give.
        EXPECT_NEAR (balance, 0.0, 1.0);
    }
}

//==============================================================================
TEST (SignalChain, BlendGlideTakesFiftyMillisecondsInShortHostBlocks)
{
    // Blend moves from DI only to microphone only in host blocks of 64 samples (prepared for
    // 512). After the blend everything is linear here, so the output is
    // DI x (1 - r) + microphone x r, and r must climb one step per sample for 0.05 s.
    constexpr int hostBlock = 64;
    // The glide length in whole samples, rounded down.
    const auto glide = (int) std::floor (0.05 * sampleRate);
    const auto settings = with (neutral(), { { "Wide", 0.0f } });

    ChainRig diOnly (with (settings, { { "Blend", 0.0f } }));
    ChainRig micOnly (with (settings, { { "Blend", 100.0f } }));
    // Starts identical to diOnly; only after the lead does it switch to Blend 100.
    ChainRig moving (with (settings, { { "Blend", 0.0f } }));
    ASSERT_TRUE (diOnly.isReady() && micOnly.isReady() && moving.isReady());

    // Eight host blocks pass before the change, so the comparison starts from a settled state.
    const auto lead = 8 * hostBlock;
    const auto input = noise (2, lead + 2 * glide, 0.25f);
    const auto slice = [&] (const juce::AudioBuffer<float>& b, int from, int length)
    {
        juce::AudioBuffer<float> part (2, length);
        for (int c = 0; c < 2; ++c)
            part.copyFrom (c, 0, b, c, from, length);
        return part;
    };

    const auto a = diOnly.run (input, hostBlock);
    const auto m = micOnly.run (input, hostBlock);
    const auto before = moving.run (slice (input, 0, lead), hostBlock);
    moving.set ("Blend", 100.0f);
    // Continues the same rig on the rest of the input, so its sample 0 lines up with sample lead
    // of the two fixed runs.
    const auto after = moving.run (slice (input, lead, input.getNumSamples() - lead), hostBlock);

    for (int i = 0; i < lead; ++i)
        ASSERT_NEAR (before.getSample (0, i), a.getSample (0, i), 1.0e-6f) << i;

    // Only whole 64-sample blocks are checked.
    for (int start = 0; start + hostBlock <= after.getNumSamples(); start += hostBlock)
    {
        double num = 0.0, den = 0.0, expected = 0.0;
        for (int i = start; i < start + hostBlock; ++i)
        {
            // d is the difference between the microphone-only and DI-only outputs at the same
            // sample. Projecting after - a onto d gives the block's least-squares r.
            const double d = m.getSample (0, lead + i) - a.getSample (0, lead + i);
            num += (after.getSample (0, i) - a.getSample (0, lead + i)) * d;
            den += d * d;
            // The expected r is (i + 1) / glide, capped at 1. For the first block this averages
            // 32.5 / glide, and every block after the glide averages 1.
            expected += juce::jmin (1.0, (i + 1.0) / glide);
        }

        EXPECT_NEAR (num / den, expected / hostBlock, 0.02) << "samples " << start << " to " << start + hostBlock << " after the change";
    }
}

TEST (SignalChain, HostBlockLongerThanPreparedIsProcessedAsPreparedSizePieces)
{
    // The product as it ships: every stage running.
    constexpr int prepared = 256, hostBlock = 1000;
    // Empty settings leave every stage at its shipped value. Both rigs are prepared for 256
    // samples, less than the 1000-sample host block.
    ChainRig sliced ({}, prepared);
    ChainRig pieces ({}, prepared);
    ASSERT_TRUE (sliced.isReady() && pieces.isReady());

    const auto input = noise (2, 8 * hostBlock, 0.25f);
    const auto whole = sliced.run (input, hostBlock);
    // The pieces add up to one host block: 3 × 256 + 232 = 1000.
    const auto cut = pieces.runInPieces (input, { prepared, prepared, prepared, hostBlock - 3 * prepared });

    // Every sample of the whole run must match to 1e-6, so splitting must neither drop nor repeat
    // any state.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (whole.getSample (channel, i), cut.getSample (channel, i), 1.0e-6f) << "channel " << channel << " sample " << i;
}

