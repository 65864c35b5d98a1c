#include "OutputFile.h"

#include "DescriptorOutputStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // As a plain new file is made: read and write for everyone, less the umask.
    constexpr mode_t newFileMode = 0666;
    constexpr int namesToTry = 100;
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

    // Exclusively, under a name that no file has: a file of the user's is never touched.
    juce::Random random;
    for (int attempt = 0; attempt < namesToTry && descriptor < 0; ++attempt)
    {
        const auto candidate = target.getSiblingFile (".lutora-render-" + juce::String::toHexString (random.nextInt64()));
        descriptor = ::open (candidate.getFullPathName().toRawUTF8(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);

        if (descriptor >= 0)
            temporary = candidate;
        else if (errno != EEXIST)
            break;
    }

    if (descriptor < 0)
    {
        removeWhatWasMade();
        return cannotWrite;
    }

    // A file that replaces the user's keeps who may read and write it.
    struct stat existing {};
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode)
        && ::fchmod (descriptor, existing.st_mode & 0777) != 0)
    {
        removeWhatWasMade();
        return cannotWrite;
    }

    return {};
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    jassert (descriptor >= 0);
    return std::make_unique<DescriptorOutputStream> (descriptor, writeFailed);
}

juce::String OutputFile::replaceTarget (bool contentComplete)
{
    const auto failed = ! contentComplete || writeFailed || descriptor < 0 || ::fsync (descriptor) != 0;
    const auto closed = descriptor >= 0 && ::close (descriptor) == 0;
    descriptor = -1;

    if (failed || ! closed
        || ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        removeWhatWasMade();
        return "Writing " + target.getFullPathName() + " failed";
    }

    temporary = juce::File();
    madeFolders.clear();
    return {};
}

void OutputFile::removeWhatWasMade()
{
    if (descriptor >= 0)
        ::close (descriptor);
    descriptor = -1;

    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
    temporary = juce::File();

    // Innermost first; a folder that something else has meanwhile put a file into stays.
    for (int i = madeFolders.size(); --i >= 0;)
        ::rmdir (madeFolders[i].getFullPathName().toRawUTF8());
    madeFolders.clear();
}
