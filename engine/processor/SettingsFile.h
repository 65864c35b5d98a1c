#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace CA
{
// The settings file in JUCE's XML properties form, read only through BoundedXmlReader. JUCE's
// properties file reads its file, and tries every value as XML on each save, with its recursive
// reader; here it is given no file of its own, so that reader never sees one, and the loading and
// saving it would do are done here, to the same bytes. A file that cannot be read (beyond the
// bounds too) leaves the values as they were, as JUCE's loading does.
class SettingsFile : public juce::PropertiesFile
{
public:
    explicit SettingsFile (const Options&);
    ~SettingsFile() override;

    // Loads the file again over the values held; false when it exists and cannot be read.
    bool reloadFromFile();
    bool saveIfChanged();

    const juce::File& getSettingsFile() const noexcept     { return file; }

protected:
    void propertyChanged() override;

private:
    bool save();
    bool loadBinary();

    const juce::File file;
    const Options options;
};
}
