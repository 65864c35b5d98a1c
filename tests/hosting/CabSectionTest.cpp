/*
 * Exercises CA::CabSectionV2, which builds one stereo impulse response and convolves audio with
 * it, together with CA::RectifiedEnvelopeFilter. The response can come from cabinet microphone
 * grids plus a cabinet response, from stored responses, or from a plain impulse. Tests set up the
 * section through its public members, then call prepare, then rebuildIr to build and offer a
 * response, then process, which takes a pending response and convolves. Helpers drive 1 kHz sine
 * blocks through process until the level settles, sleeping between blocks because a loader thread
 * builds the convolution engines. Cases cover the gain, solo, mute, polarity and pan rules, the
 * response each mode builds, resampling, and hand-over to the audio path without heap use or
 * waiting on the lock.
 */
#include "hosting/CabSectionV2.h"
#include "hosting/RectifiedEnvelopeFilter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Defaults to 256-sample stereo blocks.
    juce::dsp::ProcessSpec spec (double rate, juce::uint32 block = 256, juce::uint32 channels = 2)
    {
        return { rate, block, channels };
    }

    // Puts the same single sample on every channel; a position at or past the length leaves the
    // buffer silent.
    juce::AudioBuffer<float> impulseAt (int channels, int length, int position, float value = 1.0f)
    {
        juce::AudioBuffer<float> b (channels, length);
        b.clear();
        for (int ch = 0; ch < channels; ++ch)
            if (position < length)
                b.setSample (ch, position, value);
        return b;
    }

    // One cabinet whose two microphone grids have no cells (each stands for a unit impulse of
    // 4096 samples at 44.1 kHz) and whose own response is given.
    void fillOneCabinet (CA::CabSectionV2& cab, juce::AudioBuffer<float> cabinetIr)
    {
        // Grids exist for cabinet 0 only, two in each table, with micType pointing the two
        // microphone slots at 0 and 1.
        cab.numCabinets = 1;
        cab.primaryGrids.resize (1);
        cab.altGrids.resize (1);

        for (auto* table : { &cab.primaryGrids, &cab.altGrids })
            for (int i = 0; i < 2; ++i)
            {
                auto grid = std::make_unique<IrGrid>();
                grid->init (44100.0);
                grid->decodeIrGrid();
                (*table)[0].push_back (std::move (grid));
            }

        cab.micType[0] = 0;
        cab.micType[1] = 1;
        cab.cabinetIrs = { std::move (cabinetIr) };
        // The cabinet response is declared at 44.1 kHz, the same rate as the grids, so at other
        // rates rebuildIr applies the same compensation to both.
        cab.cabinetIrSampleRate = 44100.0;
    }

    float peak (const juce::AudioBuffer<float>& b, int channel)
    {
        // An empty buffer counts as peak 0.
        return b.getNumSamples() > 0 ? b.getMagnitude (channel, 0, b.getNumSamples()) : 0.0f;
    }

    // Runs blocks of a 1 kHz sine through the section until its level has stayed at the
    // expected one for a while; false if that never happens within 20 seconds.
    bool levelSettlesAt (CA::CabSectionV2& cab, double rate, float expected)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        double phase = 0.0;
        // A wall-clock deadline rather than a round count, since progress depends on how fast the
        // loader thread builds its engines.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        for (int inTune = 0; juce::Time::getMillisecondCounter() < deadline;)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1000.0 / rate)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * phase));

            juce::dsp::AudioBlock<float> block (buffer);
            cab.process (juce::dsp::ProcessContextReplacing<float> (block));
            // inTune counts consecutive blocks within 0.01 of the target and drops to 0 on any
            // miss. Forty in a row are needed, about 10240 samples.
            inTune = std::abs (buffer.getMagnitude (0, 0, buffer.getNumSamples()) - expected) < 0.01f ? inTune + 1 : 0;

            if (inTune >= 40)
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));   // lets the loader thread build its engines
        }

        return false;
    }

    // Enough responses offered back to back that the convolution's loader falls far behind.
    constexpr int maxBackToBackOffers = 6000;

    // Runs blocks of a 1 kHz sine through the section until the convolution has taken the
    // newest response and finished its crossfade; returns the level of the last block.
    float settledOutputLevel (CA::CabSectionV2& cab, double rate, int channel, int maxRounds = 400)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        // last starts at -1 so no real level can match it by chance.
        float last = -1.0f, level = 0.0f;
        double phase = 0.0;

        for (int round = 0; round < maxRounds; ++round)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1000.0 / rate)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * phase));

            juce::dsp::AudioBlock<float> block (buffer);
            cab.process (juce::dsp::ProcessContextReplacing<float> (block));
            level = buffer.getMagnitude (channel, 0, buffer.getNumSamples());

            // Settled means past round 40, no response waiting to be handed over, and a level that
            // moved less than 1e-4 since the previous block. If maxRounds runs out, the last
            // block's level is returned anyway.
            if (round > 40 && ! cab.isIrPending() && std::abs (level - last) < 1.0e-4f)
                break;

            last = level;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));   // lets the loader thread build the engine
        }

        return level;
    }
}

