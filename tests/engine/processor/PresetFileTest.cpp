// Preset files on disk: a write replaces the old file only once the new one is complete, keeps
// what the user set on the old file (mode, owner, extended attributes and access list, a link,
// read-only), refuses a preset the saving user may not write or replace, is safe when two saves
// run at once and syncs the folder; and the file name a preset gets.
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PresetFile.h"
#include "support/FileFlags.h"
#include "support/OtherUser.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <linux/fs.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>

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

namespace
{
    // Every write and every sync a save makes is a step at which it can be stopped. A child
    // process armed with a step number notes each step it takes in a log, and is killed at that
    // step as a crash would end it: before the sync, or halfway through the write.
    struct SaveSteps
    {
        int stopAt = 0;         // 0: run to the end
        int taken = 0;
        int log = -1;           // a descriptor the steps are noted in, or -1
    };

    SaveSteps saveSteps;

    juce::String pathOfDescriptor (int descriptor)
    {
        char path[PATH_MAX] {};
        const auto link = "/proc/self/fd/" + std::to_string (descriptor);
        const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);
        return length > 0 ? juce::String (path, (size_t) length) : juce::String();
    }

    // Notes the step; true when the process should stop here.
    bool takeSaveStep (const char* what, int descriptor)
    {
        if (saveSteps.log < 0)
            return false;

        const auto line = (juce::String (what) + " " + pathOfDescriptor (descriptor) + "\n").toStdString();
        (void) ! ::write (saveSteps.log, line.data(), line.size());
        return ++saveSteps.taken == saveSteps.stopAt;
    }
}

namespace
{
    // Runs once, at this program's next call of the kind named ("fchown", "flock", or "fsync"
    // of the file at `path`), and is then cleared: a test does there what another user may do
    // at that moment of a save.
    struct NextCall
    {
        const char* call = nullptr;
        juce::String path;
        std::function<void()> task;
    };

    NextCall atNextCall;

    void runAtNextCall (const char* call, int descriptor)
    {
        if (atNextCall.call == nullptr || std::strcmp (atNextCall.call, call) != 0
            || (atNextCall.path.isNotEmpty() && pathOfDescriptor (descriptor) != atNextCall.path))
            return;

        const auto task = std::exchange (atNextCall, {}).task;
        task();
    }
}

// Every positioned write of this program comes through here, so that a test can stop a save in
// the middle of a write.
extern "C" ssize_t pwrite (int descriptor, const void* data, size_t size, off_t offset)
{
    if (takeSaveStep ("write", descriptor))
    {
        (void) ::syscall (SYS_pwrite64, descriptor, data, size / 2, offset);
        ::raise (SIGKILL);
    }

    return (ssize_t) ::syscall (SYS_pwrite64, descriptor, data, size, offset);
}

// Every fsync of this program comes through here on its way to the kernel, so that a test can
// see whether a save syncs the folder after the new file has taken its place: a power cut can
// otherwise bring the old file back.
extern "C" int fsync (int descriptor)
{
    if (takeSaveStep ("sync", descriptor))
        ::raise (SIGKILL);

    runAtNextCall ("fsync", descriptor);

    struct stat status {};

    if (::fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode))
    {
        const std::lock_guard<std::mutex> lock (folderSyncsLock);

        if (folderSyncs != nullptr)
        {
            juce::MemoryBlock presetThen;
            folderSyncs->preset.loadFileAsData (presetThen);
            folderSyncs->syncs.push_back ({ pathOfDescriptor (descriptor), presetThen });
        }
    }

    return (int) ::syscall (SYS_fsync, descriptor);
}

// Every fchown of this program comes through here on its way to the kernel: a save gives its new
// file the old preset's owner after it has judged the old preset and before it rewrites it.
extern "C" int fchown (int descriptor, uid_t owner, gid_t group)
{
    runAtNextCall ("fchown", descriptor);
    return (int) ::syscall (SYS_fchown, descriptor, owner, group);
}

