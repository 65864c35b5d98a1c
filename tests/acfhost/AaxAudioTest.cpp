/*
 * Runs the AAX build of the plug-in as a host would and checks its audio output. It covers every
 * channel layout at rates from 8 to 192 kHz, uneven block sizes, bad input samples, a context the
 * instance skips, automation from a second thread, and a sample-by-sample match with the VST3
 * build. Each test makes its own instance from LoadedAaxPlugin::get(). It feeds the instance
 * fillTone's two-tone signal in planar blocks and sums the output with Level, to check that every
 * sample stays finite and that energy comes through.
 */
#include "AaxPluginFixture.h"

#include "plugin_host/BuiltVst3.h"

#include <gmock/gmock.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace AcfHost;

namespace
{
// Writes a 220 Hz tone at 0.2, shifted by one radian per channel, plus a 1870 Hz tone at 0.05, so
// no sample exceeds 0.25. Time is the absolute frame (start + i) over the rate, so blocks given
// increasing starts join without a phase jump; at 48 kHz frame 480 is t = 0.01 s.
void fillTone (PlanarAudio& audio, int64_t start, double rate)
{
    for (int c = 0; c < audio.channels(); ++c)
        for (int i = 0; i < audio.frames(); ++i)
        {
            const auto t = (double) (start + i) / rate;
            audio.data[(size_t) c][(size_t) i] = (float) (0.2 * std::sin (2.0 * M_PI * 220.0 * t + c)
                                                          + 0.05 * std::sin (2.0 * M_PI * 1870.0 * t));
        }
}

// Sums the squared samples of each output channel and tracks whether every sample seen so far was
// finite. The sum is not averaged, so it grows with every block added.
struct Level
{
    bool finite = true;
    std::vector<double> energy;

    // Only the first frames samples of each channel count, matching the block just processed even
    // when the buffer is larger.
    void add (const PlanarAudio& audio, int frames)
    {
        // With an unchanged channel count, resize keeps the sums already gathered, so add can be
        // called once per block.
        energy.resize ((size_t) audio.channels(), 0.0);
        for (int c = 0; c < audio.channels(); ++c)
            for (int i = 0; i < frames; ++i)
            {
                const auto v = audio.data[(size_t) c][(size_t) i];
                // Once a NaN or infinity has been seen, finite stays false for every later block.
                finite = finite && std::isfinite (v);
                energy[(size_t) c] += (double) v * v;
            }
    }
};

#if defined (__SANITIZE_ADDRESS__)
// Sets the shortest warm-up in the VST3 comparison; an address-sanitised build runs slower, so it
// waits longer.
constexpr int warmUpMilliseconds = 6000;
#else
constexpr int warmUpMilliseconds = 1500;
#endif
}

TEST (AaxAudio, EveryLayoutProducesAudioAtHostRatesFrom8To192kHz)
{
    auto& plugin = LoadedAaxPlugin::get();
    struct Layout { const char* name; int32_t input, output; };
    const Layout layouts[] = { { "mono to mono", LoadedAaxPlugin::mono, LoadedAaxPlugin::mono },
                               { "mono to stereo", LoadedAaxPlugin::mono, LoadedAaxPlugin::stereo },
                               { "stereo to stereo", LoadedAaxPlugin::stereo, LoadedAaxPlugin::stereo } };

    for (const double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        for (const auto& layout : layouts)
        {
            SCOPED_TRACE (std::string (layout.name) + " at " + std::to_string ((int) rate));
            auto instance = plugin.makeInstance (rate, layout.input, layout.output);
            ASSERT_NE (instance->component(), nullptr);

            PlanarAudio input (instance->numInputs(), 512), output (instance->numOutputs(), 512);
            Level level;

            // Runs blocks while the start frame is below 0.4 s of audio; at 8000 Hz the limit is
            // 3200 frames, so starts 0 to 3072 give 7 blocks of 512.
            for (int64_t frame = 0; frame < (int64_t) (rate * 0.4); frame += 512)
            {
                fillTone (input, frame, rate);
                instance->process (input.in(), output.out(), 512);
                level.add (output, 512);
            }

            EXPECT_TRUE (level.finite);
            for (size_t c = 0; c < level.energy.size(); ++c)
                EXPECT_GT (level.energy[c], 1.0) << "output channel " << c;
        }
    }
}

TEST (AaxAudio, HostBlocksOfAnySizeUpToAndBeyondThePreparedSize)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    PlanarAudio input (2, 8192), output (2, 8192);
    Level level;
    int64_t position = 0;

    // Small and odd blocks, a block larger than the host announced, then small ones again.
    for (const int frames : { 32, 32, 1, 7, 333, 1024, 8192, 32, 64, 500 })
    {
        fillTone (input, position, 48000.0);
        instance->process (input.in(), output.out(), frames);
        level.add (output, frames);
        position += frames;
    }

    EXPECT_TRUE (level.finite);
    EXPECT_GT (level.energy[0] + level.energy[1], 1.0);
}