TEST (CabSection, GainsFollowLevelSoloMuteAndPolarity)
{
    struct Row
    {
        const char* name;
        float db[3];
        bool solo[3], mute[3], invert[3];
        float expected[3];
    };

    // -6 dB as a linear gain, about 0.501.
    const auto g6 = std::pow (10.0f, -6.0f / 20.0f);
    // The rows show the rules: -100 dB and below are silence, and inversion flips the sign. Mute
    // acts only when nothing is soloed, and once any channel is soloed, each soloed channel plays
    // even if muted while every other channel is silent.
    const Row rows[] = {
        { "unity",                { 0, 0, 0 },        {},                    {},                    {},                    { 1, 1, 1 } },
        { "-100 dB is silence",   { -100, -120, -6 }, {},                    {},                    {},                    { 0, 0, g6 } },
        { "mute without solo",    { 0, 0, 0 },        {},                    { true, false, true }, {},                    { 0, 1, 0 } },
        { "solo 2 beats any mute",{ 0, 0, 0 },        { false, true, false },{ true, true, false }, {},                    { 0, 1, 0 } },
        { "two soloed",           { 0, -6, 0 },       { true, true, false }, {},                    {},                    { 1, g6, 0 } },
        { "invert",               { 0, -6, 0 },       {},                    {},                    { true, true, false }, { -1, -g6, 1 } },
    };

    // The same rows run in both modes; the mode picks the first index of the channel arrays, and
    // the other mode's gains must stay at 1.
    for (const auto mode : { 0, 1 })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.name) + " in mode " + juce::String (mode));
            CA::CabSectionV2 cab;

            for (int k = 0; k < 3; ++k)
            {
                cab.channelGainDb[mode][k] = row.db[k];
                cab.channelSolo[mode][k] = row.solo[k];
                cab.channelMute[mode][k] = row.mute[k];
                cab.channelInvert[mode][k] = row.invert[k];
            }

            const auto gains = cab.effectiveGains (mode);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR (gains[(size_t) k], row.expected[k], 1.0e-6f) << "channel " << k;

            // The other mode's channels are untouched.
            for (const auto g : cab.effectiveGains (1 - mode))
                EXPECT_EQ (g, 1.0f);
        }
}

TEST (CabSection, PanKeepsTheCentreAtFullGainAndFadesTheFarSide)
{
    // Only the far side is faded, linearly. A negative pan p scales the right by 1 + p (-0.25
    // gives 0.75), and a positive p scales the left by 1 - p (0.5 gives 0.5).
    const struct { float pan, left, right; } rows[] = {
        { -1.0f, 1.0f, 0.0f }, { -0.25f, 1.0f, 0.75f }, { 0.0f, 1.0f, 1.0f }, { 0.5f, 0.5f, 1.0f }, { 1.0f, 0.0f, 1.0f },
    };

    for (const auto& row : rows)
    {
        const auto [left, right] = CA::CabSectionV2::panFactors (row.pan);
        EXPECT_FLOAT_EQ (left, row.left) << row.pan;
        EXPECT_FLOAT_EQ (right, row.right) << row.pan;
    }
}