// Every flock of this program comes through here: a save that rewrites a preset in place takes
// its turn after it has opened the preset.
extern "C" int flock (int descriptor, int operation)
{
    runAtNextCall ("flock", descriptor);
    return (int) ::syscall (SYS_flock, descriptor, operation);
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

namespace
{
    // Made-up users and groups, none of them root; they need no entry in /etc/passwd.
    constexpr uid_t userA = 48101, userB = 48102, userC = 48103;
    constexpr gid_t groupOfA = 48101, groupOfB = 48102, groupOfC = 48103, band = 48110;

    // B belongs to the group "band" besides a group of its own.
    const OtherUser b (userB, groupOfB, { band });
    const OtherUser c (userC, groupOfC);

    // What a save of `state` to `file` says: "saved", or the reason it gave.
    juce::String saveOutcome (const juce::XmlElement& state, const juce::File& file)
    {
        const auto result = CA::PresetFile::write (state, file);
        return result.wasOk() ? juce::String ("saved") : result.getErrorMessage();
    }

    std::string saveAs (const OtherUser& user, const juce::XmlElement& state, const juce::File& file)
    {
        return user.run ([&] { return saveOutcome (state, file); }).toStdString();
    }

    std::string saveAsRoot (const juce::XmlElement& state, const juce::File& file)
    {
        return saveOutcome (state, file).toStdString();
    }

    void giveTo (const juce::File& file, uid_t owner, gid_t group, mode_t mode)
    {
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), owner, group), 0) << file.getFullPathName();
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0) << file.getFullPathName();
    }

    // Presets that a user other than root saves: the test lays out the files as root, and that
    // user saves in a child process.
    class PresetFolderOfOthers : public PresetFolder
    {
    protected:
        void SetUp() override
        {
            PresetFolder::SetUp();

            if (const auto reason = OtherUser::whyUnavailable(); reason.isNotEmpty())
                GTEST_SKIP() << "Skipped: " << reason;

            // Others must reach the folders under the temporary home, whatever the umask.
            for (const auto& f : { home.root(), home.documents(), folder })
                ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
        }

        juce::File sharedFolder (const char* name, uid_t owner, gid_t group, mode_t mode)
        {
            const auto shared = home.root().getChildFile (name);
            EXPECT_TRUE (shared.createDirectory());
            giveTo (shared, owner, group, mode);
            return shared;
        }
    };

    // An extended attribute's value, or "(none: reason)".
    std::string attributeOf (const juce::File& file, const char* name)
    {
        std::vector<char> value (65536);
        const auto size = ::getxattr (file.getFullPathName().toRawUTF8(), name, value.data(), value.size());
        return size < 0 ? std::string ("(none: ") + std::strerror (errno) + ")" : std::string (value.data(), (size_t) size);
    }

    int setAttribute (const juce::File& file, const char* name, const std::string& value)
    {
        return ::setxattr (file.getFullPathName().toRawUTF8(), name, value.data(), value.size(), 0) == 0 ? 0 : errno;
    }

    // An access list as the kernel keeps it in system.posix_acl_access: the owner, one named user
    // and the owning group with their rights, the mask and everyone else. Entries in the kernel's
    // order, so that reading it back gives the same bytes.
    std::string accessListGranting (uid_t user, int userRights, int ownerRights, int groupRights, int mask, int otherRights)
    {
        const posix_acl_xattr_entry entries[] {
            { ACL_USER_OBJ, (uint16_t) ownerRights, (uint32_t) ACL_UNDEFINED_ID },
            { ACL_USER, (uint16_t) userRights, (uint32_t) user },
            { ACL_GROUP_OBJ, (uint16_t) groupRights, (uint32_t) ACL_UNDEFINED_ID },
            { ACL_MASK, (uint16_t) mask, (uint32_t) ACL_UNDEFINED_ID },
            { ACL_OTHER, (uint16_t) otherRights, (uint32_t) ACL_UNDEFINED_ID },
        };
        const posix_acl_xattr_header header { POSIX_ACL_XATTR_VERSION };
        std::string bytes (reinterpret_cast<const char*> (&header), sizeof (header));
        bytes.append (reinterpret_cast<const char*> (entries), sizeof (entries));
        return bytes;
    }

    // Whether the kernel lets the user open the file to write, as `echo x >> file` would.
    std::string canAppendTo (const OtherUser& user, const juce::File& file)
    {
        return user.run ([&]
        {
            const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);

            if (descriptor < 0)
                return juce::String (std::strerror (errno));

            ::close (descriptor);
            return juce::String ("writable");
        }).toStdString();
    }
}

TEST_F (PresetFolderOfOthers, APresetInASharedFolderIsReadOnlyForAGroupMemberTheFileDoesNotLetWrite)
{
    // A's preset in a folder the band shares, reached through a link in B's preset folder; B,
    // in the band, may write the folder but not A's file.
    const auto shared = sharedFolder ("band", userA, band, 02775);
    ASSERT_TRUE (home.root().getChildFile ("band").createSymbolicLink (folder.getChildFile ("Band"), true));
    const auto preset = shared.getChildFile ("Strum.xml");
    ASSERT_TRUE ((bool) CA::PresetFile::write (*stateWithGrit (30.0f), preset));
    giveTo (preset, userA, band, 0644);
    const auto before = bytesOf (preset);
    ASSERT_EQ (canAppendTo (b, preset), "Permission denied");

    EXPECT_EQ (saveAs (b, *stateWithGrit (70.0f), folder.getChildFile ("Band/Strum.xml")), "The preset is read-only.");

    EXPECT_TRUE (holdsExactly (preset, before));
    EXPECT_EQ (statusOf (preset).st_uid, userA);
    EXPECT_EQ (modeOf (preset), "0644");
    EXPECT_EQ (namesIn (shared), "Strum.xml");
}

TEST_F (PresetFolderOfOthers, WhetherAUserMayReplaceAPresetIsJudgedByTheBitsThatApplyToThatUser)
{
    // B saves into a folder anyone may write; only the preset's own bits decide. B belongs to
    // its own group and to the band.
    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto state = stateWithGrit (70.0f);

    struct Case { const char* name; uid_t owner; gid_t group; mode_t mode; const char* expected; };
    const Case cases[] {
        { "own file, owner may write",                userB, groupOfB, 0644, "saved" },
        { "own file, only its group may write",       userB, band,     0464, "The preset is read-only." },
        { "the band's file, the band may write",      userA, band,     0664, "saved" },
        { "the band's file, only others may write",   userA, band,     0646, "The preset is read-only." },
        { "B's group's file, the group may write",    userA, groupOfB, 0664, "saved" },
        { "B's group's file, only the owner may",     userA, groupOfB, 0644, "The preset is read-only." },
        { "someone else's file, others may write",    userA, groupOfA, 0646, "saved" },
        { "someone else's file, only its group may",  userA, groupOfA, 0664, "The preset is read-only." },
    };

    int row = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + juce::String::formatted (", mode %04o", (unsigned) c.mode));
        const auto preset = open.getChildFile ("Row " + juce::String (++row) + ".xml");
        ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
        giveTo (preset, c.owner, c.group, c.mode);
        const auto before = bytesOf (preset);

        EXPECT_EQ (saveAs (b, *state, preset), c.expected);

        const auto status = statusOf (preset);
        EXPECT_EQ (modeOf (preset), octal (c.mode));
        EXPECT_TRUE (holdsExactly (preset, juce::String (c.expected) == "saved" ? textOf (*state) : before));

        if (juce::String (c.expected) != "saved")
        {
            EXPECT_EQ (status.st_uid, c.owner);
        }
    }

    EXPECT_EQ (open.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), row) << namesIn (open);
}

