#include "HostingFixtures.h"
#include "SlowPluginControl.h"
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginListManager.h"
#include "hosting/ProcessPedal.h"
#include "hosting/ProcessStamp.h"
#include "platform/ModuleKeepAlive.h"

#include <csignal>
#include <future>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace HostingTest;

// The dead man's pedal names the file a scan is looking into, so that the next scan after a
// crash leaves that file out as failed. A scan that was cancelled or whose panel was closed
// while its thread was inside a slow plug-in did not end the process: the plug-in stays
// scannable.
namespace
{
    enum class Ending { cancelled, panelClosed, processEnded };
    enum class NextScan { sameFileAtOnce, otherFileAtOnce, sameFileAfterTheFactoryReturned };

    struct PedalCase
    {
        Ending ending;
        NextScan next;
        bool failed;   // what the user finds at the end: the plug-in failed, or it is in the list
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const PedalCase& c) { return out << c.name; }

    const PedalCase pedalCases[] = {
        { Ending::cancelled,    NextScan::sameFileAtOnce,                  false, "Cancelled_SameFileScannedAtOnce" },
        { Ending::panelClosed,  NextScan::otherFileAtOnce,                 false, "PanelClosed_OtherFileScannedAtOnce" },
        { Ending::cancelled,    NextScan::otherFileAtOnce,                 false, "Cancelled_OtherFileScannedAtOnce" },
        { Ending::panelClosed,  NextScan::sameFileAfterTheFactoryReturned, false, "PanelClosed_SameFileScannedAfterItReturned" },
        { Ending::processEnded, NextScan::sameFileAfterTheFactoryReturned, true,  "ProcessEndedInsideIt" },
    };

    // What the dead man's pedal names, read as the framework reads it: the shared file the host
    // names and the pedals each process keeps beside it.
    juce::StringArray namedByThePedals (const juce::File& pedal)
    {
        juce::StringArray lines;

        for (const auto& entry : juce::RangedDirectoryIterator (pedal.getParentDirectory(), false, "*", juce::File::findFiles))
        {
            const auto file = entry.getFile();

            if (file == pedal || file.getFileName().startsWith (pedal.getFileName() + "."))
            {
                juce::StringArray own;
                file.readLines (own);
                lines.addArray (own);
            }
        }

        lines.removeEmptyStrings();
        return lines;
    }

    bool modulesAreFree()
    {
        auto& lock = CA::OneModuleAtATimeFormat::moduleLoadingLock();

        if (! lock.tryEnter())
            return false;

        lock.exit();
        return CA::ModuleKeepAlive::threadsRunning() == 0;
    }

    struct ScanningAfterAnAbandonedScan : ::testing::TestWithParam<PedalCase>
    {
        TemporaryHome home;
        SlowPluginControl slow { home.root().getChildFile ("slow plug-in") };
        juce::File pedal = home.root().getChildFile ("pedal");
        juce::String slowPlugin = juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName();
        juce::AudioPluginFormatManager formats;
        juce::KnownPluginList list;
        std::unique_ptr<CA::PluginListManager> panel;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
            installHostXErrorHandler();
            formats.addDefaultFormats();
            openPanel();
        }

        void TearDown() override
        {
            slow.release();
            MessagePump::until (modulesAreFree, 10000);
            closeModalBoxes();
            panel.reset();
            pump (50);
        }

        // The list window of a host: a panel over the host's list, with one scan thread.
        void openPanel()    { panel = std::make_unique<CA::PluginListManager> (formats, list, pedal, nullptr, 1); }

        void scan (const juce::String& file)
        {
            closeModalBoxes();
            panel->scanFor (*formats.getFormat (0), { file });
            ASSERT_NE (panel->getCurrentScanner(), nullptr);
        }

        bool waitForTheScanAndItsThreads()
        {
            return MessagePump::until ([&] { return panel->getCurrentScanner() == nullptr && modulesAreFree(); }, 10000);
        }

        static void closeModalBoxes()
        {
            while (auto* box = juce::Component::getCurrentlyModalComponent())
            {
                box->exitModalState (0);
                pump (20);
            }
        }

        juce::StringArray namedByThePedal() const      { return namedByThePedals (pedal); }
    };
}