// Grids and cabinet response are at 44.1 kHz while the section runs at 48 kHz. Unless
// skipRateCompensation is set, the built response is scaled by 44100 / 48000, about 0.919.
TEST (CabSection, MicrophoneModeSumsBothMicrophonesIntoTheCabinetResponseWithRateCompensation)
{
    for (const auto skip : { false, true })
    {
        SCOPED_TRACE (skip ? "no rate compensation" : "rate compensation");
        CA::CabSectionV2 cab;
        // A mono cabinet response far shorter than the microphones' 4096 samples.
        fillOneCabinet (cab, impulseAt (1, 100, 10));
        cab.skipRateCompensation = skip;
        cab.channelPan[0][0] = -1.0f;     // microphone 1 left only
        cab.channelMute[0][1] = true;     // microphone 2 off
        cab.channelGainDb[0][2] = -6.0f;  // cabinet response
        cab.channelPan[0][2] = 1.0f;      // right only
        cab.prepare (spec (48000.0));
        cab.rebuildIr();

        // The response stays at the grids' 44.1 kHz and their 4096 samples, even though the
        // cabinet response has only 100. Microphone 1 puts its impulse at sample 0 on the left,
        // and the cabinet's impulse at 10 arrives -6 dB down on the right.
        const auto& ir = cab.getLastBuiltIr();
        const auto h = skip ? 1.0f : 44100.0f / 48000.0f;
        ASSERT_EQ (ir.getNumChannels(), 2);
        EXPECT_EQ (ir.getNumSamples(), 4096);
        EXPECT_EQ (cab.getLastBuiltIrSampleRate(), 44100.0);
        EXPECT_FLOAT_EQ (ir.getSample (0, 0), h);
        EXPECT_FLOAT_EQ (ir.getSample (1, 0), 0.0f);
        EXPECT_FLOAT_EQ (ir.getSample (0, 10), 0.0f);
        EXPECT_NEAR (ir.getSample (1, 10), h * std::pow (10.0f, -6.0f / 20.0f), 1.0e-6f);
        // The two peaks sum to exactly the two expected samples, so microphone 2 adds nothing and
        // no other sample is set.
        EXPECT_NEAR (peak (ir, 0) + peak (ir, 1), h + h * std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f) << "nothing else in it";
    }
}