namespace
{
    // The attributes a desktop and its user may have given a preset, the access list among them.
    struct Attribute { const char* name; std::string value; };

    const std::vector<Attribute>& presetAttributes()
    {
        // C may read and write through the access list alone: it is neither owner nor in the group.
        static const std::vector<Attribute> attributes {
            { "user.comment", "Sunday set, capo 2" },
            { "user.xdg.tags", "acoustic,live" },
            { "user.xdg.comment", "\xc3\x89t\xc3\xa9 Strum" },
            { "user.empty", "" },
            { "system.posix_acl_access", accessListGranting (userC, ACL_READ | ACL_WRITE, ACL_READ | ACL_WRITE, ACL_READ,
                                                             ACL_READ | ACL_WRITE, ACL_READ) },
        };
        return attributes;
    }

    // Gives the preset those attributes; says why not when its file system cannot keep them.
    juce::String giveAttributes (const juce::File& preset)
    {
        for (const auto& attribute : presetAttributes())
            if (const auto error = setAttribute (preset, attribute.name, attribute.value); error != 0)
                return "the file system under " + preset.getParentDirectory().getFullPathName() + " does not keep "
                       + attribute.name + " (" + juce::String (std::strerror (error)) + ")";

        return {};
    }
}

TEST_F (PresetFolder, ASavedPresetKeepsItsExtendedAttributesAndAccessList)
{
    const auto preset = folder.getChildFile ("Strum.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
    ASSERT_EQ (::chmod (preset.getFullPathName().toRawUTF8(), 0644), 0);

    if (const auto reason = giveAttributes (preset); reason.isNotEmpty())
        GTEST_SKIP() << "Skipped: " << reason;

    // The list's mask shows as the group's bits.
    ASSERT_EQ (modeOf (preset), "0664");
    const auto state = stateWithGrit (70.0f);
    ASSERT_EQ (saveAsRoot (*state, preset), "saved");

    EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
    EXPECT_EQ (modeOf (preset), "0664");

    for (const auto& attribute : presetAttributes())
        EXPECT_EQ (attributeOf (preset, attribute.name), attribute.value) << attribute.name;
}

TEST_F (PresetFolderOfOthers, TheUserAnAccessListAdmitsMayStillWriteAndSaveAPresetAfterASave)
{
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto preset = folder.getChildFile ("Strum.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
    giveTo (preset, userA, groupOfA, 0644);

    if (const auto reason = giveAttributes (preset); reason.isNotEmpty())
        GTEST_SKIP() << "Skipped: " << reason;

    ASSERT_EQ (saveAsRoot (*stateWithGrit (70.0f), preset), "saved");

    EXPECT_EQ (canAppendTo (c, preset), "writable");
    const auto state = stateWithGrit (20.0f);
    EXPECT_EQ (saveAs (c, *state, preset), "saved");
    EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
}

TEST_F (PresetFolderOfOthers, AnAttributeTheUserMayNotCopyDoesNotFailTheSave)
{
    // Only root may set an attribute in the security namespace, but anyone may read it: B's copy
    // of it is refused, and B's save still goes through with everything else it could copy.
    const auto shared = sharedFolder ("band", userA, band, 02775);
    const auto preset = shared.getChildFile ("Strum.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
    giveTo (preset, userA, band, 0664);

    if (const auto error = setAttribute (preset, "user.comment", "Sunday set"); error != 0)
        GTEST_SKIP() << "Skipped: the file system under " << shared.getFullPathName() << " keeps no user attributes ("
                     << std::strerror (error) << ")";

    if (const auto error = setAttribute (preset, "security.lutora-test", "kept by root"); error != 0)
        GTEST_SKIP() << "Skipped: the file system under " << shared.getFullPathName() << " keeps no security attributes ("
                     << std::strerror (error) << ")";

    const auto state = stateWithGrit (70.0f);
    EXPECT_EQ (saveAs (b, *state, preset), "saved");
    EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
    EXPECT_EQ (modeOf (preset), "0664");
    EXPECT_EQ (attributeOf (preset, "user.comment"), "Sunday set");
    EXPECT_EQ (namesIn (shared), "Strum.xml");
}

TEST_F (PresetFolderOfOthers, APresetInAStickyFolderThatBelongsToSomeoneElseCannotBeReplaced)
{
    // A folder anyone may write, with the sticky bit as /tmp has: only a file's owner may
    // replace or remove it, whatever the file's own bits allow.
    const auto sticky = sharedFolder ("sticky", 0, 0, 01777);
    const auto state = stateWithGrit (70.0f);

    struct Case { const char* name; uid_t owner; mode_t mode; const char* expected; };
    const Case cases[] {
        { "A's preset, anyone may write it", userA, 0666, "The preset cannot be replaced." },
        { "A's preset, only A may write it", userA, 0644, "The preset is read-only." },
        { "B's own preset",                  userB, 0644, "saved" },
    };

    int row = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto preset = sticky.getChildFile ("Row " + juce::String (++row) + ".xml");
        ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
        giveTo (preset, c.owner, c.owner == userA ? groupOfA : groupOfB, c.mode);
        const auto before = bytesOf (preset);

        EXPECT_EQ (saveAs (b, *state, preset), c.expected);
        EXPECT_TRUE (holdsExactly (preset, juce::String (c.expected) == "saved" ? textOf (*state) : before));
        EXPECT_EQ (statusOf (preset).st_uid, c.owner);
    }

    EXPECT_EQ (namesIn (sticky), "Row 1.xml, Row 2.xml, Row 3.xml");
}

TEST_F (PresetFolder, AnImmutableOrAppendOnlyPresetCannotBeReplaced)
{
    const auto state = stateWithGrit (70.0f);
    const auto asOther = OtherUser::whyUnavailable().isEmpty();

    if (asOther)
    {
        for (const auto& f : { home.root(), home.documents() })
            ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
    }

    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);

    struct Case { const char* name; int flags; };
    const Case cases[] { { "immutable", FS_IMMUTABLE_FL }, { "append-only", FS_APPEND_FL } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto preset = folder.getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
        ASSERT_EQ (::chmod (preset.getFullPathName().toRawUTF8(), 0666), 0);
        const auto before = bytesOf (preset);
        const ScopedFileFlags flags (preset, c.flags);

        if (flags.whyNotSet().isNotEmpty())
            GTEST_SKIP() << "Skipped: " << flags.whyNotSet();

        EXPECT_EQ (saveAsRoot (*state, preset), "The preset cannot be replaced.");

        if (asOther)
        {
            EXPECT_EQ (saveAs (b, *state, preset), "The preset cannot be replaced.") << "saved by another user";
        }

        EXPECT_TRUE (holdsExactly (preset, before));
    }

    EXPECT_EQ (namesIn (folder), "append-only.xml, immutable.xml");
}

namespace
{
    const OtherUser a (userA, groupOfA);

    constexpr const char* untrustedLink = "The preset is another user's link in a shared folder, and it is not followed.";

    // Every extended attribute of a file, the access list among them, as "name=value" lines in
    // the order of their names; values in hexadecimal.
    std::string attributesOf (const juce::File& file)
    {
        std::vector<char> names (65536);
        const auto size = ::listxattr (file.getFullPathName().toRawUTF8(), names.data(), names.size());
        std::vector<std::string> lines;

        for (ssize_t at = 0; at < size; at += (ssize_t) std::strlen (names.data() + at) + 1)
        {
            const auto value = attributeOf (file, names.data() + at);
            lines.push_back (std::string (names.data() + at) + "=" + juce::String::toHexString (value.data(), (int) value.size(), 0).toStdString());
        }

        std::sort (lines.begin(), lines.end());
        std::string text;

        for (const auto& line : lines)
            text += line + "\n";

        return text;
    }

    // Whether the kernel lets the user open the file to read, as `cat file` would.
    std::string canRead (const OtherUser& user, const juce::File& file)
    {
        return user.run ([&]
        {
            const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

            if (descriptor < 0)
                return juce::String (std::strerror (errno));

            ::close (descriptor);
            return juce::String ("readable");
        }).toStdString();
    }

    void makeLink (const juce::String& text, const juce::File& link, uid_t owner)
    {
        ASSERT_EQ (::symlink (text.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
        ASSERT_EQ (::lchown (link.getFullPathName().toRawUTF8(), owner, (gid_t) -1), 0) << link.getFullPathName();
    }
}

TEST_F (PresetFolderOfOthers, ALinkInAStickyFolderIsFollowedOnlyWhenTheSaverOrTheFolderOwnerMadeIt)
{
    // A folder everyone may write, with the sticky bit, that C owns; B's private presets; and a
    // folder everyone may write without the sticky bit.
    const auto sticky = sharedFolder ("sticky", userC, groupOfC, 01777);
    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto privateOfB = sharedFolder ("private", userB, groupOfB, 0700);
    const auto state = stateWithGrit (70.0f);

    // A link leads to B's private preset, or to B's private folder and is saved to as a folder
    // on the way to the preset. It is saved to by its own path, through a link of B's in B's
    // preset folder, or through a link of B's beside it whose text is relative.
    enum class Leads { toPreset, toFolder };
    enum class Reached { directly, byOwnLink, byOwnRelativeLinkBeside };

    struct Case { const char* name; const juce::File* linkFolder; uid_t linkOwner; Leads leads; Reached reached; bool byRoot; bool followed; };
    const Case cases[] {
        { "A's link in the sticky folder",                              &sticky, userA, Leads::toPreset, Reached::directly,                false, false },
        { "A's link in the sticky folder, reached by B's link",         &sticky, userA, Leads::toPreset, Reached::byOwnLink,               false, false },
        { "A's link in the sticky folder, saved by root",               &sticky, userA, Leads::toPreset, Reached::directly,                true,  false },
        { "B's own link in the sticky folder",                          &sticky, userB, Leads::toPreset, Reached::directly,                false, true },
        { "the folder owner's link in the sticky folder",               &sticky, userC, Leads::toPreset, Reached::directly,                false, true },
        { "A's link in a folder without the sticky bit",                &open,   userA, Leads::toPreset, Reached::directly,                false, true },
        { "A's folder link in the sticky folder",                       &sticky, userA, Leads::toFolder, Reached::directly,                false, false },
        { "A's folder link in the sticky folder, saved by root",        &sticky, userA, Leads::toFolder, Reached::directly,                true,  false },
        { "A's folder link in the sticky folder, reached by B's relative link beside it",
                                                                        &sticky, userA, Leads::toFolder, Reached::byOwnRelativeLinkBeside, false, false },
        { "B's own folder link in the sticky folder, reached by B's relative link beside it",
                                                                        &sticky, userB, Leads::toFolder, Reached::byOwnRelativeLinkBeside, false, true },
        { "the folder owner's folder link in the sticky folder",        &sticky, userC, Leads::toFolder, Reached::directly,                false, true },
        { "A's folder link in a folder without the sticky bit",         &open,   userA, Leads::toFolder, Reached::directly,                false, true },
    };

    int row = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto name = "Row " + juce::String (++row);
        const auto privatePreset = privateOfB.getChildFile (name + ".xml");
        ASSERT_TRUE (privatePreset.replaceWithText ("<Lutora private=\"1\"/>"));
        giveTo (privatePreset, userB, groupOfB, 0600);
        const auto before = bytesOf (privatePreset);

        const auto toFolder = c.leads == Leads::toFolder;
        const auto link = c.linkFolder->getChildFile (toFolder ? name : name + ".xml");
        const auto linkText = (toFolder ? privateOfB : privatePreset).getFullPathName();
        makeLink (linkText, link, c.linkOwner);
        auto saved = toFolder ? link.getChildFile (name + ".xml") : link;

        if (c.reached == Reached::byOwnLink)
        {
            const auto own = folder.getChildFile (name + ".xml");
            makeLink (saved.getFullPathName(), own, userB);
            saved = own;
        }
        else if (c.reached == Reached::byOwnRelativeLinkBeside)
        {
            const auto own = c.linkFolder->getChildFile (name + " of B.xml");
            makeLink (saved.getRelativePathFrom (*c.linkFolder), own, userB);
            saved = own;
        }

        EXPECT_EQ (c.byRoot ? saveAsRoot (*state, saved) : saveAs (b, *state, saved), c.followed ? "saved" : untrustedLink);

        EXPECT_TRUE (holdsExactly (privatePreset, c.followed ? textOf (*state) : before));
        EXPECT_EQ (statusOf (privatePreset).st_uid, userB);
        EXPECT_EQ (modeOf (privatePreset), "0600");
        EXPECT_TRUE (S_ISLNK (statusOf (link).st_mode));
        EXPECT_EQ (linkTextOf (link), linkText);
    }

    EXPECT_EQ (namesIn (sticky), "Row 1.xml, Row 10, Row 10 of B.xml, Row 11, Row 2.xml, Row 3.xml, Row 4.xml, Row 5.xml, Row 7, Row 8, "
                                 "Row 9, Row 9 of B.xml");
    EXPECT_EQ (namesIn (open), "Row 12, Row 6.xml");
    EXPECT_EQ (namesIn (privateOfB), "Row 1.xml, Row 10.xml, Row 11.xml, Row 12.xml, Row 2.xml, Row 3.xml, Row 4.xml, Row 5.xml, "
                                     "Row 6.xml, Row 7.xml, Row 8.xml, Row 9.xml");
}

TEST_F (PresetFolderOfOthers, AReplacedPresetCarriesExactlyTheOldAccessListAndAttributes)
{
    // B's folder gives every new file an access list that lets A read and write it.
    const auto shared = sharedFolder ("shared", userB, groupOfB, 0755);

    if (const auto error = setAttribute (shared, "system.posix_acl_default",
                                         accessListGranting (userA, ACL_READ | ACL_WRITE, 7, 5, 7, 5)); error != 0)
        GTEST_SKIP() << "Skipped: the file system under " << shared.getFullPathName() << " keeps no access lists ("
                     << std::strerror (error) << ")";

    const auto state = stateWithGrit (70.0f);

    struct Case { const char* name; std::vector<Attribute> attributes; const char* aMayRead; };
    const Case cases[] {
        { "none", {}, "Permission denied" },
        { "a comment", { { "user.comment", "Sunday set" } }, "Permission denied" },
        { "an access list that lets A read", { { "system.posix_acl_access", accessListGranting (userA, ACL_READ, ACL_READ | ACL_WRITE,
                                                                                                 ACL_READ, ACL_READ, 0) } },
          "readable" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto preset = shared.getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
        // The old preset was made before the folder had its list.
        ASSERT_EQ (::removexattr (preset.getFullPathName().toRawUTF8(), "system.posix_acl_access"), 0);
        giveTo (preset, userB, groupOfB, 0640);

        for (const auto& attribute : c.attributes)
            ASSERT_EQ (setAttribute (preset, attribute.name, attribute.value), 0) << attribute.name;

        const auto attributesBefore = attributesOf (preset);
        const auto modeBefore = modeOf (preset);
        ASSERT_EQ (canRead (a, preset), c.aMayRead);

        EXPECT_EQ (saveAs (b, *state, preset), "saved");

        EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
        EXPECT_EQ (attributesOf (preset), attributesBefore);
        EXPECT_EQ (modeOf (preset), modeBefore);
        EXPECT_EQ (canRead (a, preset), c.aMayRead);
    }
}

namespace
{
    // What a save by someone who may write a preset but does not own it must leave as it was.
    struct Ownership
    {
        uid_t owner;
        gid_t group;
        juce::String mode;
        std::string attributes;

        explicit Ownership (const juce::File& file)
            : owner (statusOf (file).st_uid), group (statusOf (file).st_gid), mode (modeOf (file)), attributes (attributesOf (file))
        {
        }

        bool operator== (const Ownership& other) const
        {
            return owner == other.owner && group == other.group && mode == other.mode && attributes == other.attributes;
        }
    };

    std::ostream& operator<< (std::ostream& stream, const Ownership& o)
    {
        return stream << "owner " << o.owner << ", group " << o.group << ", mode " << o.mode << ", attributes " << o.attributes;
    }

    // A's private preset, whose access list alone lets B read and write it.
    juce::String makePresetOfAThatBMayWrite (const juce::File& preset, const juce::String& content)
    {
        preset.deleteFile();

        if (! preset.replaceWithText (content) || ::chown (preset.getFullPathName().toRawUTF8(), userA, groupOfA) != 0
            || ::chmod (preset.getFullPathName().toRawUTF8(), 0600) != 0)
            return "the preset could not be made";

        if (const auto error = setAttribute (preset, "system.posix_acl_access",
                                             accessListGranting (userB, ACL_READ | ACL_WRITE, ACL_READ | ACL_WRITE, 0,
                                                                 ACL_READ | ACL_WRITE, 0)); error != 0)
            return "the file system under " + preset.getParentDirectory().getFullPathName() + " keeps no access lists ("
                   + juce::String (std::strerror (error)) + ")";

        return {};
    }
}

TEST_F (PresetFolderOfOthers, ASaveByAnotherUserLeavesThePresetWithItsOwner)
{
    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto state = stateWithGrit (70.0f);

    // B saves presets that B may write but cannot give back to their owner and group.
    struct Case { const char* name; uid_t owner; gid_t group; mode_t mode; bool accessList; };
    const Case cases[] {
        { "A's private preset that its access list lets B write", userA, groupOfA, 0600, true },
        { "A's preset that the band may write",                   userA, band,     0664, false },
        { "A's preset that anyone may write",                     userA, groupOfA, 0666, false },
        { "B's own preset in a group B is not in",                userB, groupOfA, 0640, false },
    };

    int row = 0;
    juce::String skippedRow;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto preset = open.getChildFile ("Row " + juce::String (++row) + ".xml");

        // Only the row that needs an access list waits for a file system that keeps one.
        if (c.accessList)
        {
            if (const auto reason = makePresetOfAThatBMayWrite (preset, "<Lutora old=\"1\"/>"); reason.isNotEmpty())
            {
                skippedRow = juce::String (c.name) + ": " + reason;
                continue;
            }
        }
        else
        {
            ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
            giveTo (preset, c.owner, c.group, c.mode);
        }

        const Ownership before (preset);

        EXPECT_EQ (saveAs (b, *state, preset), "saved");

        EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
        EXPECT_EQ (Ownership (preset), before);

        if (c.owner == userA)
        {
            EXPECT_EQ (canAppendTo (a, preset), "writable");
        }
    }

    EXPECT_EQ (namesIn (open), "Row 1.xml, Row 2.xml, Row 3.xml, Row 4.xml");

    if (skippedRow.isNotEmpty())
        GTEST_SKIP() << "Skipped one row, the others ran: " << skippedRow;
}

TEST_F (PresetFolderOfOthers, ASaveByAnotherUserStoppedAtAnyStepLeavesTheOldOrTheNewPresetWhole)
{
    // B keeps the copy of its text beside the preset in a folder B may write, and in B's own
    // cache where the folder is A's.
    const auto cacheOfB = sharedFolder ("cache of B", userB, groupOfB, 0700);
    const auto copiesOfB = cacheOfB.getChildFile ("Corvella Audio");
    struct Case { const char* folderName; mode_t mode; bool copyInCache; };
    const Case cases[] { { "open", 0777, false }, { "a", 0755, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folderName);
        const auto open = sharedFolder (c.folderName, c.copyInCache ? userA : 0, c.copyInCache ? groupOfA : 0, c.mode);
        const auto copies = c.copyInCache ? copiesOfB : open;
        const auto preset = open.getChildFile ("Strum.xml");
        const auto state = stateWithGrit (70.0f);
        const auto newText = textOf (*state);
        const auto log = home.root().getChildFile ("steps.log");

        // B's save is killed at its first write or sync, then at its second, and so on, until a
        // save runs to its end.
        constexpr int enoughSteps = 32;
        juce::StringArray steps;

        for (int stopAt = 1; stopAt <= enoughSteps && steps.isEmpty(); ++stopAt)
        {
            SCOPED_TRACE ("killed at step " + juce::String (stopAt));

            for (const auto& leftover : open.findChildFiles (juce::File::findFiles, false, "*"))
                leftover.deleteFile();

            copiesOfB.deleteRecursively();

            if (const auto reason = makePresetOfAThatBMayWrite (preset, "<Lutora old=\"1\"/>"); reason.isNotEmpty())
                GTEST_SKIP() << "Skipped: " << reason;

            const Ownership before (preset);
            const auto oldBytes = bytesOf (preset);
            saveSteps.log = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
            ASSERT_GE (saveSteps.log, 0);

            const auto outcome = b.run ([&]
            {
                ::setenv ("XDG_CACHE_HOME", cacheOfB.getFullPathName().toRawUTF8(), 1);
                saveSteps.taken = 0;
                saveSteps.stopAt = stopAt;
                return saveOutcome (*state, preset);
            });

            ::close (saveSteps.log);
            saveSteps.log = -1;

            EXPECT_EQ (Ownership (preset), before);

            if (outcome == "saved")
            {
                EXPECT_TRUE (holdsExactly (preset, newText));
                EXPECT_EQ (namesIn (open), "Strum.xml");
                EXPECT_EQ (namesIn (copiesOfB), "");
                steps.addLines (log.loadFileAsString().trim());
                break;
            }

            ASSERT_TRUE (outcome.startsWith ("the child process ended by signal " + juce::String (SIGKILL))) << outcome;

            // The preset holds the old or the new text whole, or a copy holds the new one.
            const auto presetNow = bytesOf (preset);
            auto whole = presetNow == oldBytes || presetNow == newText;

            for (const auto& file : copies.findChildFiles (juce::File::findFiles, false, "*"))
                whole = whole || (file != preset && bytesOf (file) == newText);

            EXPECT_TRUE (whole) << "the preset holds " << presetNow.toString().substring (0, 60).quoted();
        }

        // The new text is written and synced to the copy, with the copy's folder, before the
        // preset itself is touched; the copy goes once the preset is synced.
        const auto folderPath = realPathOf (copies);
        const auto presetPath = realPathOf (preset);

        for (auto& step : steps)
        {
            const auto path = step.fromFirstOccurrenceOf (" ", false, false);
            const auto name = path == presetPath ? "preset"
                            : path == folderPath ? "folder"
                            : path.startsWith (folderPath + "/.lutora-saving-") ? "copy" : path;
            step = step.upToFirstOccurrenceOf (" ", true, false) + name;
        }

        EXPECT_EQ (steps.joinIntoString (", ").toStdString(),
                   "write copy, sync copy, sync folder, write preset, sync preset, sync folder");
    }
}

TEST_F (PresetFolderOfOthers, TwoOtherUsersSavingOnePresetAtOnceLeaveOneWholePreset)
{
    // A's preset, which the band may write. B and C of the band save it at the same moment, each
    // a preset of a length of its own, round after round.
    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto preset = open.getChildFile ("Strum.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
    giveTo (preset, userA, band, 0664);

    const OtherUser cOfTheBand (userC, groupOfC, { band });
    const auto shorter = stateWithGrit (10.0f);
    auto longer = stateWithGrit (90.0f);
    longer->setAttribute ("comment", juce::String::repeatedString ("long ", 200));
    const auto shorterText = textOf (*shorter);
    const auto longerText = textOf (*longer);

    constexpr int rounds = 100;

    for (int round = 0; round < rounds; ++round)
    {
        timespec start {};
        ::clock_gettime (CLOCK_MONOTONIC, &start);
        start.tv_nsec += 5'000'000;
        start.tv_sec += start.tv_nsec / 1'000'000'000;
        start.tv_nsec %= 1'000'000'000;

        const auto saveAtStart = [&] (const OtherUser& user, const juce::XmlElement& state)
        {
            return user.run ([&]
            {
                while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &start, nullptr) == EINTR) {}
                return saveOutcome (state, preset);
            });
        };

        juce::String byC;
        std::thread other ([&] { byC = saveAtStart (cOfTheBand, *longer); });
        const auto byB = saveAtStart (b, *shorter);
        other.join();

        SCOPED_TRACE ("round " + juce::String (round));
        ASSERT_EQ (byB, "saved");
        ASSERT_EQ (byC, "saved");
        const auto now = bytesOf (preset);
        ASSERT_TRUE (now == shorterText || now == longerText) << "the preset holds " << now.getSize() << " bytes";
    }

    EXPECT_EQ (statusOf (preset).st_uid, userA);
    EXPECT_EQ (namesIn (open), "Strum.xml");
}

TEST_F (PresetFolderOfOthers, APresetSomeoneKeepsLockedIsLeftAsItIsAndTheSaveSaysSo)
{
    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto preset = open.getChildFile ("Strum.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
    giveTo (preset, userA, band, 0664);
    const auto before = bytesOf (preset);

    // Anyone who may open a file may lock it, and keep the lock.
    const auto locked = ::open (preset.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (locked, 0);
    ASSERT_EQ (::flock (locked, LOCK_SH), 0);

    EXPECT_EQ (saveAs (b, *stateWithGrit (70.0f), preset), "Someone else is saving the preset at this moment; try again.");
    ::close (locked);

    EXPECT_TRUE (holdsExactly (preset, before));
    EXPECT_EQ (statusOf (preset).st_uid, userA);
    EXPECT_EQ (namesIn (open), "Strum.xml");
}

TEST_F (PresetFolderOfOthers, APresetItsOwnerSavesWhileAnotherUserRewritesItIsLeftWholeAndTheSaveSaysSo)
{
    // A's preset in a folder the band shares, which the band may write. A saves it, and A's new
    // preset takes its place by rename, just as B of the band has judged it and is about to
    // rewrite it in place, as B takes its turn at it, or while B writes.
    const auto shared = sharedFolder ("band", userA, band, 02775);
    const auto preset = shared.getChildFile ("Strum.xml");
    const auto savedByA = shared.getChildFile ("saved by A");
    const auto textOfA = textOf (*stateWithGrit (30.0f));

    struct Case { const char* when; const char* call; bool atPreset; };
    const Case cases[] { { "as B judges the preset", "fchown", false }, { "as B takes its turn", "flock", false },
                         { "while B writes", "fsync", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        ASSERT_TRUE (preset.replaceWithText ("<Lutora old=\"1\"/>"));
        giveTo (preset, userA, band, 0664);
        ASSERT_TRUE (savedByA.replaceWithData (textOfA.getData(), textOfA.getSize()));
        giveTo (savedByA, userA, band, 0664);
        const auto presetPath = c.atPreset ? realPathOf (preset) : juce::String();

        const auto outcome = b.run ([&]
        {
            atNextCall = { c.call, presetPath,
                           [&] { (void) ::rename (savedByA.getFullPathName().toRawUTF8(), preset.getFullPathName().toRawUTF8()); } };
            return saveOutcome (*stateWithGrit (70.0f), preset);
        });

        EXPECT_EQ (outcome.toStdString(), "Someone else is saving the preset at this moment; try again.");
        EXPECT_TRUE (holdsExactly (preset, textOfA));
        EXPECT_EQ (statusOf (preset).st_uid, userA);
        EXPECT_EQ (modeOf (preset), "0664");
        EXPECT_EQ (namesIn (shared), "Strum.xml");
    }
}

TEST_F (PresetFolderOfOthers, ASaveByAnotherUserNeverWritesThroughASecondNameOfTheFile)
{
    // C's notes, which the band may write, have a second name in a folder anyone may write, as
    // someone may have made it; B of the band saves a preset under that name.
    const auto ofC = sharedFolder ("c", userC, groupOfC, 0755);
    const auto notes = ofC.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("C's notes"));
    giveTo (notes, userC, band, 0664);
    const auto before = bytesOf (notes);

    const auto open = sharedFolder ("open", 0, 0, 0777);
    const auto preset = open.getChildFile ("Song.xml");
    ASSERT_EQ (::link (notes.getFullPathName().toRawUTF8(), preset.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (saveAs (b, *stateWithGrit (70.0f), preset), "The preset cannot be replaced.");

    EXPECT_TRUE (holdsExactly (notes, before));
    EXPECT_EQ (statusOf (preset).st_ino, statusOf (notes).st_ino);
    EXPECT_EQ (namesIn (open), "Song.xml");
}

TEST_F (PresetFolderOfOthers, AnAccessListMemberWhoMayNotWriteTheFolderSavesWithTheCopyInTheirOwnCache)
{
    // A's private preset in A's own folder: its access list lets B write the preset, but B may
    // not make a file beside it. B's cache is B's own.
    const auto ofA = sharedFolder ("a", userA, groupOfA, 0755);
    const auto preset = ofA.getChildFile ("Strum.xml");

    if (const auto reason = makePresetOfAThatBMayWrite (preset, "<Lutora old=\"1\"/>"); reason.isNotEmpty())
        GTEST_SKIP() << "Skipped: " << reason;

    const auto cacheOfB = sharedFolder ("cache of B", userB, groupOfB, 0700);
    const Ownership before (preset);
    const auto state = stateWithGrit (70.0f);

    const auto outcome = b.run ([&]
    {
        ::setenv ("XDG_CACHE_HOME", cacheOfB.getFullPathName().toRawUTF8(), 1);
        return saveOutcome (*state, preset);
    });

    EXPECT_EQ (outcome.toStdString(), "saved");
    EXPECT_TRUE (holdsExactly (preset, textOf (*state)));
    EXPECT_EQ (Ownership (preset), before);
    EXPECT_EQ (canAppendTo (a, preset), "writable");
    EXPECT_EQ (namesIn (ofA), "Strum.xml");
    EXPECT_EQ (namesIn (cacheOfB.getChildFile ("Corvella Audio")), "");
}

TEST_F (PresetFolder, ADeviceOrAPipeNamedAsAPresetIsRefusedAndStaysWhatItWas)
{
    const auto state = stateWithGrit (70.0f);
    const auto fifo = folder.getChildFile ("Pipe.xml");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0666), 0);

    // A stand-in for /dev/null with its numbers, reached through a link; never the real one,
    // which a save that replaced it would take from the whole machine.
    const auto device = folder.getChildFile ("null");
    struct stat null {};
    const auto hasDevice = ::geteuid() == 0 && ::stat ("/dev/null", &null) == 0
                        && ::mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, null.st_rdev) == 0;
    const auto link = folder.getChildFile ("Null.xml");

    if (hasDevice)
    {
        ASSERT_TRUE (device.createSymbolicLink (link, true));
    }

    struct Case { juce::File preset; juce::File saved; bool isFifo; };
    std::vector<Case> cases { { fifo, fifo, true } };

    if (hasDevice)
        cases.push_back ({ link, device, false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset.getFileName());
        EXPECT_EQ (saveOutcome (*state, c.preset), "The preset is a device or a pipe, not a file.");

        struct stat status {};
        ASSERT_EQ (::stat (c.saved.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (c.isFifo ? S_ISFIFO (status.st_mode) : S_ISCHR (status.st_mode));
    }

    EXPECT_EQ (namesIn (folder), hasDevice ? "Null.xml, Pipe.xml, null" : "Pipe.xml");
}
