// The parameter registry, packet dispatch and the owner mutex that serialises it.
#include "AaxTestSupport.h"
#include "RecordingAutomation.h"
#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"
#include <atomic>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace
{
    // Heap-allocates a float parameter whose name repeats its identifier, with a linear taper and
    // a three-digit number display. Whoever receives the pointer owns it, and the tests hand each
    // one to a registry.
    AAX_CParameter<float>* newParameter (const char* id, float value = 0.5f)
    {
        return new AAX_CParameter<float> (id, AAX_CString (id), value, AAX_CLinearTaperDelegate<float, 0>(), AAX_CNumberDisplayDelegate<float, 3, 0>(), true);
    }

    // An effect-parameters object whose packets reach a fake host controller.
    struct PacketFixture : ::testing::Test
    {
        fake::Host host;
        // The host object offers only controller1 and automation, so every packet the effect posts
        // shows up as a call to controller1 at position 12.
        fake::Object& hostObject = host.make ("hostObject", { "controller1", "automation" });
        // Held as a raw pointer; the AddRef in SetUp and the Release in TearDown bound its
        // lifetime.
        AAX_CEffectParameters* effect = new AAX_CEffectParameters();
        AAX_CPacketDispatcher* dispatcher = nullptr;

        // Adds no fields, so casting an effect to Access only exposes its protected dispatcher and
        // registry to the tests.
        struct Access : AAX_CEffectParameters
        {
            static AAX_CPacketDispatcher& dispatcherOf (AAX_CEffectParameters& e) { return static_cast<Access&> (e).mDispatcher; }
            static ParameterRegistry& registryOf (AAX_CEffectParameters& e) { return static_cast<Access&> (e).mRegistry; }
        };

        // The registry gets MasterBypassID at 1.0 and Gain at 0.25, and the packet tests below
        // read these values back from posted packets.
        void SetUp() override
        {
            effect->AddRef();
            effect->Initialize (static_cast<IACFUnknown*> (hostObject.unknown()));
            dispatcher = &Access::dispatcherOf (*effect);
            Access::registryOf (*effect).AddParameter (newParameter ("MasterBypassID", 1.0f));
            Access::registryOf (*effect).AddParameter (newParameter ("Gain", 0.25f));
        }
        void TearDown() override
        {
            effect->ReleaseHostObjects();
            effect->Release();
        }

        // Every packet built with this handler is filled by the dispatcher's FillParameterPacket,
        // which copies the parameter's current value into the packet.
        AAX_CPacketHandler<AAX_CPacketDispatcher> standardHandler()
        {
            return AAX_CPacketHandler<AAX_CPacketDispatcher> (dispatcher, &AAX_CPacketDispatcher::FillParameterPacket);
        }

        // Position 12 of controller1 is where QueuePacket lands, so this lists every packet posted
        // so far.
        std::vector<fake::Call> posted() { return fake::callsTo ("controller1", 12); }
    };
}

TEST (Registry, OwnsParametersAndFindsThemByIdentifierOrPosition)
{
    aaxtest::RecordingAutomation automation;
    {
        // Scoped so that leaving the block destroys the registry; the detach events checked after
        // it come from that destruction.
        ParameterRegistry registry;
        registry.SetAutomation (&automation);
        registry.AddParameter (newParameter ("Gain"));
        registry.AddParameter (newParameter ("Drive"));
        // A null parameter is ignored and leaves the count unchanged.
        registry.AddParameter (nullptr);

        std::unique_ptr<AAX_CParameter<float>> duplicate (newParameter ("Gain"));
        registry.AddParameter (duplicate.get());   // refused: the caller keeps it, unattached
        EXPECT_EQ (registry.Count(), 2);
        // Attach events follow insertion order, and the refused duplicate adds none.
        EXPECT_EQ (automation.events, (std::vector<std::string> { "attach Gain", "attach Drive" }));

        EXPECT_STREQ (registry.ParameterAt (1)->GetIdentifier(), "Drive");
        // Valid positions run from 0 to Count() - 1, so both -1 and 2 give null.
        EXPECT_EQ (registry.ParameterAt (-1), nullptr);
        EXPECT_EQ (registry.ParameterAt (2), nullptr);
        EXPECT_EQ (registry.FindParameter ("Drive"), registry.ParameterAt (1));
        // Lookup compares identifiers case-sensitively, and a null identifier finds nothing
        // instead of failing.
        EXPECT_EQ (registry.FindParameter ("drive"), nullptr);
        EXPECT_EQ (registry.FindParameter (nullptr), nullptr);
        EXPECT_EQ (registry.IndexOf ("Drive"), 1);
        EXPECT_EQ (registry.IndexOf ("Unknown"), -1);
        EXPECT_EQ (registry.IndexOf (nullptr), -1);
        // Cleared so that only the events raised by the registry's destruction remain to be
        // checked.
        automation.events.clear();
    }
    // Destruction detaches every owned parameter, in the order they were added.
    EXPECT_EQ (automation.events, (std::vector<std::string> { "detach Gain", "detach Drive" }));
}

