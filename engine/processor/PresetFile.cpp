#include "engine/processor/PresetFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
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

    // As many links in a row as the kernel itself follows before it gives up.
    constexpr int maxLinkHops = 40;

    // Temporary names are random, so a name already taken means another save or a leftover:
    // a few tries always find a free one.
    constexpr int maxNameTries = 100;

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

    // The folder part of an absolute path, with its closing slash.
    std::string folderOf (const std::string& path)
    {
        return path.substr (0, path.rfind ('/') + 1);
    }

    // Follows `path` through any links to the file a write should replace, so that a link stays
    // a link and the new file is made on the target's file system. A relative target is read
    // from the folder of the link that holds it. A missing file ends the walk: it is made there.
    int followLinks (std::string& path)
    {
        std::vector<char> target (PATH_MAX);

        for (int hop = 0; hop < maxLinkHops; ++hop)
        {
            struct stat status {};

            if (::lstat (path.c_str(), &status) != 0)
                return errno == ENOENT ? 0 : errno;

            if (! S_ISLNK (status.st_mode))
                return 0;

            const auto length = ::readlink (path.c_str(), target.data(), target.size());

            if (length < 0)
                return errno;

            if (length == 0 || (size_t) length >= target.size())
                return ENAMETOOLONG;

            const std::string text (target.data(), (size_t) length);
            path = text.front() == '/' ? text : folderOf (path) + text;
        }

        return ELOOP;
    }

    std::string randomName()
    {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device device;
        auto bits = ((unsigned long long) device() << 32) | device();
        std::string name = temporaryPrefix;

        for (int i = 0; i < 10; ++i, bits /= 62)
            name += letters[bits % 62];

        return name + temporarySuffix;
    }

    // Makes a new file in `folder` under a name that nobody else holds at the moment it is made.
    // `created` names it only once it is ours, so no other file is ever removed in its place.
    int createTemporary (const std::string& folder, mode_t mode, std::string& created, int& descriptor)
    {
        for (int attempt = 0; attempt < maxNameTries; ++attempt)
        {
            const auto path = folder + randomName();
            descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

            if (descriptor >= 0)
            {
                created = path;
                return 0;
            }

            if (errno != EEXIST)
                return errno;
        }

        return EEXIST;
    }

    // Writes all of `data` or reports the error; a short write without an error counts as no room.
    int writeAll (int descriptor, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (descriptor, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return errno;
            }

            if (written == 0)
                return ENOSPC;

            data += written;
            size -= (size_t) written;
        }

        return 0;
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

    // Gives the new file the old one's extended attributes, its access list among them, so that
    // tags, comments and other users' rights outlive the save. One that cannot be read or set
    // (only root may set some; another file system may hold none) is left behind: the save
    // matters more.
    void copyAttributes (const std::string& from, int descriptor)
    {
        std::vector<char> names;

        for (int attempt = 0;; ++attempt)
        {
            const auto size = ::listxattr (from.c_str(), nullptr, 0);

            if (size <= 0 || attempt == maxAttributeTries)
                return;

            names.resize ((size_t) size);
            const auto listed = ::listxattr (from.c_str(), names.data(), names.size());

            if (listed >= 0)
            {
                names.resize ((size_t) listed);
                break;
            }

            if (errno != ERANGE)
                return;
        }

        std::vector<char> value;

        for (size_t at = 0; at < names.size(); at += std::strlen (names.data() + at) + 1)
        {
            const auto* name = names.data() + at;

            if (readAttribute (from, name, value))
                (void) ::fsetxattr (descriptor, name, value.data(), value.size(), 0);
        }
    }

    // Fills the new file and gives it the old file's owner, extended attributes and mode.
    // Closes the descriptor.
    int fillTemporary (int descriptor, const juce::MemoryBlock& text, const std::string& oldPath, const struct stat* old)
    {
        auto error = 0;

        if (old != nullptr)
        {
            // Only the superuser may give a file away; the group alone may still be kept. Neither
            // is worth failing the save for. The mode comes after, as a change of owner clears
            // the set-id bits.
            if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
                && ::fchown (descriptor, old->st_uid, old->st_gid) != 0)
                (void) ::fchown (descriptor, (uid_t) -1, old->st_gid);

            // Setting an access list rewrites the group's bits, so the mode is set after it.
            copyAttributes (oldPath, descriptor);

            if (::fchmod (descriptor, old->st_mode & 07777) != 0)
                error = errno;
        }

        if (error == 0)
            error = writeAll (descriptor, static_cast<const char*> (text.getData()), text.getSize());

        if (error == 0 && ::fsync (descriptor) != 0)
            error = errno;

        struct stat written {};

        if (error == 0 && (::fstat (descriptor, &written) != 0 || (size_t) written.st_size != text.getSize()))
            error = ENOSPC;

        if (::close (descriptor) != 0 && error == 0)
            error = errno;

        return error;
    }

    // Makes the rename itself durable: without it a power cut can bring the old file back.
    // The new preset is in place by now, and some file systems refuse to sync a folder, so a
    // failure here does not turn the save into a failure.
    void syncFolder (const std::string& folder)
    {
        const auto descriptor = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (descriptor < 0)
            return;

        (void) ::fsync (descriptor);
        ::close (descriptor);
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

    std::string target = file.getFullPathName().toStdString();

    if (const auto error = followLinks (target); error != 0)
        return juce::Result::fail (reasonFor (error));

    struct stat old {};
    const auto replacing = ::stat (target.c_str(), &old) == 0;

    if (replacing && ! mayWrite (target, old))
        return juce::Result::fail (readOnly);

    juce::MemoryOutputStream stream;
    state.writeTo (stream, juce::XmlElement::TextFormat());
    const auto text = stream.getMemoryBlock();

    // A new preset gets the mode the umask leaves of 0644; one that replaces a preset is kept
    // private until it has the old file's mode.
    const auto folder = folderOf (target);
    std::string temporary;
    int descriptor = -1;

    if (const auto error = createTemporary (folder, replacing ? 0600 : 0644, temporary, descriptor); error != 0)
        return juce::Result::fail (reasonFor (error));

    if (const auto error = fillTemporary (descriptor, text, target, replacing ? &old : nullptr); error != 0)
    {
        ::unlink (temporary.c_str());
        return juce::Result::fail (reasonFor (error));
    }

    if (::rename (temporary.c_str(), target.c_str()) != 0)
    {
        const auto error = errno;
        ::unlink (temporary.c_str());

        // The new file was made in the folder, so a refusal here is the old file's own.
        if (replacing && error == EPERM)
            return juce::Result::fail (cannotBeReplaced);

        return juce::Result::fail (reasonFor (error));
    }

    syncFolder (folder);
    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& stateType)
{
    if (! file.existsAsFile())
        return {};

    auto document = juce::parseXML (file);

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
