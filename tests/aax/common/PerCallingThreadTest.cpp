// The store that keeps, for each calling thread, what a chunk's size request prepared for that
// thread's write: entries live no longer than their threads, and the store never grows past its
// bound however many threads a host starts.
#include "aax/common/AAX_PerCallingThread.h"
#include "HeldThreads.h"
#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

using aaxtest::HeldThreads;

namespace
{
    // A value that holds memory of its own, as a saved state block does; counts those alive.
    struct Tracked
    {
        static inline std::atomic<int> alive { 0 };
        Tracked()  { ++alive; }
        ~Tracked() { --alive; }
    };
    using BlockStore = AAX_PerCallingThread<std::unique_ptr<Tracked>>;

    void claimBlock (BlockStore& store)
    {
        auto* block = store.Claim();
        ASSERT_NE (block, nullptr);
        *block = std::make_unique<Tracked>();
    }
}

// A thread that asked and never wrote keeps its entry (in each store it used) while it runs;
// when it ends, the entries and what they held are freed, for threads held together as well as
// for many short-lived ones, one after the other.
TEST (PerCallingThread, EntriesKeptByThreadsAreFreedWhenTheThreadsEnd)
{
    BlockStore blocks;
    AAX_PerCallingThread<int32_t> sizes;
    auto useBoth = [&] {
        claimBlock (blocks);
        *sizes.Claim() = 64;
    };

    {
        HeldThreads held (8, [&] (int) { useBoth(); });
        EXPECT_EQ (blocks.Entries(), 8);
        EXPECT_EQ (sizes.Entries(), 8);
        EXPECT_EQ (Tracked::alive.load(), 8);
    }
    EXPECT_EQ (blocks.Entries(), 0);
    EXPECT_EQ (sizes.Entries(), 0);
    EXPECT_EQ (Tracked::alive.load(), 0);

    for (int i = 0; i < 300; ++i)
    {
        if (i % 2 == 0)
            std::async (std::launch::async, useBoth).get();
        else
            std::thread (useBoth).join();
    }
    EXPECT_EQ (blocks.Entries(), 0);
    EXPECT_EQ (sizes.Entries(), 0);
    EXPECT_EQ (Tracked::alive.load(), 0);
}

// An entry freed by its thread, at its end or by a release, goes back to nothing: a later claim,
// on this or any other thread, starts from T().
TEST (PerCallingThread, AFreedEntryStartsAgainFromNothing)
{
    AAX_PerCallingThread<int32_t> sizes;
    struct Case { const char* name; bool releaseFirst; };
    for (const auto& c : { Case { "the thread ended", false }, Case { "the thread released it", true } })
    {
        SCOPED_TRACE (c.name);
        std::thread ([&] {
            *sizes.Claim() = 42;
            if (c.releaseFirst)
            {
                sizes.Release();
                EXPECT_EQ (sizes.Find(), nullptr);
                EXPECT_EQ (*sizes.Claim(), 0);
                *sizes.Claim() = 42;
                sizes.Release();
            }
        }).join();
        std::thread ([&] {
            EXPECT_EQ (sizes.Find(), nullptr);
            EXPECT_EQ (*sizes.Claim(), 0);
        }).join();
        EXPECT_EQ (sizes.Entries(), 0);
    }
}

// Past its bound of entries a store refuses a new thread's claim, so that a host holding many
// threads that asked and never wrote meets refused writes, not growth. Threads that already hold
// an entry keep it, and an entry freed makes room again.
TEST (PerCallingThread, AFullStoreRefusesNewThreadsUntilAnEntryIsFreed)
{
    AAX_PerCallingThread<int32_t> sizes (4);
    auto claimTwice = [&] (int i) {
        int32_t* first = sizes.Claim();
        ASSERT_NE (first, nullptr);
        *first = i + 1;
        EXPECT_EQ (sizes.Claim(), first);
    };
    HeldThreads three (3, claimTwice);
    HeldThreads fourth (1, claimTwice);
    ASSERT_EQ (sizes.Entries(), 4);

    std::thread ([&] {
        EXPECT_EQ (sizes.Claim(), nullptr);
        EXPECT_EQ (sizes.Find(), nullptr);
    }).join();
    EXPECT_EQ (sizes.Entries(), 4);

    fourth.letGo();
    EXPECT_EQ (sizes.Entries(), 3);
    std::thread ([&] {
        int32_t* entry = sizes.Claim();
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (*entry, 0);
    }).join();
}

// A store may go before the threads that used it end, or while they end: nothing is released
// into a store that is gone (the sanitizer trees catch any such access).
TEST (PerCallingThread, AStoreMayBeDestroyedBeforeOrWhileItsThreadsEnd)
{
    for (const bool whileEnding : { false, true })
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE (std::string (whileEnding ? "while" : "before") + " the threads end, round " + std::to_string (round));
            auto blocks = std::make_unique<BlockStore>();
            auto sizes = std::make_unique<AAX_PerCallingThread<int32_t>>();
            HeldThreads held (6, [&] (int i) {
                claimBlock (*blocks);
                *sizes->Claim() = i;
            });
            if (whileEnding)
                held.release();
            blocks.reset();
            sizes.reset();
            held.letGo();
            EXPECT_EQ (Tracked::alive.load(), 0);
        }
}