TEST_F (PacketFixture, NewPacketsAreDirtyAndSharedFieldsPostOnce)
{
    dispatcher->AddParameterPacket ("MasterBypassID", 3, standardHandler());
    dispatcher->AddParameterPacket ("Gain", 3, standardHandler());

    // New packets start dirty, so the first send posts before any value has changed, and it
    // returns 0.
    EXPECT_EQ (dispatcher->SendDirtyPackets(), 0);
    auto sent = posted();
    ASSERT_EQ (sent.size(), 1u);   // one packet for the field, built by the first identifier in order
    EXPECT_EQ (sent[0].integer (0), 3);
    // Argument 0 is the field, argument 1 the data pointer and argument 2 the byte count: 4 here,
    // the size of one float.
    EXPECT_EQ (sent[0].integer (2), 4);
    EXPECT_EQ (*sent[0].pointer<const float> (1), 0.25f);   // "Gain" sorts before "MasterBypassID"

    // Nothing is dirty now, so the second send posts nothing and the count stays at 1.
    EXPECT_EQ (dispatcher->SendDirtyPackets(), 0);
    EXPECT_EQ (posted().size(), 1u);

    // Setting the bypass value through the effect marks field 3 dirty again.
    EXPECT_EQ (effect->HostSetParameterValue ("MasterBypassID", 0.0), 0);
    // The next post through controller1 answers -20021, and SendDirtyPackets hands that result
    // back unchanged.
    hostObject.returns ("controller1", 12, -20021);
    EXPECT_EQ (effect->SendDirtyPackets(), -20021);
    EXPECT_EQ (posted().size(), 2u);
    EXPECT_EQ (effect->SendDirtyPackets(), 0);   // a failed post is not retried

    // Marking an identifier that has no packet returns 0 and dirties nothing, so the following
    // send posts nothing.
    EXPECT_EQ (dispatcher->MarkPacketDirty ("Nothing"), 0);
    EXPECT_EQ (effect->SendDirtyPackets(), 0);
    EXPECT_EQ (posted().size(), 2u);
}

TEST_F (PacketFixture, PacketsHoldTheValueOfTheFirstTypedReadThatAnswers)
{
    // Overrides only the bool read, which always answers true; the packet then carries a uint32_t
    // 1 instead of the stored float 1.0.
    struct BoolParameter : AAX_CParameter<float>
    {
        BoolParameter() : AAX_CParameter<float> ("Flag", AAX_CString ("Flag"), 1.0f, AAX_CLinearTaperDelegate<float, 0>(), AAX_CNumberDisplayDelegate<float, 3, 0>(), true) {}
        bool ReadBoolValue (bool* v) const override { *v = true; return true; }
    };
    Access::registryOf (*effect).AddParameter (new BoolParameter());
    dispatcher->AddParameterPacket ("Flag", 4, standardHandler());
    // No parameter is registered under Missing, and the Empty handler has no callback; neither of
    // them posts.
    dispatcher->AddParameterPacket ("Missing", 5, standardHandler());
    dispatcher->AddParameterPacket ("Empty", 6, AAX_CPacketHandler<AAX_CPacketDispatcher> (dispatcher, static_cast<AAX_CPacketHandler<AAX_CPacketDispatcher>::PacketCallback> (nullptr)));

    EXPECT_EQ (dispatcher->SendDirtyPackets(), 0);
    const auto sent = posted();
    ASSERT_EQ (sent.size(), 1u);   // the missing parameter and the empty handler post nothing
    EXPECT_EQ (sent[0].integer (0), 4);
    EXPECT_EQ (*sent[0].pointer<const uint32_t> (1), 1u);
    // Field 5's packet exists but is empty and clean, while its data buffer already holds 8 bytes.
    EXPECT_EQ (dispatcher->PacketForField (5)->size, 0u);
    EXPECT_FALSE (dispatcher->PacketForField (5)->dirty);
    EXPECT_EQ (dispatcher->PacketForField (5)->data.size(), 8u);
}

