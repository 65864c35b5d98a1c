#include "OutputFile.h"

#include "DescriptorOutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // As a plain new file is made: read and write for everyone, less the umask.
    constexpr mode_t newFileMode = 0666;

    constexpr const char* temporaryPrefix = ".lutora-render-";

    using Kind = CA::FileReplacement::Kind;
}

OutputFile::OutputFile (const juce::File& t) : target (t)
{
}

OutputFile::~OutputFile()
{
    removeWhatWasMade();
}

juce::String OutputFile::create()
{
    const auto cannotWrite = "Cannot write output file: " + target.getFullPathName();

    juce::Array<juce::File> missing;
    auto folder = target.getParentDirectory();
    for (; ! folder.exists() && folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
        missing.insert (0, folder);

    if (! folder.isDirectory())
        return cannotWrite;

    for (const auto& f : missing)
    {
        if (::mkdir (f.getFullPathName().toRawUTF8(), 0777) != 0)
        {
            removeWhatWasMade();
            return cannotWrite;
        }

        madeFolders.add (f);
    }

    // Links are followed as the preset bar follows them: not another user's in a shared folder.
    const auto found = replacement.findTarget (target.getFullPathName().toStdString(), CA::FileReplacement::isTrustedLink);

    if (found != 0 || replacement.kind() == Kind::folder)
    {
        removeWhatWasMade();
        return found == CA::FileReplacement::linkRefused
                   ? "Output is another user's link in a shared folder, and it is not followed: " + target.getFullPathName()
                   : cannotWrite;
    }

    if (replacement.kind() == Kind::special)
        return ::faccessat (AT_FDCWD, replacement.target().c_str(), W_OK, AT_EACCESS) == 0 ? juce::String() : cannotWrite;

    // Exclusively, under a name that no file has: a file of the user's is never touched.
    if (replacement.createTemporary (CA::FileReplacement::folderOf (replacement.target()), temporaryPrefix, "", newFileMode) != 0)
    {
        removeWhatWasMade();
        return cannotWrite;
    }

    // A file that replaces the user's keeps who may read and write it.
    if (replacement.kind() == Kind::regular
        && ::fchmod (replacement.temporaryDescriptor(), replacement.status().st_mode & 0777) != 0)
    {
        removeWhatWasMade();
        return cannotWrite;
    }

    return {};
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    if (replacement.kind() == Kind::special)
        return std::make_unique<juce::MemoryOutputStream> (content, false);

    jassert (replacement.temporaryDescriptor() >= 0);
    return std::make_unique<DescriptorOutputStream> (replacement.temporaryDescriptor(), writeFailed);
}

juce::String OutputFile::replaceTarget (bool contentComplete)
{
    const auto failed = "Writing " + target.getFullPathName() + " failed";

    if (replacement.kind() == Kind::special)
        return contentComplete && writeIntoSpecialFile() ? juce::String() : failed;

    if (! contentComplete || writeFailed || replacement.temporaryDescriptor() < 0
        || replacement.completeTemporary() != 0 || replacement.replaceTarget() != 0)
    {
        removeWhatWasMade();
        return failed;
    }

    madeFolders.clear();
    return {};
}

bool OutputFile::writeIntoSpecialFile()
{
    // Opened only now, with the whole content at hand: a FIFO's reader waits for it until then.
    const auto descriptor = replacement.openTarget (O_WRONLY | O_NOCTTY);

    if (descriptor < 0)
        return false;

    auto failed = false;
    {
        DescriptorOutputStream stream (descriptor, failed);
        stream.write (content.getData(), content.getSize());
        stream.flush();
    }

    return ::close (descriptor) == 0 && ! failed;
}

bool OutputFile::isStandardOutput() const
{
    struct stat output {}, standardOutput {};
    return ::stat (target.getFullPathName().toRawUTF8(), &output) == 0 && ::fstat (STDOUT_FILENO, &standardOutput) == 0
        && output.st_dev == standardOutput.st_dev && output.st_ino == standardOutput.st_ino;
}

void OutputFile::removeWhatWasMade()
{
    replacement.removeTemporary();

    // Innermost first; a folder that something else has meanwhile put a file into stays.
    for (int i = madeFolders.size(); --i >= 0;)
        ::rmdir (madeFolders[i].getFullPathName().toRawUTF8());
    madeFolders.clear();
}
