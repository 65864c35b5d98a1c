// Preset files on disk: a write replaces the old file only once the new one is complete, keeps
// what the user set on the old file (mode, owner, a link, read-only), is safe when two saves run
// at once and syncs the folder; and the file name a preset gets.
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PresetFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    // Sees every folder this program syncs, and what the watched preset held at that moment.
    struct FolderSyncs
    {
        struct Sync
        {
            juce::String folder;
            juce::MemoryBlock presetThen;
        };

        explicit FolderSyncs (const juce::File& presetToWatch);
        ~FolderSyncs();

        std::vector<Sync> syncs;
        juce::File preset;
    };

    std::mutex folderSyncsLock;
    FolderSyncs* folderSyncs = nullptr;

    FolderSyncs::FolderSyncs (const juce::File& presetToWatch) : preset (presetToWatch)
    {
        const std::lock_guard<std::mutex> lock (folderSyncsLock);
        folderSyncs = this;
    }

    FolderSyncs::~FolderSyncs()
    {
        const std::lock_guard<std::mutex> lock (folderSyncsLock);
        folderSyncs = nullptr;
    }

    // The path the kernel resolves `file` to, links and all.
    juce::String realPathOf (const juce::File& file)
    {
        char resolved[PATH_MAX];
        return ::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved) : juce::String();
    }
}

// Every fsync of this program comes through here on its way to the kernel, so that a test can
// see whether a save syncs the folder after the new file has taken its place: a power cut can
// otherwise bring the old file back.
extern "C" int fsync (int descriptor)
{
    struct stat status {};

    if (::fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode))
    {
        const std::lock_guard<std::mutex> lock (folderSyncsLock);

        if (folderSyncs != nullptr)
        {
            char path[PATH_MAX] {};
            const auto link = "/proc/self/fd/" + std::to_string (descriptor);
            const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);
            juce::MemoryBlock presetThen;
            folderSyncs->preset.loadFileAsData (presetThen);
            folderSyncs->syncs.push_back ({ length > 0 ? juce::String (path, (size_t) length) : juce::String(), presetThen });
        }
    }

    return (int) ::syscall (SYS_fsync, descriptor);
}

namespace
{
    // A file-size limit for this process, as a host or a shell may set one. Writing past it
    // fails with EFBIG instead of ending the process.
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // The bytes a preset of this state holds: the framework's default text form.
    juce::MemoryBlock textOf (const juce::XmlElement& state)
    {
        juce::MemoryOutputStream stream;
        state.writeTo (stream, juce::XmlElement::TextFormat());
        return stream.getMemoryBlock();
    }

    std::unique_ptr<juce::XmlElement> stateWithGrit (float grit)
    {
        LutoraAudioProcessor processor;
        auto& p = *processor.valueTreeState.getParameter ("Grit");
        p.setValueNotifyingHost (p.convertTo0to1 (grit));
        return processor.createStateXml();
    }