TEST (CabSection, SilentOrMissingResponsesGiveSilenceOrTheUnitImpulseByMode)
{
    struct Row
    {
        const char* name;
        int mode;
        bool storeResponses;
        bool silenceGains;
        float expectedPeak;
    };

    // In microphone mode, silent gains give silence. In stored-responses mode, stored responses at
    // -100 dB also give silence, but with nothing stored the unit impulse is used whatever the
    // gains.
    const Row rows[] = {
        { "microphones at -100 dB", 0, false, true, 0.0f },
        { "stored responses at -100 dB", 1, true, true, 0.0f },
        { "no stored responses", 1, false, false, 1.0f },
        { "no stored responses, gains silent", 1, false, true, 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        CA::CabSectionV2 cab;
        fillOneCabinet (cab, impulseAt (2, 4096, 0));
        cab.cabMode = row.mode;
        cab.prepare (spec (44100.0));

        if (row.storeResponses)
            for (int k = 0; k < 3; ++k)
                cab.setStoredIr (k, impulseAt (2, 512, k), 44100.0);

        if (row.silenceGains)
            for (int k = 0; k < 3; ++k)
                cab.channelGainDb[row.mode][k] = -100.0f;

        cab.rebuildIr();
        EXPECT_FLOAT_EQ (peak (cab.getLastBuiltIr(), 0), row.expectedPeak);
        EXPECT_FLOAT_EQ (peak (cab.getLastBuiltIr(), 1), row.expectedPeak);
    }
}

TEST (CabSection, StoredResponsesOfAnyShapeMixWithoutReadingPastThem)
{
    CA::CabSectionV2 cab;
    cab.cabMode = CA::CabSectionV2::storedResponses;
    cab.prepare (spec (44100.0));

    // Response 0 is mono with 0.5 at sample 2. With pan 0.5 the left gets 0.5 × 0.5 = 0.25 and the
    // right keeps 0.5, per the pan law above.
    cab.setStoredIr (0, impulseAt (1, 3, 2, 0.5f), 44100.0);          // mono and very short
    cab.setStoredIr (1, juce::AudioBuffer<float> (2, 0), 44100.0);    // empty
    // The impulse sits at 5000, beyond the 4096-sample work length, so it is cut off and the left
    // peak stays 0.25.
    cab.setStoredIr (2, impulseAt (2, 20000, 5000, 0.25f), 44100.0);  // longer than the work buffer
    cab.channelPan[1][0] = 0.5f;
    cab.channelSolo[1][1] = false;
    cab.rebuildIr();

    const auto& ir = cab.getLastBuiltIr();
    ASSERT_EQ (ir.getNumSamples(), 4096);
    EXPECT_FLOAT_EQ (ir.getSample (0, 2), 0.25f) << "mono left, panned half right";
    EXPECT_FLOAT_EQ (ir.getSample (1, 2), 0.5f) << "the mono channel feeds the right side too";
    EXPECT_FLOAT_EQ (peak (ir, 0), 0.25f) << "the long one is cut at the work length";

    // Soloing the empty channel silences the others: nothing sounds, no unit impulse either.
    cab.channelSolo[1][1] = true;
    cab.rebuildIr();
    EXPECT_EQ (peak (cab.getLastBuiltIr(), 0), 0.0f);
}

TEST (CabSection, ResamplingFollowsTheRateAndARateChangeResamplesStoredResponses)
{
    CA::CabSectionV2 cab;
    // Before prepare, resampleIr returns its input unchanged.
    EXPECT_EQ (cab.resampleIr (impulseAt (1, 1000, 0), 48000.0).getNumSamples(), 1000) << "unprepared: unchanged";

    cab.prepare (spec (44100.0));
    // After prepare at 44.1 kHz, length scales by the target rate over the source rate: 1000
    // samples at 22050 Hz become 2000. Channel count is kept, and empty stays empty.
    EXPECT_EQ (cab.resampleIr (impulseAt (1, 1000, 0), 44100.0).getNumSamples(), 1000);
    EXPECT_EQ (cab.resampleIr (impulseAt (2, 1000, 0), 22050.0).getNumSamples(), 2000);
    EXPECT_EQ (cab.resampleIr (impulseAt (2, 1000, 0), 22050.0).getNumChannels(), 2);
    EXPECT_EQ (cab.resampleIr (juce::AudioBuffer<float> (1, 0), 22050.0).getNumSamples(), 0);

    cab.setStoredIr (0, impulseAt (1, 4096, 0), 44100.0);
    cab.setStoredIr (1, juce::AudioBuffer<float>(), 44100.0);
    // Re-preparing at 96 kHz resamples each stored response from its own rate, so 4096 × 96000 /
    // 44100 gives about 8916 samples; the empty one stays empty.
    cab.prepare (spec (96000.0));
    EXPECT_EQ (cab.storedIrs[0].getNumSamples(), juce::roundToInt (4096.0 * 96000.0 / 44100.0));   // about 2.18 times
    EXPECT_EQ (cab.storedIrs[1].getNumSamples(), 0);

    // The work length follows the rate too.
    cab.cabMode = CA::CabSectionV2::storedResponses;
    cab.rebuildIr();
    EXPECT_EQ (cab.getLastBuiltIr().getNumSamples(), juce::roundToInt (4096.0 / 44100.0 * 96000.0));
}

TEST (CabSection, ImpulseModeConvolvesToTheImpulseLevel)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        CA::CabSectionV2 cab;
        // In impulse mode the built response is 128 samples long at both rates, and the sine comes
        // out at impulseLevel on both channels.
        cab.cabMode = CA::CabSectionV2::impulse;
        cab.impulseLevel = 0.5f;
        cab.prepare (spec (rate));
        cab.rebuildIr();

        EXPECT_EQ (cab.getLastBuiltIr().getNumSamples(), 128);
        EXPECT_NEAR (settledOutputLevel (cab, rate, 0), 0.5f, 0.01f);
        EXPECT_NEAR (settledOutputLevel (cab, rate, 1), 0.5f, 0.01f);
    }
}

