#include "engine/processor/PresetFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CA::PresetFile
{
namespace
{
    // The longest file name the folder takes, in bytes; Linux file systems allow 255.
    constexpr int maxNameBytes = NAME_MAX;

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

    int writeWholeFile (const juce::File& file, const juce::MemoryBlock& text)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (descriptor < 0)
            return errno;

        auto error = writeAll (descriptor, static_cast<const char*> (text.getData()), text.getSize());

        if (error == 0 && ::fsync (descriptor) != 0)
            error = errno;

        struct stat written {};

        if (error == 0 && (::fstat (descriptor, &written) != 0 || (size_t) written.st_size != text.getSize()))
            error = ENOSPC;

        if (::close (descriptor) != 0 && error == 0)
            error = errno;

        return error;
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

    juce::MemoryOutputStream stream;
    state.writeTo (stream, juce::XmlElement::TextFormat());
    const auto text = stream.getMemoryBlock();

    // A short, fixed name: it must fit wherever the preset's own name fits.
    const auto folder = file.getParentDirectory();
    const auto temporary = folder.getNonexistentChildFile (".lutora-saving", ".tmp", false);

    if (const auto error = writeWholeFile (temporary, text); error != 0)
    {
        temporary.deleteFile();
        return juce::Result::fail (reasonFor (error));
    }

    if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        temporary.deleteFile();
        return juce::Result::fail (reasonFor (error));
    }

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