TEST_P (ScanningAfterAnAbandonedScan, OnlyAScanThatEndedTheProcessMarksThePluginItWasInAsFailed)
{
    const auto& c = GetParam();

    if (c.ending == Ending::processEnded)
    {
        // What a process that died inside the plug-in's factory leaves behind.
        pedal.replaceWithText (slowPlugin, true, true);
    }
    else
    {
        slow.hold();
        scan (slowPlugin);
        ASSERT_TRUE (pumpUntil ([&] { return slow.entered(); })) << "the scan never went into the plug-in";

        if (c.ending == Ending::cancelled)
        {
            panel->getCurrentScanner()->getProgressWindow().exitModalState (0);
            ASSERT_TRUE (pumpUntil ([&] { return panel->getCurrentScanner() == nullptr; }));
        }
        else
        {
            panel.reset();
            openPanel();
        }
    }

    if (c.next == NextScan::sameFileAfterTheFactoryReturned)
    {
        slow.release();
        ASSERT_TRUE (MessagePump::until (modulesAreFree, 10000));
    }

    // The plug-in stays held until the next scan has set up (its threads start then), or for a
    // good many of its turns: a set-up that reads the pedal while the abandoned scan's thread is
    // still inside finds the plug-in named there.
    const auto threadsBefore = CA::ModuleKeepAlive::threadsRunning();
    scan (c.next == NextScan::otherFileAtOnce ? makerPluginBundle().getFullPathName() : slowPlugin);
    MessagePump::until ([&] { return CA::ModuleKeepAlive::threadsRunning() > threadsBefore; }, 500);
    slow.reset();
    ASSERT_TRUE (waitForTheScanAndItsThreads());

    // A later scan of the plug-in, with nothing in its way.
    slow.reset();
    scan (slowPlugin);
    ASSERT_TRUE (waitForTheScanAndItsThreads());

    juce::StringArray known;
    for (const auto& type : list.getTypes())
        known.add (type.name);

    if (c.failed)
    {
        EXPECT_EQ (list.getBlacklistedFiles().joinIntoString ("\n"), slowPlugin);
        EXPECT_FALSE (known.contains ("CA Test Slow Start"));
    }
    else
    {
        EXPECT_EQ (list.getBlacklistedFiles().joinIntoString ("\n"), juce::String()) << "a scan that ended quietly marked the plug-in as failed";
        EXPECT_TRUE (known.contains ("CA Test Slow Start")) << known.joinIntoString (", ");
    }

    EXPECT_EQ (namedByThePedal().joinIntoString ("\n"), juce::String()) << "the pedal still names a plug-in once every scan is over";
}

INSTANTIATE_TEST_SUITE_P (Endings, ScanningAfterAnAbandonedScan, ::testing::ValuesIn (pedalCases),
                          [] (const ::testing::TestParamInfo<PedalCase>& param) { return std::string (param.param.name); });

//==============================================================================
// Two host processes on one settings folder share the dead man's pedal file. A process inside a
// slow plug-in is not one that crashed there: the other process scans that plug-in as any other,
// and leaves the entry alone, so that the plug-in is marked as failed once the process dies there.
namespace
{
    // The other host process (tests/hosting/scanprocess), scanning one plug-in file on a thread
    // with the slow plug-in steered from the folder given. Killed at the latest as it goes.
    class OtherHostProcess
    {
    public:
        // In a PID namespace of its own, it runs as a sandboxed host does: it and this process
        // each see ids the other does not.
        OtherHostProcess (const juce::File& pedal, const juce::String& plugin, const juce::File& slowPluginControl,
                          bool ownPidNamespace = false)
        {
            std::vector<std::string> environment;

            for (auto** variable = environ; *variable != nullptr; ++variable)
                if (! juce::String (*variable).startsWith ("LUTORA_SLOW_PLUGIN_CONTROL="))
                    environment.emplace_back (*variable);

            environment.push_back ("LUTORA_SLOW_PLUGIN_CONTROL=" + slowPluginControl.getFullPathName().toStdString());
            std::vector<std::string> arguments { LUTORA_SCAN_PROCESS, pedal.getFullPathName().toStdString(), plugin.toStdString() };

            if (ownPidNamespace)
                arguments.insert (arguments.begin(), { "/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child" });

            // posix_spawn, not fork: a fork of this process, threads and all, may leave the child
            // stuck before exec in a lock another thread held. A group of its own, so that a
            // kill reaches the host inside the namespace too.
            posix_spawnattr_t attributes;
            ::posix_spawnattr_init (&attributes);
            ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
            ::posix_spawnattr_setpgroup (&attributes, 0);

            if (::posix_spawn (&id, arguments[0].c_str(), nullptr, &attributes, pointersTo (arguments).data(),
                               pointersTo (environment).data()) != 0)
                id = -1;

            ::posix_spawnattr_destroy (&attributes);
        }