    struct stat statusOf (const juce::File& file)
    {
        struct stat status {};
        EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0) << file.getFullPathName();
        return status;
    }

    juce::String linkTextOf (const juce::File& link)
    {
        char text[PATH_MAX] {};
        const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text) - 1);
        return length > 0 ? juce::String (text, (size_t) length) : juce::String();
    }

    // Whether a file holds exactly these bytes; a failure shows how the file begins.
    testing::AssertionResult holdsExactly (const juce::File& file, const juce::MemoryBlock& expected)
    {
        const auto actual = bytesOf (file);

        if (actual == expected)
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << file.getFullPathName() << " holds " << actual.getSize() << " bytes, not "
                                           << expected.getSize() << ": " << actual.toString().substring (0, 60).quoted();
    }

    juce::String modeOf (const juce::File& file)    { return juce::String::formatted ("%04o", (unsigned) (statusOf (file).st_mode & 07777)); }
    juce::String octal (unsigned mode)              { return juce::String::formatted ("%04o", mode); }

    // Every name in a folder, hidden ones too, sorted.
    juce::String namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());
        names.sort (false);
        return names.joinIntoString (", ");
    }

    struct ScopedUmask
    {
        explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
        ~ScopedUmask()      { ::umask (previous); }
        mode_t previous;
    };

    // A temporary home with an empty preset folder in its documents.
    class PresetFolder : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

        TemporaryHome home;
        const juce::File folder = home.documents().getChildFile ("presets");
    };

    // A folder on another file system when the machine has one (/dev/shm), as a synced folder
    // often is; a folder beside `fallbackParent` otherwise.
    struct OtherFolder
    {
        explicit OtherFolder (const juce::File& fallbackParent)
        {
            const juce::File shm ("/dev/shm");
            struct stat shmStatus {}, homeStatus {};

            if (::stat (shm.getFullPathName().toRawUTF8(), &shmStatus) == 0
                && ::stat (fallbackParent.getFullPathName().toRawUTF8(), &homeStatus) == 0
                && shmStatus.st_dev != homeStatus.st_dev && ::access ("/dev/shm", W_OK) == 0)
                folder = shm.getNonexistentChildFile ("lutora-synced-" + juce::String ((int) ::getpid()), "", false);
            else
                folder = fallbackParent.getChildFile ("synced");

            folder.createDirectory();
        }

        ~OtherFolder()      { folder.deleteRecursively(); }

        juce::File folder;
    };
}

