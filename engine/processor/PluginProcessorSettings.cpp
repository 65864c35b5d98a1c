/*
 * Keeps the processor's per-user settings file and the two MIDI mapping documents stored inside it
 * as XML text under fixed keys. Every read parses the stored text afresh into midiCCXml or
 * midiPCXml, replacing the previous document. Every write goes through changeSettings, which
 * reloads the file, lets a lambda edit the fresh document and then stores it back. The getters
 * hand out pointers into those member documents, so a pointer stays valid only until the next read
 * of the same document. All paths take settingsLock through juce::ScopedLock; JUCE's
 * CriticalSection is re-entrant, so these methods can call each other while holding it without
 * deadlocking.
 */
#include "engine/processor/PluginProcessor.h"

#include "engine/processor/BoundedXmlReader.h"

#include "platform/SystemFolders.h"

namespace CA
{
namespace
{
    constexpr const char* ccKey = "MidiCCXML";
    constexpr const char* pcKey = "MidiPCXML";
    constexpr const char* ccRoot = "PARAMETERS_CC";
    constexpr const char* pcRoot = "PRESETS_PC";

    // Looks only at direct children and returns the first one whose attribute equals value
    // exactly, case included; "5" matches number="5" but not number="05".
    juce::XmlElement* findChildWithAttribute (juce::XmlElement& document, const char* attribute, const juce::String& value)
    {
        for (auto* child : document.getChildIterator())
            if (child->compareAttribute (attribute, value))
                return child;

        return nullptr;
    }