TEST (CabSection, HandOverTakesNothingFromTheHeapAndNeverWaitsForTheLock)
{
    CA::CabSectionV2 cab;
    fillOneCabinet (cab, impulseAt (2, 4096, 0));
    // Prepared for 32-sample blocks, so each process call below covers one prepared block.
    cab.prepare (spec (48000.0, 32));

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    cab.process (context);   // the convolution's first block settles its own buffers

    for (const auto mode : { 0, 1, 2 })
    {
        // For each mode, rebuildIr leaves a response pending. While the lock is held, process must
        // not block and leaves it pending; the next block takes it.
        cab.cabMode = mode;
        cab.rebuildIr();
        ASSERT_TRUE (cab.isIrPending());

        // A writer holding the lock only delays the new response by a block.
        cab.getPendingLock().enter();
        cab.process (context);
        cab.getPendingLock().exit();
        EXPECT_TRUE (cab.isIrPending());

        // Counting starts only after the lock-held block, so only the block that takes the
        // response is measured.
        ScopedAllocationCounter allocations;
        cab.process (context);
        EXPECT_EQ (allocations.count(), 0u) << "mode " << mode;
        EXPECT_EQ (allocations.frees(), 0u) << "mode " << mode;
        EXPECT_FALSE (cab.isIrPending());
    }

    // A loader far behind: responses offered back to back until the convolution refuses one,
    // which then waits with the section. Offering it again, block after block, takes nothing
    // from the heap and gives nothing back to it either.
    cab.cabMode = CA::CabSectionV2::microphones;
    auto refused = false;

    // Stops at the first block after which a response is still pending, that is, one the
    // convolution refused.
    for (int i = 0; i < maxBackToBackOffers && ! refused; ++i)
    {
        // Gain cycles through 0 to -39 dB so each offer differs from the one before.
        cab.channelGainDb[0][0] = (float) -(i % 40);
        cab.rebuildIr();
        cab.process (context);
        refused = cab.isIrPending();
    }

    ASSERT_TRUE (refused) << "the loader kept up with every offer";

    ScopedAllocationCounter allocations;
    // Fifty blocks, each re-offering the refused response.
    for (int block = 0; block < 50; ++block)
        cab.process (context);

    EXPECT_EQ (allocations.count(), 0u) << "while the loader is behind";
    EXPECT_EQ (allocations.frees(), 0u) << "while the loader is behind";
}

TEST (CabSection, AResponseTheLoaderCannotTakeYetIsOfferedAgainSoTheLastSettingIsHeard)
{
    // Stored responses at 44.1 kHz, so the level is the channel's gain alone.
    CA::CabSectionV2 cab;
    cab.cabMode = CA::CabSectionV2::storedResponses;
    cab.prepare (spec (44100.0));
    cab.setStoredIr (0, impulseAt (1, 4096, 0), 44100.0);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);

    // Back to back, far faster than the loader builds its engines: 0 dB and -20 dB in turn,
    // the last one -6 dB.
    for (int i = 0; i < maxBackToBackOffers; ++i)
    {
        // 0 and -20 dB alternate so consecutive offers always differ; the final -6.0206 dB is a
        // gain of 0.5, the level levelSettlesAt waits for.
        cab.channelGainDb[1][0] = i == maxBackToBackOffers - 1 ? -6.0206f : (i % 2 == 0 ? 0.0f : -20.0f);
        cab.rebuildIr();
        cab.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // The loader works through its queue: the last setting must be heard in the end.
    EXPECT_TRUE (levelSettlesAt (cab, 44100.0, 0.5f)) << "the last response was dropped";
}