TEST_F (PresetFolder, AWriteCutShortLeavesTheOldPresetAsItWasAndFails)
{
    const auto preset = folder.getChildFile ("Rock.xml");

    LutoraAudioProcessor processor;
    const auto state = processor.createStateXml();
    ASSERT_TRUE ((bool) CA::PresetFile::write (*state, preset));
    const auto before = bytesOf (preset);
    ASSERT_GT (before.getSize(), 1200u);

    bool written = true;
    {
        const FileSizeLimit limit (1000);
        written = (bool) CA::PresetFile::write (*state, preset);
    }

    EXPECT_FALSE (written);
    EXPECT_EQ (bytesOf (preset), before);
    EXPECT_NE (CA::PresetFile::read (preset, "Lutora"), nullptr);

    // Nothing half-written is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST (PresetFile, TheExtensionIsAppendedUnlessTheNameEndsInItExactly)
{
    const juce::File folder ("/presets");
    struct Case { const char* typed; const char* saved; };
    const Case cases[] { { "Rock", "Rock.xml" }, { "Rock.xml", "Rock.xml" }, { "Mr. Blue", "Mr. Blue.xml" },
                         { "Rock.txt", "Rock.txt.xml" }, { "Rock.XML", "Rock.XML.xml" }, { "v1.2", "v1.2.xml" } };

    for (const auto& c : cases)
        EXPECT_EQ (CA::PresetFile::withPresetExtension (folder.getChildFile (c.typed)), folder.getChildFile (c.saved)) << c.typed;
}

TEST_F (PresetFolder, TwoSavesAtOnceIntoOneFolderEachKeepTheirOwnPreset)
{

    // Two instances of the plug-in, each saving its own preset again and again and reading it
    // back after every save reported as done.
    struct Saver
    {
        juce::File file;
        std::unique_ptr<juce::XmlElement> state;
        juce::MemoryBlock expected;
        int failed = 0, wrong = 0;
        juce::String firstFailure;
    };

    Saver savers[2];
    savers[0].file = folder.getChildFile ("A.xml");
    savers[0].state = stateWithGrit (10.0f);
    savers[1].file = folder.getChildFile ("B.xml");
    savers[1].state = stateWithGrit (90.0f);

    for (auto& saver : savers)
        saver.expected = textOf (*saver.state);

    ASSERT_NE (savers[0].expected, savers[1].expected);

    constexpr int savesEach = 500;
    std::atomic<int> ready { 0 };
    std::vector<std::thread> threads;

    for (auto& saver : savers)
        threads.emplace_back ([&saver, &ready]
        {
            ++ready;
            while (ready.load() < 2) {}

            for (int i = 0; i < savesEach; ++i)
            {
                if (const auto result = CA::PresetFile::write (*saver.state, saver.file); result.failed())
                {
                    if (saver.failed++ == 0)
                        saver.firstFailure = result.getErrorMessage();
                }
                else if (bytesOf (saver.file) != saver.expected)
                {
                    ++saver.wrong;
                }
            }
        });

    for (auto& thread : threads)
        thread.join();

    for (const auto& saver : savers)
    {
        EXPECT_EQ (saver.failed, 0) << saver.file.getFileName() << ": " << saver.firstFailure;
        EXPECT_EQ (saver.wrong, 0) << saver.file.getFileName() << " held the other preset after a save that succeeded";
        EXPECT_TRUE (holdsExactly (saver.file, saver.expected));
    }

    EXPECT_EQ (namesIn (folder), "A.xml, B.xml");
}

TEST_F (PresetFolder, SavingOverAPresetKeepsItsModeAndOwnerAndANewPresetFollowsTheUmask)
{
    const auto state = stateWithGrit (64.0f);

    // Only the superuser can give a file to someone else: then the owner and group are kept too.
    const auto canGiveAway = ::geteuid() == 0;
    constexpr uid_t otherUser = 65534;
    constexpr gid_t otherGroup = 65534;

    struct Case { int oldMode; mode_t mask; mode_t expected; };   // oldMode -1: no preset yet
    const Case cases[] { { 0600, 022, 0600 }, { 0640, 022, 0640 }, { 0664, 022, 0664 }, { 0604, 022, 0604 },
                         { 0644, 077, 0644 }, { -1, 022, 0644 }, { -1, 027, 0640 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.oldMode < 0 ? juce::String ("no preset yet") : juce::String::formatted ("mode %03o", c.oldMode))
                      + juce::String::formatted (", umask %03o", (unsigned) c.mask));
        const auto preset = folder.getChildFile ("Preset.xml");
        preset.deleteFile();

        if (c.oldMode >= 0)
        {
            ASSERT_TRUE (preset.replaceWithText ("<Lutora/>"));
            ASSERT_EQ (::chmod (preset.getFullPathName().toRawUTF8(), (mode_t) c.oldMode), 0);

            if (canGiveAway)
            {
                ASSERT_EQ (::chown (preset.getFullPathName().toRawUTF8(), otherUser, otherGroup), 0);
            }
        }

        {
            const ScopedUmask mask (c.mask);
            ASSERT_TRUE ((bool) CA::PresetFile::write (*state, preset));
        }

        const auto status = statusOf (preset);
        EXPECT_EQ (modeOf (preset), octal (c.expected));
        EXPECT_TRUE (holdsExactly (preset, textOf (*state)));

        if (c.oldMode >= 0 && canGiveAway)
        {
            EXPECT_EQ (status.st_uid, otherUser);
            EXPECT_EQ (status.st_gid, otherGroup);
        }
    }

    EXPECT_EQ (namesIn (folder), "Preset.xml");
}