        // Whether this system lets a process start another in a PID namespace of its own.
        static bool pidNamespacesAllowed()
        {
            return std::system ("/usr/bin/unshare --pid --fork --mount-proc /bin/true >/dev/null 2>&1") == 0;
        }

        ~OtherHostProcess()     { kill(); }

        bool started() const    { return id > 0; }

        void kill()
        {
            if (id > 0)
            {
                ::kill (-id, SIGKILL);
                ::waitpid (id, nullptr, 0);
                id = -1;
            }
        }

    private:
        static std::vector<char*> pointersTo (std::vector<std::string>& strings)
        {
            std::vector<char*> pointers;

            for (auto& s : strings)
                pointers.push_back (s.data());

            pointers.push_back (nullptr);
            return pointers;
        }

        pid_t id = -1;
    };

    struct ScanningWithTwoHostProcesses : ::testing::Test
    {
        TemporaryHome home;
        SlowPluginControl slow { home.root().getChildFile ("slow plug-in") };
        juce::File otherHostsControl = home.root().getChildFile ("slow plug-in of the other host");
        juce::File pedal = home.root().getChildFile ("pedal");
        juce::String slowPlugin = juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName();
        juce::String makerPlugin = makerPluginBundle().getFullPathName();
        juce::AudioPluginFormatManager formats;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
            installHostXErrorHandler();
            formats.addDefaultFormats();
            otherHostsControl.createDirectory();
        }

        void TearDown() override
        {
            MessagePump::until (modulesAreFree, 10000);
        }

        // A host's first scan of both plug-ins, with a list and a panel of its own; answers the
        // list as the scan left it.
        std::unique_ptr<juce::KnownPluginList> scanBothPlugins()
        {
            auto list = std::make_unique<juce::KnownPluginList>();
            CA::PluginListManager panel (formats, *list, pedal, nullptr, 1);
            panel.scanFor (*formats.getFormat (0), { slowPlugin, makerPlugin });
            EXPECT_TRUE (MessagePump::until ([&] { return panel.getCurrentScanner() == nullptr && modulesAreFree(); }, 20000));

            while (auto* box = juce::Component::getCurrentlyModalComponent())
            {
                box->exitModalState (0);
                pump (20);
            }

            return list;
        }

        // The other host goes into the slow plug-in and stays there while this one scans, then
        // dies there.
        void scanWhileTheOtherIsInsideUntilItDies (bool ownPidNamespace)
        {
            otherHostsControl.getChildFile ("hold").create();
            OtherHostProcess other (pedal, slowPlugin, otherHostsControl, ownPidNamespace);
            ASSERT_TRUE (other.started());
            ASSERT_TRUE (MessagePump::until ([&] { return otherHostsControl.getChildFile ("entered").exists(); }, 60000))
                << "the other host never went into the slow plug-in";

            const auto whileTheOtherIsInside = scanBothPlugins();
            EXPECT_EQ (whileTheOtherIsInside->getBlacklistedFiles().joinIntoString ("\n"), juce::String())
                << "a plug-in another process is inside was taken for one that crashed";
            EXPECT_TRUE (slow.entered()) << "the slow plug-in was not tried";
            EXPECT_EQ (knownNames (*whileTheOtherIsInside), "CA Test Gain, CA Test Slow Start");
            EXPECT_EQ (namedByThePedals (pedal).joinIntoString ("\n"), slowPlugin) << "the other process's entry was erased";

            // The other process dies inside the plug-in; the next host start meets what it left.
            other.kill();
            ASSERT_TRUE (MessagePump::until ([&] { return theOtherHoldsNoPedal(); }, 10000)) << "the other host never ended";
            slow.reset();
            const auto afterTheOtherDied = scanBothPlugins();
            EXPECT_EQ (afterTheOtherDied->getBlacklistedFiles().joinIntoString ("\n"), slowPlugin);
            EXPECT_FALSE (slow.entered()) << "a plug-in a process died inside was tried again";
            EXPECT_EQ (knownNames (*afterTheOtherDied), "CA Test Gain");
        }