TEST (CabSection, BlocksLongerThanPreparedAreTakenInPreparedPiecesEvenDuringACrossfade)
{
    // Prepared for 32 frames; the host sends 2048 while the response changes again and again,
    // so many long blocks fall inside a crossfade.
    CA::CabSectionV2 cab;
    cab.cabMode = CA::CabSectionV2::impulse;
    // Each 2048-frame block below is 64 prepared pieces of 32.
    cab.prepare (spec (48000.0, 32));

    cab.impulseLevel = 0.5f;
    cab.rebuildIr();
    // Starts the loop from a settled 0.5 so the later peaks are measured only against crossfades
    // between known levels.
    ASSERT_TRUE (levelSettlesAt (cab, 48000.0, 0.5f)) << "the first response";

    juce::AudioBuffer<float> buffer (2, 2048);
    double phase = 0.0;

    for (int round = 0; round < 200; ++round)
    {
        // The level alternates between 0.25 and 0.5 every 10 rounds. No block may exceed 0.5 by
        // more than 1e-3, so a crossfade never overshoots. Round 190 sets 0.5, which is where it
        // must settle.
        if (round % 10 == 0)
        {
            cab.impulseLevel = round % 20 == 0 ? 0.25f : 0.5f;
            cab.rebuildIr();
        }

        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1000.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * phase));

        juce::dsp::AudioBlock<float> block (buffer);
        cab.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_LE (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 0.5f + 1.0e-3f) << "round " << round;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    EXPECT_NEAR (settledOutputLevel (cab, 48000.0, 0), 0.5f, 0.01f);
}

TEST (CabSection, NothingIsBuiltBeforePrepare)
{
    // Before prepare, rebuildIr leaves nothing pending, and process leaves the audio untouched.
    CA::CabSectionV2 cab;
    cab.rebuildIr();
    EXPECT_FALSE (cab.isIrPending());

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    cab.process (juce::dsp::ProcessContextReplacing<float> (block));   // unprepared: left alone
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
}

TEST (RectifiedEnvelope, AddsTheSlowEnvelopeOfTheRectifiedSignalAndForgetsConstantLevels)
{
    // One filter runs on the whole block and the other sample by sample through processSample;
    // they must agree at every 97th sample on both channels.
    CA::RectifiedEnvelopeFilter block, single;
    block.prepare (spec (48000.0));
    single.prepare (spec (48000.0));

    // Two seconds at 48 kHz: channel 0 is a constant 0.5 and channel 1 a sine.
    juce::AudioBuffer<float> buffer (2, 48000 * 2);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, (float) std::sin (i * 0.05));
    }

    auto expected = buffer;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            expected.setSample (ch, i, single.processSample (expected.getSample (ch, i), ch));

    juce::dsp::AudioBlock<float> audio (buffer);
    block.process (juce::dsp::ProcessContextReplacing<float> (audio));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); i += 97)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i));

    // The envelope rises at first, then the high-pass takes the constant part away.
    EXPECT_GT (buffer.getMagnitude (0, 0, 4800), 0.5f);
    EXPECT_NEAR (buffer.getSample (0, buffer.getNumSamples() - 1), 0.5f, 0.01f);

    // After reset, silence in gives exactly zero out, so no envelope or filter state is left over.
    block.reset();
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    juce::dsp::AudioBlock<float> quiet (silence);
    block.process (juce::dsp::ProcessContextReplacing<float> (quiet));
    EXPECT_EQ (silence.getMagnitude (0, 64), 0.0f);
}