TEST (AaxAudio, NaNFromAPreviousPlugInDoesNotCrashTheProcess)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    PlanarAudio input (2, 256), output (2, 256);

    fillTone (input, 0, 48000.0);
    // A NaN on channel 0 and an infinity on channel 1 arrive in the first block, whose output must
    // already be finite.
    input.data[0][17] = std::numeric_limits<float>::quiet_NaN();
    input.data[1][200] = std::numeric_limits<float>::infinity();
    instance->process (input.in(), output.out(), 256);

    Level badBlock;
    badBlock.add (output, 256);
    EXPECT_TRUE (badBlock.finite) << "the block that brought the bad samples";

    Level later;
    // Nineteen clean blocks follow; energy above 0.1 shows the plug-in has not been left silent by
    // the bad samples.
    for (int block = 1; block < 20; ++block)
    {
        fillTone (input, block * 256, 48000.0);
        instance->process (input.in(), output.out(), 256);
        later.add (output, 256);
    }

    EXPECT_TRUE (later.finite);
    EXPECT_GT (later.energy[0] + later.energy[1], 0.1) << "the plug-in sounds again";
}

// A context that the instance does not process (its layout refused since the host changed it)
// leaves no stale samples in the host's outputs: every channel of the host's current output
// layout is cleared, and nothing past the end of the host's list is written.
TEST (AaxAudio, AContextTheInstanceSkipsHasItsOutputsCleared)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    PlanarAudio input (2, 256), stereoOut (2, 256);
    fillTone (input, 0, 48000.0);
    // A stereo block is processed first, so the instance has produced output before the layout
    // changes.
    instance->process (input.in(), stereoOut.out(), 256);

    // The host switches to stereo in, mono out, and preparing that context must still succeed.
    instance->changeStemFormats (LoadedAaxPlugin::stereo, LoadedAaxPlugin::mono);
    ASSERT_TRUE (instance->prepareContext());

    PlanarAudio monoOut (1, 256);
    // Every sample is set to 42 so that any sample left unwritten fails the Each (0.0f) check.
    for (auto& v : monoOut.data[0])
        v = 42.0f;

    instance->process (input.in(), monoOut.out(), 256);

    EXPECT_THAT (monoOut.data[0], ::testing::Each (0.0f));
    EXPECT_TRUE (instance->outputGuardUntouched()) << "written past the host's one output";
}

