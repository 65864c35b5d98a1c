/*
 * Moves files into the user's trash in the freedesktop layout. homeTrash finds the trash root.
 * moveToTrash picks one free name, writes the info/ record under it and then moves the file into
 * files/ under the same name. If the move fails it deletes the record, so no record is left for an
 * entry that never arrived.
 */
#include "platform/Trash.h"

namespace CA::Trash
{
namespace
{
    // The record's path is a URL path: every byte outside the unreserved set and "/" is
    // written as %XX.
    juce::String encodePath (const juce::String& path)
    {
        juce::String encoded;
        const auto utf8 = path.toRawUTF8();

        for (auto* p = utf8; *p != 0; ++p)
        {
            // Works byte by byte on the UTF-8 form, so a non-ASCII character turns into several
            // escapes and a space becomes %20.
            const auto c = static_cast<unsigned char> (*p);

            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                encoded << (char) c;
            else
                encoded << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }

        return encoded;
    }

    juce::String deletionDate()
    {
        // Local time to the second, with no zone written.
        return juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
    }
}

juce::File homeTrash()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    if (juce::File::isAbsolutePath (home))
        return juce::File (home).getChildFile (".local/share/Trash");

    return {};
}

bool moveToTrash (const juce::File& file)
{
    const auto trash = homeTrash();

    // A missing file or a missing trash root fails before any folder is created.
    if (trash == juce::File() || ! file.exists())
        return false;

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");

    // JUCE's createDirectory also succeeds for a folder that is already there, so an existing
    // trash is reused.
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    // One name for both the entry and its record, unused in either folder.
    auto name = file.getFileName();

    // For example, if "mix.wav" is taken the names tried are "mix 2.wav", then "mix 3.wav"; a
    // folder "Stems" becomes "Stems 2".
    for (int n = 2; files.getChildFile (name).exists() || info.getChildFile (name + ".trashinfo").exists(); ++n)
        name = file.getFileNameWithoutExtension() + " " + juce::String (n) + file.getFileExtension();

    const auto record = info.getChildFile (name + ".trashinfo");
    const auto text = "[Trash Info]\nPath=" + encodePath (file.getFullPathName())
                      + "\nDeletionDate=" + deletionDate() + "\n";

    // The record goes first; if it cannot be written, the file has not been touched.
    if (! record.replaceWithText (text, false, false, "\n"))
        return false;

    if (! file.moveFileTo (files.getChildFile (name)))
    {
        record.deleteFile();
        return false;
    }

    return true;
}
}