TEST_F (PacketFixture, AfterTheHostObjectsAreReleasedNothingIsPosted)
{
    dispatcher->AddParameterPacket ("Gain", 3, standardHandler());
    // Once the host objects are released, the dirty Gain packet is not sent and the send still
    // answers 0.
    effect->ReleaseHostObjects();
    EXPECT_EQ (effect->SendDirtyPackets(), 0);
    EXPECT_TRUE (posted().empty());
}

TEST (OwnerMutex, TheOwnerPassesThroughAndOnlyTheOutermostLockReleases)
{
    OwnerMutex mutex;
    // The flags let the main thread see when the other thread has reached its lock call and
    // whether it got through.
    std::atomic<bool> otherIsLocking { false }, otherHasIt { false };
    std::thread other;
    {
        OwnerMutex::ScopedLock outer (&mutex);
        {
            OwnerMutex::ScopedLock inner (&mutex);   // passes through without waiting
            EXPECT_TRUE (mutex.IsOwnedByCallingThread());
        }
        EXPECT_TRUE (mutex.IsOwnedByCallingThread());   // the inner lock released nothing
        // This thread must block in its lock call until the outer lock's scope ends.
        other = std::thread ([&] {
            otherIsLocking = true;
            OwnerMutex::ScopedLock lock (&mutex);
            otherHasIt = true;
        });

        // Once the other thread is inside its lock call, it gets ample time in which a lock
        // that let it through would have done so.
        while (! otherIsLocking.load())
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        EXPECT_FALSE (otherHasIt.load());   // still waiting for the outer lock
        EXPECT_TRUE (mutex.IsOwnedByCallingThread());
    }
    // Leaving the block released the outer lock, so the other thread acquires it and join returns.
    other.join();
    EXPECT_TRUE (otherHasIt.load());
    // With no holder left, Lock answers true; it has to be paired with Unlock.
    EXPECT_TRUE (mutex.Lock());
    mutex.Unlock();

    OwnerMutex::ScopedLock none (nullptr);   // a dispatcher without a mutex runs unlocked
}

// Two threads drive the dispatcher as a host does: set-value calls mark packets dirty while the
// other thread sends them. Run under ThreadSanitizer in the test run.
TEST_F (PacketFixture, HostValuesAndPacketSendingFromTwoThreads)
{
    dispatcher->AddParameterPacket ("MasterBypassID", 3, standardHandler());
    dispatcher->AddParameterPacket ("Gain", 3, standardHandler());
    constexpr int rounds = 2000;
    std::atomic<int> sent { 0 };

    // Counts the sends that answer 0; the test needs all 2000 of them to do so while marks arrive
    // concurrently.
    std::thread sender ([&] {
        for (int i = 0; i < rounds; ++i)
            if (dispatcher->SendDirtyPackets() == 0)
                ++sent;
    });
    // Both identifiers share field 3, so every mark dirties the same packet the sender is
    // draining.
    for (int i = 0; i < rounds; ++i)
        dispatcher->MarkPacketDirty (i % 2 == 0 ? "Gain" : "MasterBypassID");
    sender.join();

    EXPECT_EQ (sent.load(), rounds);
    // The packets start dirty, so at least one post happens whatever the interleaving.
    EXPECT_GE (posted().size(), 1u);
}