// The AAX build and the VST3 build carry the same processor: for the same state and the same
// input their outputs agree to within 1e-4 (-80 dB below full scale) on every sample, with
// every section on, the modulation in either of its modes.
TEST (AaxAudio, MatchesTheVst3BuildForTheSameState)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    constexpr float tolerance = 1.0e-4f;

    for (const double modMode : { 0.0, 1.0 })
    {
        SCOPED_TRACE (modMode == 0.0 ? "chorus" : "tremolo");
        auto vst3 = loadBuiltVst3();
        ASSERT_NE (vst3.instance, nullptr) << "could not load " << LUTORA_VST3_BUNDLE;
        auto& reference = *vst3.instance;

        auto aax = LoadedAaxPlugin::get().makeInstance (rate);
        const auto ids = aax->parameterIds();
        const auto expected = expectedProductParameters();
        auto& referenceParameters = reference.getParameters();
        // Both builds are indexed by the same position i below, so the reference needs at least as
        // many parameters as the expected list.
        ASSERT_GE (referenceParameters.size(), (int) expected.size());

        // The AAX instance was prepared at its initialisation, before the host set any value;
        // the reference is prepared first as well, for the block size it is played with. Then
        // both get a state away from the defaults: every parameter moved and every switch on.
        reference.setRateAndBufferSizeDetails (rate, blockSize);
        reference.prepareToPlay (rate, blockSize);

        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ (referenceParameters[(int) i]->getName (64).toStdString(), expected[i].name);
            // Each parameter gets a different starting point, 0.31 + 0.17 i wrapped into [0, 1): i
            // = 1 gives 0.48 and i = 5 gives 0.16. That point is passed through legalProductValue
            // with the parameter's index.
            auto value = legalProductValue ((int) i, std::fmod (0.31 + 0.17 * (double) i, 1.0));

            // ModMode takes the mode under test, and two-step parameters are set to 1.0 so every
            // switch is on.
            if (expected[i].id == "ModMode")
                value = modMode;
            else if (expected[i].steps == 2)
                value = 1.0;

            // The same value goes to both builds: to the AAX instance through the host's set call,
            // and to the VST3 one as a float through setValueNotifyingHost.
            aax->parameters()->HostSetParameterValue (ids[i].c_str(), value);
            referenceParameters[(int) i]->setValueNotifyingHost ((float) value);
        }

        PlanarAudio silence (2, blockSize), aaxOut (2, blockSize);
        juce::AudioBuffer<float> referenceBuffer (2, blockSize);
        juce::MidiBuffer midi;

        // Both builds rebuild their impulse response on their own message thread after being
        // prepared: give both the time, processing silence as a host does meanwhile.
        const auto warmUpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds (warmUpMilliseconds);
        int warmUpBlocks = 0;

        // Runs until the time has passed and at least 400 blocks are done, whichever comes later.
        // 400 blocks of 256 frames are about 2.1 s at 48 kHz. runDispatchLoopUntil (2) lets the
        // message thread run for up to 2 ms between blocks.
        while (std::chrono::steady_clock::now() < warmUpEnd || warmUpBlocks < 400)
        {
            aax->process (silence.in(), aaxOut.out(), blockSize);
            // processBlock works in place, so the buffer is cleared to feed silence, not the
            // previous output.
            referenceBuffer.clear();
            reference.processBlock (referenceBuffer, midi);
            ++warmUpBlocks;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }

        PlanarAudio input (2, blockSize);
        float largestDifference = 0.0f, peak = 0.0f;

        for (int block = 0; block < 200; ++block)
        {
            fillTone (input, (int64_t) block * blockSize, rate);
            aax->process (input.in(), aaxOut.out(), blockSize);

            for (int c = 0; c < 2; ++c)
                referenceBuffer.copyFrom (c, 0, input.data[(size_t) c].data(), blockSize);

            reference.processBlock (referenceBuffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto a = aaxOut.data[(size_t) c][(size_t) i];
                    const auto b = referenceBuffer.getSample (c, i);
                    largestDifference = std::max (largestDifference, std::abs (a - b));
                    // peak is the reference's largest magnitude; it shows the state lets signal
                    // through, so the comparison is not between two silent outputs.
                    peak = std::max (peak, std::abs (b));
                }
        }

        reference.releaseResources();
        // Writes the largest difference into the test report, one property per modulation mode.
        RecordProperty (modMode == 0.0 ? "largestDifferenceChorus" : "largestDifferenceTremolo", std::to_string (largestDifference));

        EXPECT_GT (peak, 0.01f) << "the state lets the signal through";
        EXPECT_LE (largestDifference, tolerance) << "peak " << peak;
    }
}

TEST (AaxAudio, ALayoutTheProductDoesNotOfferIsRefusedAtInitialisation)
{
    auto& plugin = LoadedAaxPlugin::get();
    // The instance is built directly with stereo in and mono out, a layout the product refuses;
    // initialisation must answer -20009 and describe no component.
    AcfEffectInstance instance (plugin.host(), plugin.effect(), 48000.0, LoadedAaxPlugin::stereo, LoadedAaxPlugin::mono);

    EXPECT_EQ (instance.initialiseResult(), -20009);
    EXPECT_EQ (instance.component(), nullptr) << "no component was described for it either";
}

TEST (AaxAudio, HostAutomationFromItsOwnThreadWhileTheAudioRuns)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    const auto ids = instance->parameterIds();
    std::atomic<bool> running { true };

    // A host sets values from its automation thread while its audio thread processes.
    std::thread automation ([&]
    {
        // MasterBypassID and power are never moved. The value (step % 97) / 96 climbs from 0 to 1
        // over 97 steps, and since that cycle differs from the number of IDs, each parameter meets
        // changing values.
        for (int step = 0; running; ++step)
        {
            const auto& id = ids[(size_t) step % ids.size()];
            if (id != "MasterBypassID" && id != "power")
                instance->parameters()->HostSetParameterValue (id.c_str(), legalProductValue ((int) ((size_t) step % ids.size()), (step % 97) / 96.0));
            std::this_thread::yield();
        }
    });

    PlanarAudio input (2, 128), output (2, 128);
    Level level;

    // 600 blocks of 128 frames at 48 kHz are 1.6 s of audio processed while the other thread
    // writes.
    for (int block = 0; block < 600; ++block)
    {
        fillTone (input, (int64_t) block * 128, 48000.0);
        instance->process (input.in(), output.out(), 128);
        level.add (output, 128);
    }

    // The thread loops until running is false, so the store must come before join, or join would
    // never return.
    running = false;
    automation.join();
    EXPECT_TRUE (level.finite);
}