        // A process that has ended holds no lock on a pedal: the kernel dropped it.
        bool theOtherHoldsNoPedal() const
        {
            const auto ownLock = "pedal." + CA::ProcessStamp::ofThisProcess() + ".lock";

            for (const auto& entry : juce::RangedDirectoryIterator (home.root(), false, "pedal.*.lock", juce::File::findFiles))
            {
                if (entry.getFile().getFileName() == ownLock)
                    continue;

                const auto fd = ::open (entry.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
                const auto free = fd < 0 || ::flock (fd, LOCK_EX | LOCK_NB) == 0;

                if (fd >= 0)
                    ::close (fd);

                if (! free)
                    return false;
            }

            return true;
        }

        static juce::String knownNames (const juce::KnownPluginList& list)
        {
            juce::StringArray names;

            for (const auto& type : list.getTypes())
                names.add (type.name);

            names.sort (false);
            return names.joinIntoString (", ");
        }
    };
}

TEST_F (ScanningWithTwoHostProcesses, AProcessInsideAPluginIsNoCrashThereUntilItDiesThere)
{
    scanWhileTheOtherIsInsideUntilItDies (false);
}

// Sandboxed hosts sharing a settings folder: the other process's id means nothing here.
TEST_F (ScanningWithTwoHostProcesses, AProcessInAnotherPidNamespaceInsideAPluginIsNoCrashThereUntilItDiesThere)
{
    if (! OtherHostProcess::pidNamespacesAllowed())
        GTEST_SKIP() << "this system does not let a process start another in a PID namespace of its own";

    scanWhileTheOtherIsInsideUntilItDies (true);
}

//==============================================================================
// What a set-up takes over from the files beside the shared pedal: the entries of every process
// that has ended, however its id was reused since, and of the shared file itself, and nothing of
// a running process or of a file that is no pedal. A process holds the lock file beside its
// pedal while it runs, whatever its id says here.
namespace
{
    enum class PedalLock { none, heldByARunningProcess, leftByAnEndedOne };

    struct FileBesideThePedal
    {
        juce::String name;
        bool takenOver;
        PedalLock lock = PedalLock::none;
    };