TEST_F (PresetFolder, SavingThroughALinkWritesItsTargetAndTheLinkStaysALink)
{
    const OtherFolder synced (home.root());
    const auto state = stateWithGrit (64.0f);
    const juce::String old = "<Lutora old=\"1\"/>";

    struct Hop { juce::File link; juce::String text; };
    struct Case { const char* name; std::vector<Hop> hops; juce::File target; bool targetExists; };

    const auto s = [&] (const char* name) { return synced.folder.getChildFile (name); };
    const auto p = [&] (const char* name) { return folder.getChildFile (name); };

    const Case cases[] {
        { "absolute", { { p ("Abs.xml"), s ("Abs.xml").getFullPathName() } }, s ("Abs.xml"), true },
        { "relative", { { p ("Rel.xml"), s ("Rel.xml").getRelativePathFrom (folder) } }, s ("Rel.xml"), true },
        // The second hop's relative text is read from the folder of its own link.
        { "chain", { { p ("Chain.xml"), s ("hop").getFullPathName() }, { s ("hop"), "Chain target.xml" } }, s ("Chain target.xml"), true },
        // A link whose file is gone: the file is made where the link points.
        { "dangling", { { p ("New.xml"), s ("New.xml").getFullPathName() } }, s ("New.xml"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.targetExists)
        {
            ASSERT_TRUE (c.target.replaceWithText (old));
        }

        for (const auto& hop : c.hops)
            ASSERT_EQ (::symlink (hop.text.toRawUTF8(), hop.link.getFullPathName().toRawUTF8()), 0);

        const auto& preset = c.hops.front().link;
        ASSERT_TRUE ((bool) CA::PresetFile::write (*state, preset));

        for (const auto& hop : c.hops)
        {
            EXPECT_TRUE (S_ISLNK (statusOf (hop.link).st_mode)) << hop.link.getFullPathName();
            EXPECT_EQ (linkTextOf (hop.link), hop.text);
        }

        EXPECT_TRUE (S_ISREG (statusOf (c.target).st_mode));
        EXPECT_TRUE (holdsExactly (c.target, textOf (*state)));
        EXPECT_NE (CA::PresetFile::read (preset, "Lutora"), nullptr);
    }

    // Nothing else appeared in either folder.
    EXPECT_EQ (namesIn (folder), "Abs.xml, Chain.xml, New.xml, Rel.xml");
    EXPECT_EQ (namesIn (synced.folder), "Abs.xml, Chain target.xml, New.xml, Rel.xml, hop");
}

TEST_F (PresetFolder, AReadOnlyPresetIsRefusedAndKeptByteForByte)
{
    const auto state = stateWithGrit (64.0f);

    // Read-only means the owner may not write, whoever saves: the superuser could write anything.
    struct Case { const char* name; mode_t mode; bool throughLink; };
    const Case cases[] { { "a.xml", 0444, false }, { "b.xml", 0400, false }, { "c.xml", 0555, false }, { "d.xml", 0444, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = folder.getChildFile (juce::String (c.name) + ".target");
        const auto preset = c.throughLink ? folder.getChildFile (c.name) : target;
        const auto old = juce::String ("<Lutora keep=\"") + c.name + "\"/>\r\n";
        ASSERT_TRUE (target.replaceWithText (old, false, false, nullptr));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), c.mode), 0);

        if (c.throughLink)
        {
            ASSERT_TRUE (target.createSymbolicLink (preset, true));
        }

        const auto before = bytesOf (target);
        const auto result = CA::PresetFile::write (*state, preset);

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "The preset is read-only.");
        EXPECT_TRUE (holdsExactly (target, before));
        EXPECT_EQ (modeOf (target), octal (c.mode));
        EXPECT_EQ (S_ISLNK (statusOf (preset).st_mode), c.throughLink);
    }

    EXPECT_EQ (namesIn (folder), "a.xml.target, b.xml.target, c.xml.target, d.xml, d.xml.target");
}

TEST_F (PresetFolder, TheFolderIsSyncedAfterTheNewPresetHasTakenItsPlace)
{
    const OtherFolder synced (home.root());
    const auto state = stateWithGrit (64.0f);

    // Through a link, the folder that changes is the one that holds the link's target.
    struct Case { const char* name; bool throughLink; };
    const Case cases[] { { "plain", false }, { "link", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = (c.throughLink ? synced.folder : folder).getChildFile (juce::String (c.name) + ".xml");
        const auto preset = folder.getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (target.replaceWithText ("<Lutora old=\"1\"/>"));

        if (c.throughLink)
        {
            ASSERT_TRUE (target.createSymbolicLink (preset, true));
        }

        bool syncedAfterwards = false;
        {
            FolderSyncs syncs (target);
            ASSERT_TRUE ((bool) CA::PresetFile::write (*state, preset));

            for (const auto& sync : syncs.syncs)
                if (sync.folder == realPathOf (target.getParentDirectory()) && sync.presetThen == textOf (*state))
                    syncedAfterwards = true;
        }

        EXPECT_TRUE (syncedAfterwards);
    }
}