    // An appended child lives only in the in-memory document; it reaches the file only if that
    // document is saved before the next read replaces it.
    juce::XmlElement* findOrAppendChild (juce::XmlElement& document, const char* tag, const char* attribute, const juce::String& value)
    {
        if (auto* child = findChildWithAttribute (document, attribute, value))
            return child;

        auto* child = document.createNewChildElement (tag);
        child->setAttribute (attribute, value);
        return child;
    }
}

juce::PropertiesFile::Options PluginProcessor::getSettingsFileOptions() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = getStateTypeName();
    options.filenameSuffix = "settings";
   #if JUCE_LINUX || JUCE_BSD
    // Linux has no application-data folder of its own; the platform layer names it.
    options.folderName = SystemFolders::applicationData().getChildFile (SystemFolders::makerFolder).getFullPathName();
   #else
    options.folderName = SystemFolders::makerFolder;
   #endif
    options.osxLibrarySubFolder = "Application Support";
    // Settings are per user and stored as XML with no process lock passed in; the reload in
    // changeSettings is what keeps other instances' saves.
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Written at once: a delayed save from a stale copy could overwrite what another instance
    // stored in the meantime.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::PropertiesFile* PluginProcessor::getSettingsFile()
{
    // The file is created lazily under the lock, so concurrent first calls make only one
    // SettingsFile.
    const juce::ScopedLock lock (settingsLock);

    // Without a name (before initProcessor) there is no file to open.
    if (settings == nullptr && settingsOptions.applicationName.isNotEmpty())
        settings = std::make_unique<SettingsFile> (settingsOptions);

    return settings.get();
}

// A read-modify-write: the file is loaded again first, so that what another instance saved in
// the meantime is kept when the whole document is written back.
template <typename Change>
void PluginProcessor::changeSettings (Change&& change)
{
    const juce::ScopedLock lock (settingsLock);

    // With no file, the change still runs; its own getSettingsFile checks then find nothing to
    // write.
    if (getSettingsFile() != nullptr)
        settings->reloadFromFile();

    change();
}

void PluginProcessor::setSettingsValue (const juce::String& key, const juce::var& value)
{
    changeSettings ([&]
    {
        if (auto* file = getSettingsFile())
        {
            file->setValue (key, value);
            // saveIfChanged writes only when setValue has marked the file as changed.
            settings->saveIfChanged();
        }
    });
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readSettingsDocument (const char* key, const char* rootTag)
{
    juce::String text;

    if (auto* file = getSettingsFile())
        text = file->getValue (key);

    // When there is no file, or the stored text yields no document, a fresh empty root element
    // named rootTag is returned instead.
    if (auto document = BoundedXmlReader::read (text))
        return document;

    return std::make_unique<juce::XmlElement> (rootTag);
}

void PluginProcessor::storeSettingsDocument (const char* key, const juce::XmlElement* document)
{
    // A document that was never read is not written, so a save before any get leaves the stored
    // text untouched.
    if (document == nullptr)
        return;

    if (auto* file = getSettingsFile())
    {
        file->setValue (key, document);
        settings->saveIfChanged();
    }
}

juce::XmlElement* PluginProcessor::getMidiCCXml()
{
    const juce::ScopedLock lock (settingsLock);
    // This destroys the previous document, and with it any element pointer handed out from it,
    // such as one from getMidiParameterElement.
    midiCCXml = readSettingsDocument (ccKey, ccRoot);
    return midiCCXml.get();
}

juce::XmlElement* PluginProcessor::getMidiPCXml()
{
    const juce::ScopedLock lock (settingsLock);
    midiPCXml = readSettingsDocument (pcKey, pcRoot);
    return midiPCXml.get();
}

void PluginProcessor::saveMidiCCXml()
{
    const juce::ScopedLock lock (settingsLock);
    storeSettingsDocument (ccKey, midiCCXml.get());
}

void PluginProcessor::saveMidiPCXml()
{
    const juce::ScopedLock lock (settingsLock);
    storeSettingsDocument (pcKey, midiPCXml.get());
}

juce::XmlElement* PluginProcessor::getMidiParameterElement (const juce::String& parameterID)
{
    const juce::ScopedLock lock (settingsLock);
    // For an unknown ID, this appends a PARAMETER element carrying only its name, so the reading
    // callers below fall back to their getIntAttribute defaults.
    return findOrAppendChild (*getMidiCCXml(), "PARAMETER", "name", parameterID);
}

juce::XmlElement* PluginProcessor::getProgramChangeElement (int program)
{
    const juce::ScopedLock lock (settingsLock);
    return findOrAppendChild (*getMidiPCXml(), "PROGRAM_CHANGE", "number", juce::String (program));
}

//==============================================================================
bool PluginProcessor::isMidiRemoteEnabled()
{
    const juce::ScopedLock lock (settingsLock);
    // The root's own attributes hold the global switches; a missing "enable" attribute reads as
    // enabled.
    return getMidiCCXml()->getBoolAttribute ("enable", true);
}

int PluginProcessor::getMidiChannel()
{
    const juce::ScopedLock lock (settingsLock);
    // A missing "ch" attribute reads as -1.
    return getMidiCCXml()->getIntAttribute ("ch", -1);
}

bool PluginProcessor::isMidiParameterEnabled (const juce::String& parameterID)
{
    const juce::ScopedLock lock (settingsLock);
    // Any stored nonzero integer counts as set; a missing attribute gives 1 for enabled and 0 for
    // inverted and toggle.
    return getMidiParameterElement (parameterID)->getIntAttribute ("isEnable", 1) != 0;
}

bool PluginProcessor::isMidiParameterInverted (const juce::String& parameterID)
{
    const juce::ScopedLock lock (settingsLock);
    return getMidiParameterElement (parameterID)->getIntAttribute ("isInverse", 0) != 0;
}

bool PluginProcessor::isMidiParameterToggle (const juce::String& parameterID)
{
    const juce::ScopedLock lock (settingsLock);
    return getMidiParameterElement (parameterID)->getIntAttribute ("isToggle", 0) != 0;
}

int PluginProcessor::getMidiParameterCC (const juce::String& parameterID)
{
    const juce::ScopedLock lock (settingsLock);
    return getMidiParameterElement (parameterID)->getIntAttribute ("number", -1);
}

juce::String PluginProcessor::getParameterIdForCC (int controllerNumber)
{
    const juce::ScopedLock lock (settingsLock);

    // Returns the first PARAMETER element carrying that number, so if two parameters share a
    // controller only the earlier one is found; returns an empty string when none matches.
    if (auto* child = findChildWithAttribute (*getMidiCCXml(), "number", juce::String (controllerNumber)))
        return child->getStringAttribute ("name");

    return {};
}

bool PluginProcessor::isProgramChangeEnabled (int program)
{
    const juce::ScopedLock lock (settingsLock);
    return getProgramChangeElement (program)->getIntAttribute ("isEnable", 1) != 0;
}

juce::String PluginProcessor::getProgramChangePath (int program)
{
    const juce::ScopedLock lock (settingsLock);

    // Unlike getProgramChangeElement, this lookup appends nothing for an unknown program.
    if (auto* child = findChildWithAttribute (*getMidiPCXml(), "number", juce::String (program)))
        return child->getStringAttribute ("path");

    return {};
}

//==============================================================================
void PluginProcessor::setMidiRemoteEnabled (bool enabled)
{
    // Order matters in every setter: the element must come from the same document the following
    // save writes, so nothing in between may call getMidiCCXml or getMidiPCXml again.
    changeSettings ([&] { getMidiCCXml()->setAttribute ("enable", enabled ? "1" : "0"); saveMidiCCXml(); });
}

void PluginProcessor::setMidiChannel (int channel)
{
    changeSettings ([&] { getMidiCCXml()->setAttribute ("ch", channel); saveMidiCCXml(); });
}

void PluginProcessor::setMidiParameterEnabled (const juce::String& parameterID, bool enabled)
{
    changeSettings ([&] { getMidiParameterElement (parameterID)->setAttribute ("isEnable", enabled ? 1 : 0); saveMidiCCXml(); });
}

void PluginProcessor::setMidiParameterInverted (const juce::String& parameterID, bool inverted)
{
    changeSettings ([&] { getMidiParameterElement (parameterID)->setAttribute ("isInverse", inverted ? 1 : 0); saveMidiCCXml(); });
}

void PluginProcessor::setMidiParameterToggle (const juce::String& parameterID, bool toggle)
{
    changeSettings ([&] { getMidiParameterElement (parameterID)->setAttribute ("isToggle", toggle ? 1 : 0); saveMidiCCXml(); });
}

void PluginProcessor::setMidiParameterCC (const juce::String& parameterID, int controllerNumber)
{
    changeSettings ([&] { getMidiParameterElement (parameterID)->setAttribute ("number", controllerNumber); saveMidiCCXml(); });
}

void PluginProcessor::setProgramChangeEnabled (int program, bool enabled)
{
    changeSettings ([&] { getProgramChangeElement (program)->setAttribute ("isEnable", enabled ? 1 : 0); saveMidiPCXml(); });
}

void PluginProcessor::setProgramChangePath (int program, const juce::String& path)
{
    changeSettings ([&] { getProgramChangeElement (program)->setAttribute ("path", path); saveMidiPCXml(); });
}

void PluginProcessor::setProgramChangeXml (int program, const juce::String& xmlText)
{
    // The text is kept as an attribute value that the XML writer escapes, so markup in it is
    // stored as plain text and not as child elements.
    changeSettings ([&] { getProgramChangeElement (program)->setAttribute ("xml", xmlText); saveMidiPCXml(); });
}
}