    // A lock another running process holds: flock locks belong to the open file, not the process.
    struct HeldLock
    {
        explicit HeldLock (const juce::File& file)
            : fd (::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
        {
            EXPECT_EQ (::flock (fd, LOCK_EX | LOCK_NB), 0);
        }

        ~HeldLock()     { ::close (fd); }

        const int fd;
    };
}

TEST (ScanningPedalFiles, ASetUpTakesOverThePedalsOfEndedProcessesOnly)
{
    TemporaryHome home;
    const auto pedal = home.root().getChildFile ("pedal");
    const auto running = CA::ProcessStamp::of (::getppid());
    ASSERT_TRUE (running.isNotEmpty());
    const auto runningId = running.upToFirstOccurrenceOf ("-", false, false);
    const auto startTime = running.fromFirstOccurrenceOf ("-", false, false).getLargeIntValue();

    const FileBesideThePedal files[] = {
        { "pedal",                                                  true  },   // as older versions left it
        { "pedal." + running,                                       false },
        { "pedal." + runningId + "-" + juce::String (startTime + 1), true  },   // the id of an ended process, reused
        { "pedal.999999999-5",                                      true  },   // no such process
        { "pedal.999999999-6",                                      false, PedalLock::heldByARunningProcess },
        { "pedal.999999999-7",                                      true,  PedalLock::leftByAnEndedOne },
        { "pedal." + running + "-1",                                true,  PedalLock::leftByAnEndedOne },
        { "pedal.lock",                                             false },
        { "pedal.12x-3",                                            false },
        { "pedal.-3",                                               false },
        { "pedals.999999999-5",                                     false },
        { "other.999999999-5",                                      false },
    };

    juce::StringArray expected;
    std::vector<std::unique_ptr<HeldLock>> locks;

    for (const auto& f : files)
    {
        home.root().getChildFile (f.name).replaceWithText ("plug-in of " + f.name, true, true);

        if (f.lock == PedalLock::leftByAnEndedOne)
            home.root().getChildFile (f.name + ".lock").create();
        else if (f.lock == PedalLock::heldByARunningProcess)
            locks.push_back (std::make_unique<HeldLock> (home.root().getChildFile (f.name + ".lock")));

        if (f.takenOver)
            expected.add ("plug-in of " + f.name);
    }

    const CA::ProcessPedal own (pedal);
    own.takeOverEndedProcesses();

    juce::StringArray taken;
    own.getFile().readLines (taken);
    taken.removeEmptyStrings();
    taken.sort (false);
    expected.sort (false);
    EXPECT_EQ (taken.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (own.getFile().getParentDirectory(), home.root());

    for (const auto& f : files)
    {
        EXPECT_EQ (home.root().getChildFile (f.name).existsAsFile(), ! f.takenOver) << f.name;

        if (f.lock != PedalLock::none)
        {
            EXPECT_EQ (home.root().getChildFile (f.name + ".lock").existsAsFile(), ! f.takenOver) << f.name;
        }
    }
}

// Anything named like a pedal that is no plain file is neither read nor removed: a FIFO would
// keep the message thread waiting for a writer, and a link would have the lines of any file
// taken for crashed plug-ins.
namespace
{
    enum class Oddity { fifo, linkToAFile };

    struct OddPedalCase
    {
        const char* name;
        Oddity oddity;
    };

    bool isOfKind (const juce::File& file, Oddity oddity)
    {
        struct stat status {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0
            && (oddity == Oddity::fifo ? S_ISFIFO (status.st_mode) : S_ISLNK (status.st_mode));
    }
}

TEST (ScanningPedalFiles, ASetUpNeitherReadsNorRemovesAPedalThatIsNoPlainFile)
{
    const OddPedalCase cases[] = {
        { "pedal.999999999-5", Oddity::fifo },
        { "pedal.999999999-5", Oddity::linkToAFile },
        { "pedal",             Oddity::fifo },
        { "pedal",             Oddity::linkToAFile },
    };

    for (const auto& c : cases)
    {
        TemporaryHome home;
        const auto pedal = home.root().getChildFile ("pedal");
        const auto odd = home.root().getChildFile (c.name);
        const auto elsewhere = home.root().getChildFile ("notes.txt");
        elsewhere.replaceWithText ("/home/someone/notes\n" + juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName());

        if (c.oddity == Oddity::fifo)
            ASSERT_EQ (::mkfifo (odd.getFullPathName().toRawUTF8(), 0644), 0);
        else
            ASSERT_TRUE (elsewhere.createSymbolicLink (odd, false));

        const CA::ProcessPedal own (pedal);
        auto takeOver = std::async (std::launch::async, [&] { own.takeOverEndedProcesses(); });
        const auto returned = takeOver.wait_for (std::chrono::seconds (10)) == std::future_status::ready;

        // A writer that comes and goes lets a reader stuck on the FIFO go on.
        if (! returned)
            ::close (::open (odd.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));

        takeOver.wait();
        EXPECT_TRUE (returned) << c.name << ": the set-up waited on it";
        EXPECT_TRUE (isOfKind (odd, c.oddity)) << c.name << ": it was removed";
        juce::StringArray taken;
        own.getFile().readLines (taken);
        taken.removeEmptyStrings();
        EXPECT_EQ (taken.joinIntoString ("\n"), juce::String()) << c.name;
    }
}

// A pedal that no crash could have left, megabytes of lines: the set-up takes over what a crash
// leaves, its first lines, and in time linear in what it reads, as it does so on the message
// thread before each scan.
TEST (ScanningPedalFiles, ASetUpTakesOverABoundedPartOfAHugePedal)
{
    TemporaryHome home;
    const auto pedal = home.root().getChildFile ("pedal");
    const auto crashed = juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName();
    juce::MemoryOutputStream text;
    text << crashed << "\n";

    for (int i = 0; i < 30000; ++i)
        text << "/home/someone/.vst3/plug-in number " << i << " of very many.vst3\n";

    home.root().getChildFile ("pedal.999999999-5").replaceWithData (text.getData(), text.getDataSize());

    const CA::ProcessPedal own (pedal);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    own.takeOverEndedProcesses();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    juce::StringArray taken;
    own.getFile().readLines (taken);
    EXPECT_EQ (taken[0], crashed);
    EXPECT_LE (own.getFile().getSize(), 1 << 20) << taken.size() << " lines taken over";
    EXPECT_LT (seconds, 10.0);
}
