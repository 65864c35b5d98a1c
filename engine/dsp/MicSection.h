#pragma once

#include "engine/ImpulseResponseNames.h"
#include "engine/processor/MessageThreadCheck.h"
#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/IrGrid.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

// The impulse-response engine: builds a stereo response (MID in channel 0, SIDE in channel 1)
// for the current guitar, microphone, pickup kind and microphone placement, hands it to the
// audio thread through one pending slot, and convolves with it.
//
// Threads: the selection fields may be written from any thread before updateImpulseResponse;
// rebuilds run one at a time, on the message thread, or for a host that renders offline on the
// thread that processes (so no grid is ever interpolated from two threads at once); process runs
// on the audio thread, which in real time only ever try-locks the pending slot.
class MicSection : public juce::dsp::ProcessorBase,
                   public juce::AsyncUpdater,
                   private juce::Timer
{
public:
    static constexpr int numGuitars = ImpulseResponseNames::numGuitars;
    static constexpr int numMics = ImpulseResponseNames::numMics;
    static constexpr int irLength = 4096;

    // The convolution's partition, whatever maximum the host prepares. JUCE's zero-latency
    // engine transforms a whole partition on every call, so a partition sized to a large
    // prepared maximum made every small block cost as much as the largest one; host blocks
    // are convolved in slices of at most this length instead (same output, to rounding).
    static constexpr juce::uint32 convolutionBlockSize = 128;

    using GridFamily = std::array<std::array<IrGrid, numMics>, numGuitars>;

    // irSampleRate: the rate the embedded responses were measured at.
    explicit MicSection (double irSampleRate);
    ~MicSection() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Asks for a rebuild on the message thread; calls made before it runs coalesce into one.
    // From the message thread the request is posted at once. Any other thread (a host's
    // automation arrives on the audio thread) only raises a flag that a 10 ms timer takes up:
    // posting a message takes a lock, may allocate and makes a system call.
    virtual void updateImpulseResponse();

    static constexpr int requestPollMilliseconds = 10;

    void handleAsyncUpdate() override;

    // For a host that renders offline, before a block, on the thread that processes: waits,
    // locks and allocates as it must. A requested response is built here (or the build under
    // way on the message thread is waited for), and the newest one is put in place for the
    // block, as if it had always played: the input the convolution has heard is run through
    // it again. Where a response was already playing, the block crossfades to the new one over
    // the same time and with the same ramp as the convolution does in real time; a response
    // built meanwhile waits for the end of the fade, as it would in real time.
    void takeUpResponseNow();

    // The convolution's crossfade between two responses in real time, matched offline.
    static constexpr double crossfadeSeconds = 0.05;

    // Any thread, before a new state's settings arrive: offline, the next response goes in at
    // once, as after prepare, so a state loaded mid-render sounds whole from its first block.
    void cutToNextResponse() noexcept          { cutRequested.store (true, std::memory_order_release); }

    // The selection. Written from any thread, read by the rebuild.
    CA::AtomicTarget<int> guitarIndex { 0 };
    CA::AtomicTarget<int> micIndex { 0 };
    CA::AtomicTarget<int> pickupMode { 0 };     // 0 magnetic (PK), 1 piezo (PZ)
    CA::AtomicTarget<float> micPosition { 0.5f };
    CA::AtomicTarget<float> micDistance { 0.0f };

    // Cells are filled and decoded once, at construction of the owner; read-only afterwards.
    GridFamily pkMidGrids, pzMidGrids, pkSideGrids, pzSideGrids;

    // Diagnostics: responses built (dropped requests before prepare do not count) and
    // responses handed to the convolution so far.
    int getNumRebuilds() const noexcept        { return numRebuilds.load (std::memory_order_relaxed); }
    int getNumLoads() const noexcept           { return numLoads.load (std::memory_order_relaxed); }

    // Length of the response the convolution is playing now (1 until the first load);
    // call from the thread that calls process.
    int getCurrentIrLength() const             { return playing->getCurrentIRSize(); }

    // The lock guarding the pending slot, so a caller can prove the audio thread never waits.
    juce::SpinLock& getPendingLock() noexcept  { return irLock; }

private:
    void timerCallback() override;

    // Builds the response if one is requested; one build at a time, whichever thread asks.
    void buildRequestedResponse();

    // Audio thread, pending slot locked: hands the waiting response to the given convolution.
    void loadPendingResponse (juce::dsp::Convolution& target);

    // Offline, pending slot locked: prepares the given convolution afresh with the newest
    // response and runs the heard input through it.
    void putResponseInPlace (juce::dsp::Convolution& target);

    // Convolves a slice with the playing response, mixed with the faded one while a fade lasts.
    void convolveSlice (juce::dsp::AudioBlock<float> slice) noexcept;

    // Audio thread: keeps the block's input as the latest the convolution has heard.
    void rememberInput (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Offline: runs the remembered input through the given convolution, its output unheard.
    void replayInput (juce::dsp::Convolution& target);

    std::atomic<bool> rebuildRequested { false };
    juce::CriticalSection buildLock;
    MessageThreadCheck messageThread;
    juce::AudioBuffer<float> pendingIr;   // built for the convolution to take over; read by nothing else
    double pendingSampleRate = 0.0;
    bool irReady = false;
    juce::SpinLock irLock;
    std::atomic<double> sampleRate { 0.0 };

    const double responseRate;
    // Real time only ever loads into the one playing; offline, a new response is put in place
    // in the other, and the two swap. One loader thread serves both.
    juce::dsp::ConvolutionMessageQueue loaderQueue;
    juce::dsp::Convolution convolutionA { loaderQueue }, convolutionB { loaderQueue };
    juce::dsp::Convolution* playing = &convolutionA;
    juce::dsp::Convolution* fading = &convolutionB;
    bool responsePlaying = false;          // since prepare or reset; audio thread
    std::atomic<bool> cutRequested { false };
    int fadeLength = 0, fadeDone = 0;      // fadeDone == fadeLength: no fade under way
    juce::AudioBuffer<float> fadeScratch;  // the faded response's output of a slice
    juce::dsp::ProcessSpec convolutionSpec {};
    juce::uint32 sliceLength = convolutionBlockSize;   // audio thread; set by prepare

    // The last input the convolution heard, as long as the longest response at this rate, in a
    // ring; audio thread. A slice of it at a time is replayed through the scratch.
    juce::AudioBuffer<float> heardInput, replayScratch;
    int heardEnd = 0, heardLength = 0;

    std::atomic<int> numRebuilds { 0 };
    std::atomic<int> numLoads { 0 };

    JUCE_DECLARE_NON_COPYABLE (MicSection)
};
