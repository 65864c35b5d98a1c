/*
 * Keeps the settings in the base class's value map but does every read and write of the file
 * itself. The constructor loads at once: a binary or gzip-compressed binary file is tried first,
 * and otherwise the file is parsed through BoundedXmlReader as a PROPERTIES document. Each
 * property change marks the values unsaved and writes the file straight away, and the destructor
 * writes anything still unsaved. Loading and saving each hold the base class's lock, so they never
 * run at the same time.
 */
#include "engine/processor/SettingsFile.h"

#include "engine/processor/BoundedXmlReader.h"

namespace CA
{
namespace
{
    // JUCE's properties file's own names.
    constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
    constexpr int compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    // Reads a count, then that many key and value string pairs, through a 2048-byte buffer. It
    // stops early when the stream runs out, and a count of zero or less reads nothing. Pairs with
    // an empty key are dropped.
    void readBinaryValues (juce::InputStream& input, juce::StringPairArray& properties)
    {
        juce::BufferedInputStream in (input, 2048);

        // With a count of 3, the loop body runs with count at 2, 1 and 0, which is three pairs.
        for (auto count = in.readInt(); --count >= 0 && ! in.isExhausted();)
        {
            auto key = in.readString();
            auto value = in.readString();

            if (key.isNotEmpty())
                properties.set (key, value);
        }
    }
}

SettingsFile::SettingsFile (const Options& o)
    : juce::PropertiesFile (juce::File(), o), file (o.getDefaultFile()), options (o)
{
    // The base class was given no file, so its map starts empty and this load is what fills it.
    reloadFromFile();
}

SettingsFile::~SettingsFile()
{
    // Any unsaved change is written here, and a failed write is ignored.
    saveIfChanged();
}

bool SettingsFile::loadBinary()
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // The first four bytes, read as one int, tell the binary forms apart. Anything else falls
    // through to the XML reading in reloadFromFile.
    const auto magic = stream.readInt();

    if (magic == compressedMagic)
    {
        // The gzip data starts after the four tag bytes and runs to the end (-1). The outer stream
        // is not handed over for deletion.
        juce::SubregionStream compressed (&stream, 4, -1, false);
        juce::GZIPDecompressorInputStream gzip (compressed);
        readBinaryValues (gzip, getAllProperties());
        return true;
    }

    if (magic == binaryMagic)
    {
        readBinaryValues (stream, getAllProperties());
        return true;
    }

    return false;
}

bool SettingsFile::reloadFromFile()
{
    const juce::ScopedLock held (getLock());

    // A missing file counts as success and leaves the values untouched.
    if (! file.exists() || loadBinary())
        return true;

    const auto document = BoundedXmlReader::parseFile (file).document;

    if (document == nullptr || ! document->hasTagName (fileTag))
        return false;

    // Values are merged: keys that are already held are overwritten, and the others stay. A VALUE
    // element with a child element stores that child's XML as one line without a header. Otherwise
    // it stores the val attribute. Entries with an empty name are skipped.
    for (auto* e : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isNotEmpty())
            getAllProperties().set (name, e->getFirstChildElement() != nullptr
                                              ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                              : e->getStringAttribute (valueAttribute));
    }

    return true;
}

bool SettingsFile::save()
{
    const juce::ScopedLock held (getLock());

    // createDirectory also succeeds when the folder already exists, so this only refuses when the
    // folder cannot be made.
    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();

    // Keys and values are parallel arrays read at the same index.
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = document.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, values.getAllKeys()[i]);

        // A value that reads as XML is stored as such, as JUCE stores it.
        if (auto child = BoundedXmlReader::read (values.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    // On failure the unsaved flag stays set, so a later saveIfChanged tries again.
    if (! document.writeTo (file, {}))
        return false;

    setNeedsToBeSaved (false);
    return true;
}

bool SettingsFile::saveIfChanged()
{
    const juce::ScopedLock held (getLock());
    // When nothing is unsaved, this returns true without writing.
    return ! needsToBeSaved() || save();
}

void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    setNeedsToBeSaved (true);

    // Saved at once: JUCE's delayed save would go through its own writer, which has no file here.
    saveIfChanged();
}
}
