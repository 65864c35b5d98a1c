#include "engine/processor/PresetFile.h"

#include "engine/processor/BoundedXmlReader.h"
#include "platform/FileReplacement.h"
#include "platform/SystemFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace CA::PresetFile
{
namespace
{
    // The longest file name the folder takes, in bytes; Linux file systems allow 255.
    constexpr int maxNameBytes = NAME_MAX;

    // Short names: they must fit wherever the preset's own name fits.
    constexpr const char* temporaryPrefix = ".lutora-saving-";
    constexpr const char* temporarySuffix = ".tmp";

    // An attribute list or value that keeps growing between asking its size and reading it is
    // being changed by someone else; after a few tries it is left behind.
    constexpr int maxAttributeTries = 4;

    constexpr const char* readOnly = "The preset is read-only.";

    // The folder may be written, but this file may not be replaced: another user's file in a
    // folder with the sticky bit, or a file marked immutable or append-only.
    constexpr const char* cannotBeReplaced = "The preset cannot be replaced.";

    constexpr const char* untrustedLink = "The preset is another user's link in a shared folder, and it is not followed.";

    constexpr const char* accessListNotKept = "The preset's access list could not be kept.";

    constexpr const char* notAFile = "The preset is a device or a pipe, not a file.";

    constexpr const char* savedByOthers = "Someone else is saving the preset at this moment; try again.";

    // Two users who rewrite one preset in place take turns. A turn takes far less than this; a
    // preset that somebody keeps locked longer is left as it is, so a save never hangs.
    constexpr int maxTurnTries = 100;
    constexpr auto turnRetryPause = std::chrono::milliseconds (10);

    juce::String reasonFor (int error)
    {
        switch (error)
        {
            case ENAMETOOLONG:  return "The name is too long for the folder.";
            case ENOSPC:
            case EDQUOT:
            case EFBIG:         return "There is no room for the whole file.";
            case EACCES:
            case EPERM:
            case EROFS:         return "The folder cannot be written to.";
            case ENOENT:
            case ENOTDIR:       return "The folder does not exist.";
            default:            return "The file could not be written.";
        }
    }

    juce::Result failure (int error)
    {
        return juce::Result::fail (reasonFor (error));
    }

    bool isInGroup (gid_t group)
    {
        if (group == ::getegid())
            return true;

        const auto count = ::getgroups (0, nullptr);

        if (count <= 0)
            return false;

        std::vector<gid_t> groups ((size_t) count);
        const auto listed = ::getgroups (count, groups.data());
        return listed > 0 && std::find (groups.begin(), groups.begin() + listed, group) != groups.begin() + listed;
    }

    // Whether the user who saves may write the old file: by the owner's bits for its owner, the
    // group's for a member of its group, the others' bits otherwise, and by its access list where
    // it has one, just as the kernel judges a write. The superuser may write anything, so for it
    // the owner's write bit alone says whether the file was meant to stay as it is.
    bool mayWrite (const std::string& path, const struct stat& old)
    {
        const auto user = ::geteuid();

        if (user == 0)
            return (old.st_mode & S_IWUSR) != 0;

        if (::faccessat (AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
            return true;

        if (errno == EACCES)
            return false;

        // No answer (a sandbox that refuses the call, a read-only file system, a file that may
        // not change at all): the bits decide, and the rename reports the rest.
        if (old.st_uid == user)
            return (old.st_mode & S_IWUSR) != 0;

        if (isInGroup (old.st_gid))
            return (old.st_mode & S_IWGRP) != 0;

        return (old.st_mode & S_IWOTH) != 0;
    }

    bool readAttribute (const std::string& path, const char* name, std::vector<char>& value)
    {
        for (int attempt = 0; attempt < maxAttributeTries; ++attempt)
        {
            const auto size = ::getxattr (path.c_str(), name, nullptr, 0);

            if (size < 0)
                return false;

            value.resize ((size_t) size);

            if (size == 0)
                return true;

            const auto read = ::getxattr (path.c_str(), name, value.data(), value.size());

            if (read >= 0)
            {
                value.resize ((size_t) read);
                return true;
            }

            if (errno != ERANGE)
                return false;
        }

        return false;
    }

    // The names of a file's extended attributes, each closed by a zero byte, as `list` (a call of
    // listxattr or flistxattr) gives them; none when they cannot be listed.
    template <typename List>
    std::vector<char> attributeNames (List&& list)
    {
        std::vector<char> names;

        for (int attempt = 0; attempt < maxAttributeTries; ++attempt)
        {
            const auto size = list (nullptr, 0);

            if (size <= 0)
                return {};

            names.resize ((size_t) size);
            const auto listed = list (names.data(), names.size());

            if (listed >= 0)
            {
                names.resize ((size_t) listed);
                return names;
            }

            if (errno != ERANGE)
                return {};
        }

        return {};
    }

    template <typename Visit>
    void forEachName (const std::vector<char>& names, Visit&& visit)
    {
        for (size_t at = 0; at < names.size(); at += std::strlen (names.data() + at) + 1)
            visit (names.data() + at);
    }

    // Gives the new file exactly the old one's extended attributes, its access list among them,
    // so that tags, comments and other users' rights outlive the save. What the new file brought
    // of its own goes first: a folder's default access list would let others read a preset that
    // the old file kept from them, so one that stays fails the save. An old attribute that cannot
    // be read or set (only root may set some; another file system may hold none) is left
    // behind: the save matters more.
    juce::Result matchAttributes (const std::string& from, int descriptor)
    {
        const auto oldNames = attributeNames ([&] (char* names, size_t size) { return ::listxattr (from.c_str(), names, size); });
        const auto newNames = attributeNames ([&] (char* names, size_t size) { return ::flistxattr (descriptor, names, size); });
        std::set<std::string> oldOnes;
        forEachName (oldNames, [&] (const char* name) { oldOnes.insert (name); });
        auto kept = true;

        forEachName (newNames, [&] (const char* name)
        {
            if (oldOnes.count (name) == 0 && ::fremovexattr (descriptor, name) != 0 && errno != ENODATA
                && juce::String (name).startsWith ("system."))
                kept = false;
        });

        if (! kept)
            return juce::Result::fail (accessListNotKept);

        std::vector<char> value;

        forEachName (oldNames, [&] (const char* name)
        {
            if (readAttribute (from, name, value))
                (void) ::fsetxattr (descriptor, name, value.data(), value.size(), 0);
        });

        return juce::Result::ok();
    }

    // Gives the new file the old one's owner and group, as far as this user may: only the
    // superuser may give a file away, and an owner may give it only a group of its own. Says
    // whether the new file has both now.
    bool takeOwnerAndGroup (int descriptor, const struct stat& old)
    {
        const auto hasThem = [&]
        {
            struct stat status {};
            return ::fstat (descriptor, &status) == 0 && status.st_uid == old.st_uid && status.st_gid == old.st_gid;
        };

        if (hasThem())
            return true;

        if (::fchown (descriptor, old.st_uid, old.st_gid) != 0)
            (void) ::fchown (descriptor, (uid_t) -1, old.st_gid);

        return hasThem();
    }

    // Fills the new file and, where it replaces `old`, gives it the old file's extended
    // attributes and mode; syncs and closes it.
    juce::Result fillTemporary (FileReplacement& replacement, const juce::MemoryBlock& text, const struct stat* old)
    {
        const auto descriptor = replacement.temporaryDescriptor();

        if (old != nullptr)
        {
            // Setting an access list rewrites the group's bits, and a change of owner clears the
            // set-id bits, so the mode is set after both.
            if (const auto matched = matchAttributes (replacement.target(), descriptor); matched.failed())
                return matched;

            if (::fchmod (descriptor, old->st_mode & 07777) != 0)
                return failure (errno);
        }

        if (const auto error = replacement.writeTemporary (text.getData(), text.getSize()); error != 0)
            return failure (error);

        if (const auto error = replacement.completeTemporary ((off_t) text.getSize()); error != 0)
            return failure (error);

        return juce::Result::ok();
    }

    // Waits for this save's turn at rewriting the preset; false when someone keeps it too long.
    // A file system without such locks lets the save go on.
    bool takeTurn (int descriptor)
    {
        for (int attempt = 0; attempt < maxTurnTries; ++attempt)
        {
            if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
                return true;

            if (errno != EWOULDBLOCK && errno != EINTR)
                return true;

            std::this_thread::sleep_for (turnRetryPause);
        }

        return false;
    }

    // Whether the folder lets this user replace the file: in a folder with the sticky bit only
    // the file's owner, the folder's owner and the superuser may.
    bool mayReplaceIn (const std::string& folder, const struct stat& file)
    {
        struct stat status {};
        const auto user = ::geteuid();

        return ::stat (folder.c_str(), &status) != 0 || (status.st_mode & S_ISVTX) == 0
            || user == 0 || user == file.st_uid || user == status.st_uid;
    }

    // Opens the old preset to write over its bytes, or says why this user may not.
    juce::Result openForRewrite (const std::string& target, const struct stat& old, int& descriptor)
    {
        // Another user's file in a sticky folder stays theirs to replace, as a rename would say.
        if (! mayReplaceIn (FileReplacement::folderOf (target), old))
            return juce::Result::fail (cannotBeReplaced);

        // Not through a link, nor into a file that took the old one's place since it was judged.
        descriptor = ::open (target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (descriptor < 0)
            return errno == EPERM ? juce::Result::fail (cannotBeReplaced)
                 : errno == EACCES ? juce::Result::fail (readOnly) : failure (errno);

        struct stat status {};
        auto result = juce::Result::ok();

        if (::fstat (descriptor, &status) != 0)
            result = failure (errno);

        // A new file took the old one's place since it was judged: its owner, or another user
        // who could give it back to its owner, saved it just now.
        else if (status.st_dev != old.st_dev || status.st_ino != old.st_ino)
            result = juce::Result::fail (savedByOthers);

        else if (! S_ISREG (status.st_mode))
            result = failure (EINVAL);

        // A file with a second name may be someone's other file that this user happens to be
        // allowed to write, linked here by anyone: a rewrite would change it there too.
        else if (status.st_nlink != 1)
            result = juce::Result::fail (cannotBeReplaced);

        if (result.failed())
        {
            ::close (descriptor);
            descriptor = -1;
        }

        return result;
    }

    // Writes the new text over the old preset's own bytes, for a user who may write the preset
    // but cannot give a new file back to its owner: the preset stays the owner's, with its mode,
    // access list and attributes. The text is first written and synced whole to the copy (the
    // replacement's temporary file), and the copy's folder too, so that wherever the rewrite
    // stops, the old text or the whole new one is on disk; the copy goes only once the preset is
    // synced. "Saved" means the new text is in the file the preset's name names.
    juce::Result rewriteInPlace (FileReplacement& replacement, const juce::MemoryBlock& text)
    {
        const auto& target = replacement.target();
        int descriptor = -1;
        auto result = openForRewrite (target, replacement.status(), descriptor);

        if (result.wasOk())
            result = fillTemporary (replacement, text, nullptr);

        const auto copy = replacement.temporaryPath();
        const auto copyFolder = FileReplacement::folderOf (copy);

        if (result.wasOk())
            FileReplacement::syncFolder (copyFolder);

        // Another saver's text must not end at this one's length, nor this one's at the other's.
        if (result.wasOk() && ! takeTurn (descriptor))
            result = juce::Result::fail (savedByOthers);

        // The turn may come after the owner's save put a new file in the preset's place: this
        // text would go into the old file, which no name leads to any more.
        if (result.wasOk() && ! FileReplacement::namesOpenFile (target, descriptor))
            result = juce::Result::fail (savedByOthers);

        // Room for the whole text first, where the file system can promise it, so that a full
        // disk refuses the save before the preset changes.
        if (result.wasOk() && ::fallocate (descriptor, FALLOC_FL_KEEP_SIZE, 0, (off_t) text.getSize()) != 0
            && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            result = failure (errno);

        if (result.failed())
        {
            if (descriptor >= 0)
                ::close (descriptor);

            return result;
        }

        auto error = FileReplacement::writeAll (descriptor, text.getData(), text.getSize());

        if (error == 0 && ::ftruncate (descriptor, (off_t) text.getSize()) != 0)
            error = errno;

        if (error == 0 && ::fsync (descriptor) != 0)
            error = errno;

        // A new file that took the preset's place while this text was written holds the other
        // save's whole text, and keeps it.
        const auto stillThePreset = error == 0 && FileReplacement::namesOpenFile (target, descriptor);

        if (::close (descriptor) != 0 && error == 0)
            error = errno;

        // The preset may hold part of the new text now: the copy keeps the whole of it.
        if (error != 0)
        {
            replacement.keepTemporary();
            const auto where = copyFolder == FileReplacement::folderOf (target)
                                   ? juce::String (copy.substr (copyFolder.size())).quoted() + " beside it."
                                   : juce::String (copy).quoted() + ".";
            return juce::Result::fail (reasonFor (error) + " The preset may be incomplete; the whole new preset is in " + where);
        }

        if (! stillThePreset)
            return juce::Result::fail (savedByOthers);

        replacement.removeTemporary();
        return juce::Result::ok();
    }

    // A private folder of the saving user's own for the copy of a rewrite in place, where the
    // user may not make files in the preset's folder: the maker's folder in the user's cache.
    // Empty when there is none to be had.
    std::string folderForCopies()
    {
        const auto cache = SystemFolders::cache();

        if (! SystemFolders::isAvailable (cache))
            return {};

        const auto folder = cache.getChildFile (SystemFolders::makerFolder).getFullPathName().toStdString();
        (void) ::mkdir (cache.getFullPathName().toRawUTF8(), 0700);
        (void) ::mkdir (folder.c_str(), 0700);

        // Only a real folder of this user's keeps the new text from other users.
        struct stat status {};

        if (::lstat (folder.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode) || status.st_uid != ::geteuid())
            return {};

        return folder + "/";
    }
}

juce::Result write (const juce::XmlElement& state, const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::fail ("No file name was given.");

    if (file.isDirectory())
        return juce::Result::fail ("A folder of that name is in the way.");

    if (file.getFileName().getNumBytesAsUTF8() > (size_t) maxNameBytes)
        return juce::Result::fail (reasonFor (ENAMETOOLONG));

    FileReplacement replacement;

    if (const auto error = replacement.findTarget (file.getFullPathName().toStdString(), FileReplacement::isTrustedLink); error != 0)
        return error == FileReplacement::linkRefused ? juce::Result::fail (untrustedLink) : failure (error);

    if (replacement.kind() == FileReplacement::Kind::special)
        return juce::Result::fail (notAFile);

    if (replacement.kind() == FileReplacement::Kind::folder)
        return juce::Result::fail ("A folder of that name is in the way.");

    const auto& target = replacement.target();
    const auto& old = replacement.status();
    const auto replacing = replacement.kind() == FileReplacement::Kind::regular;

    if (replacing && ! mayWrite (target, old))
        return juce::Result::fail (readOnly);

    juce::MemoryOutputStream stream;
    state.writeTo (stream, juce::XmlElement::TextFormat());
    const auto text = stream.getMemoryBlock();

    // A new preset gets the mode the umask leaves of 0644; one that replaces a preset is kept
    // private until it has the old file's mode.
    const auto error = replacement.createTemporary (FileReplacement::folderOf (target), temporaryPrefix, temporarySuffix,
                                                    replacing ? 0600 : 0644);

    // A user whom the preset lets write it but its folder does not rewrites it in place.
    if (error == EACCES && replacing)
    {
        if (const auto own = folderForCopies(); ! own.empty()
            && replacement.createTemporary (own, temporaryPrefix, temporarySuffix, 0600) == 0)
            return rewriteInPlace (replacement, text);

        return failure (error);
    }

    if (error != 0)
        return failure (error);

    // A save never takes a preset from its owner.
    if (replacing && ! takeOwnerAndGroup (replacement.temporaryDescriptor(), old))
        return rewriteInPlace (replacement, text);

    if (const auto filled = fillTemporary (replacement, text, replacing ? &old : nullptr); filled.failed())
        return filled;

    if (const auto renamed = replacement.replaceTarget(); renamed != 0)
    {
        // The new file was made in the folder, so a refusal here is the old file's own.
        if (replacing && renamed == EPERM)
            return juce::Result::fail (cannotBeReplaced);

        return failure (renamed);
    }

    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& stateType)
{
    if (! file.existsAsFile())
        return {};

    auto document = BoundedXmlReader::parseFile (file).document;

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (stateType))
        return {};

    return document;
}

juce::File withPresetExtension (const juce::File& file)
{
    if (file == juce::File() || file.getFileName().endsWith (extension))
        return file;

    return file.getSiblingFile (file.getFileName() + extension);
}
}
