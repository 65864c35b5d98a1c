#pragma once

#include <juce_core/juce_core.h>

// A fresh folder standing in for the user's home for the lifetime of a test: the application
// data, documents, program-files and XDG data roots all point into it, so nothing a test writes reaches
// the real machine. The previous environment comes back on destruction.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File root() const                 { return folder; }
    juce::File applicationData() const      { return folder.getChildFile ("appdata"); }
    juce::File documents() const            { return folder.getChildFile ("documents"); }
    juce::File programFiles() const         { return folder.getChildFile ("programfiles"); }
    juce::File dataHome() const             { return folder.getChildFile ("data"); }

    // Where the product keeps its settings under this home.
    juce::File settingsFile() const;

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    struct SavedVariable
    {
        const char* name;
        bool wasSet;
        juce::String value;
    };

    juce::File folder;
    juce::Array<SavedVariable> saved;
};
