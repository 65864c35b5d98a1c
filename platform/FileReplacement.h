#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace CA
{
// Replaces one file so that a failure at any step leaves the old file as it was: the new content
// goes to a temporary file made exclusively beside the file it replaces, is written and synced,
// and only then takes the old file's place by rename, after which the folder is synced. Links on
// the way are followed, so the file a link leads to is replaced and the link stays a link. Only a
// regular file or a missing one is ever replaced: a device, FIFO or socket is told apart for the
// caller to write into or refuse. Each call answers 0 or an errno value; the temporary file goes
// with this object unless it took the target's place or is kept.
class FileReplacement
{
public:
    enum class Kind { missing, regular, special, folder };

    // Whether a link met on the way may be followed, judged by the link and the folder holding it.
    using LinkRule = std::function<bool (const struct stat& link, const struct stat& folder)>;

    // What findTarget answers when the rule refuses a link.
    static constexpr int linkRefused = -1;

    FileReplacement() = default;
    ~FileReplacement();

    // Finds the file the absolute `path` names: every link on the way, to a folder or to the
    // file, is followed name by name (if `mayFollow` lets it), a relative text read from the
    // link's own folder, so that the target's path holds no link; only a process's link to an
    // open file (/dev/stdout leads to one) is left to the kernel, where it leads to a special
    // file or to one of this process's own descriptors, whatever that holds: such a target is
    // special, written into and never replaced. A missing last name ends the walk: the file is
    // made there.
    int findTarget (const std::string& path, const LinkRule& mayFollow = {});

    // The kernel's rule for links in folders like /tmp, which it applies only where the system
    // is set up for it and never to a walk of our own: in a folder that everyone may write and
    // that has the sticky bit, anyone may have put a link to make this user write elsewhere, so
    // only a link of the user who follows it or of the folder's owner is followed.
    static bool isTrustedLink (const struct stat& link, const struct stat& folder);

    // Opens the target found, and only that file, with `flags`; a descriptor, or minus an
    // errno value. One of this process's own descriptors is not opened anew but duplicated, so
    // that writing goes on where it stands, appending if it appends.
    int openTarget (int flags) const;

    const std::string& target() const       { return targetPath; }
    Kind kind() const                       { return targetKind; }
    const struct stat& status() const       { return targetStatus; }   // unless missing

    // Makes a new file in `folder` (with its closing slash) under a random name that nobody
    // else holds at the moment it is made, readable and writable by `mode` less the umask.
    int createTemporary (const std::string& folder, const char* prefix, const char* suffix, mode_t mode);
    int temporaryDescriptor() const         { return descriptor; }
    const std::string& temporaryPath() const { return temporary; }

    // Writes all of `data` into the temporary file from its start.
    int writeTemporary (const void* data, size_t size);

    // Syncs and closes the temporary file, checking first that it holds `size` bytes when a
    // size is given.
    int completeTemporary (off_t size = -1);

    // Puts the completed temporary file in the target's place and syncs the folder.
    int replaceTarget();

    // Leaves the temporary file on disk, for its name to be reported.
    void keepTemporary()                    { temporary.clear(); }

    // Removes the temporary file now and syncs its folder.
    void removeTemporary();

    // Writes all of `data` from the file's start; a short write without an error is no room.
    static int writeAll (int descriptor, const void* data, size_t size);

    // Makes renames and removals in a folder durable; some file systems refuse, which is no
    // failure of the write.
    static void syncFolder (const std::string& folder);

    // The folder part of an absolute path, with its closing slash.
    static std::string folderOf (const std::string& path);

    // Whether `path` names the file open as `descriptor`, and no other since.
    static bool namesOpenFile (const std::string& path, int descriptor);

    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

private:
    void closeTemporary();

    std::string targetPath;
    Kind targetKind = Kind::missing;
    struct stat targetStatus {};
    bool throughProcessLink = false;
    int processDescriptor = -1;   // when the target is one of this process's own descriptors
    std::string temporary;
    int descriptor = -1;
};
}
