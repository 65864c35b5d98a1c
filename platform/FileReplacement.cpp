#include "platform/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace CA
{
namespace
{
    // As many links in a row as the kernel itself follows before it gives up.
    constexpr int maxLinkHops = 40;

    // Temporary names are random, so a name already taken means another write or a leftover:
    // a few tries always find a free one.
    constexpr int maxNameTries = 100;

    FileReplacement::Kind kindOf (mode_t mode)
    {
        return S_ISREG (mode) ? FileReplacement::Kind::regular
             : S_ISDIR (mode) ? FileReplacement::Kind::folder : FileReplacement::Kind::special;
    }

    // Puts the names of a path or a link's text in front of those still to be walked, in order;
    // empty names and "." are left out.
    void walkFirst (std::deque<std::string>& names, const std::string& text)
    {
        std::vector<std::string> parts;

        for (size_t start = 0; start <= text.size();)
        {
            const auto end = std::min (text.find ('/', start), text.size());

            if (end > start && text.compare (start, end - start, ".") != 0)
                parts.push_back (text.substr (start, end - start));

            start = end + 1;
        }

        names.insert (names.begin(), parts.begin(), parts.end());
    }

    // The descriptor that the link `name` in the proc folder `folder` (with no link in its
    // path) stands for, if it is one of this process's own; else -1.
    int ownDescriptor (const std::string& folder, const std::string& name)
    {
        if (folder != "/proc/" + std::to_string (::getpid()) + "/fd" || name.empty()
            || name.find_first_not_of ("0123456789") != std::string::npos || name.size() > 9)
            return -1;

        const auto number = std::stoi (name);
        return ::fcntl (number, F_GETFD) >= 0 ? number : -1;
    }

    std::string randomName (const char* prefix, const char* suffix)
    {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device device;
        auto bits = ((unsigned long long) device() << 32) | device();
        std::string name = prefix;

        for (int i = 0; i < 10; ++i, bits /= 62)
            name += letters[bits % 62];

        return name + suffix;
    }
}

FileReplacement::~FileReplacement()
{
    closeTemporary();

    if (! temporary.empty())
        ::unlink (temporary.c_str());
}

int FileReplacement::findTarget (const std::string& path, const LinkRule& mayFollow)
{
    throughProcessLink = false;
    processDescriptor = -1;
    std::deque<std::string> names;
    walkFirst (names, path);

    // The folders walked so far, without a link among them; empty for the root.
    std::string walked;
    std::vector<char> text (PATH_MAX);
    int hops = 0;

    while (! names.empty())
    {
        const auto name = names.front();
        names.pop_front();

        if (name == "..")
        {
            walked.erase (std::min (walked.rfind ('/'), walked.size()));
            continue;
        }

        const auto next = walked + "/" + name;

        if (next.size() >= PATH_MAX)
            return ENAMETOOLONG;

        struct stat status {};

        if (::lstat (next.c_str(), &status) != 0)
        {
            if (errno != ENOENT || ! names.empty())
                return errno;

            targetPath = next;
            targetKind = Kind::missing;
            return 0;
        }

        if (S_ISLNK (status.st_mode))
        {
            if (++hops > maxLinkHops)
                return ELOOP;

            struct stat folder {};

            if (::stat (walked.empty() ? "/" : walked.c_str(), &folder) != 0)
                return errno;

            if (mayFollow && ! mayFollow (status, folder))
                return linkRefused;

            // A process's link to an open file (/proc/self/fd/1, where /dev/stdout leads) may
            // name no file at all, such as a pipe: only the kernel can follow it. One of this
            // process's own descriptors is written into as it stands, as a shell's redirection
            // is: its text may name a file that was since removed or another file at that name,
            // and opening it anew would lose its place and its appending.
            struct statfs fileSystem {};
            struct stat opened {};

            if (::statfs (walked.empty() ? "/" : walked.c_str(), &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC
                && ::stat (next.c_str(), &opened) == 0)
            {
                const auto own = ownDescriptor (walked, name);

                if (own >= 0 || kindOf (opened.st_mode) == Kind::special)
                {
                    if (! names.empty())
                        return ENOTDIR;

                    targetPath = next;
                    targetKind = S_ISDIR (opened.st_mode) ? Kind::folder : Kind::special;
                    targetStatus = opened;
                    throughProcessLink = true;
                    processDescriptor = own;
                    return 0;
                }
            }

            const auto length = ::readlink (next.c_str(), text.data(), text.size());

            if (length < 0)
                return errno;

            if (length == 0 || (size_t) length >= text.size())
                return ENAMETOOLONG;

            if (text.front() == '/')
                walked.clear();

            walkFirst (names, std::string (text.data(), (size_t) length));
            continue;
        }

        if (! names.empty() && ! S_ISDIR (status.st_mode))
            return ENOTDIR;

        walked = next;
    }

    targetPath = walked.empty() ? "/" : walked;

    if (::lstat (targetPath.c_str(), &targetStatus) != 0)
        return errno;

    targetKind = kindOf (targetStatus.st_mode);
    return 0;
}

bool FileReplacement::isTrustedLink (const struct stat& link, const struct stat& folder)
{
    constexpr mode_t sharedByAll = S_ISVTX | S_IWOTH;
    return (folder.st_mode & sharedByAll) != sharedByAll || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

int FileReplacement::openTarget (int flags) const
{
    const auto opened = processDescriptor >= 0 ? ::fcntl (processDescriptor, F_DUPFD_CLOEXEC, 0)
                                               : ::open (targetPath.c_str(), flags | O_CLOEXEC | (throughProcessLink ? 0 : O_NOFOLLOW));

    if (opened < 0)
        return -errno;

    // Only the file that was found: nothing that took its place since.
    struct stat status {};

    if (::fstat (opened, &status) != 0 || status.st_dev != targetStatus.st_dev || status.st_ino != targetStatus.st_ino)
    {
        ::close (opened);
        return -EAGAIN;
    }

    return opened;
}

int FileReplacement::createTemporary (const std::string& folder, const char* prefix, const char* suffix, mode_t mode)
{
    for (int attempt = 0; attempt < maxNameTries; ++attempt)
    {
        const auto path = folder + randomName (prefix, suffix);
        descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        // Named only once it is ours, so no other file is ever removed in its place.
        if (descriptor >= 0)
        {
            temporary = path;
            return 0;
        }

        if (errno != EEXIST)
            return errno;
    }

    return EEXIST;
}

int FileReplacement::writeTemporary (const void* data, size_t size)
{
    return writeAll (descriptor, data, size);
}

int FileReplacement::completeTemporary (off_t size)
{
    auto error = ::fsync (descriptor) == 0 ? 0 : errno;
    struct stat written {};

    if (error == 0 && size >= 0 && (::fstat (descriptor, &written) != 0 || written.st_size != size))
        error = ENOSPC;

    const auto closed = ::close (descriptor) == 0;
    descriptor = -1;
    return error != 0 ? error : closed ? 0 : errno;
}

int FileReplacement::replaceTarget()
{
    if (::rename (temporary.c_str(), targetPath.c_str()) != 0)
        return errno;

    temporary.clear();
    syncFolder (folderOf (targetPath));
    return 0;
}

void FileReplacement::removeTemporary()
{
    closeTemporary();

    if (temporary.empty())
        return;

    ::unlink (temporary.c_str());
    syncFolder (folderOf (temporary));
    temporary.clear();
}

void FileReplacement::closeTemporary()
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
}

int FileReplacement::writeAll (int fileDescriptor, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    for (off_t offset = 0; size > 0;)
    {
        const auto written = ::pwrite (fileDescriptor, bytes, size, offset);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return errno;
        }

        if (written == 0)
            return ENOSPC;

        bytes += written;
        offset += written;
        size -= (size_t) written;
    }

    return 0;
}

void FileReplacement::syncFolder (const std::string& folder)
{
    const auto folderDescriptor = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderDescriptor < 0)
        return;

    (void) ::fsync (folderDescriptor);
    ::close (folderDescriptor);
}

std::string FileReplacement::folderOf (const std::string& path)
{
    return path.substr (0, path.rfind ('/') + 1);
}

bool FileReplacement::namesOpenFile (const std::string& path, int fileDescriptor)
{
    struct stat named {}, open {};
    return ::lstat (path.c_str(), &named) == 0 && ::fstat (fileDescriptor, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
}
