#pragma once

#include "hosting/FrequencyResponseGraph.h"
#include "hosting/IrFileList.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace CA
{
class PluginProcessor;

// The editor panel of the cabinet stage: the selected cabinet and microphones, a folder of
// impulse-response files to choose a user response from, the response's frequency graph.
// The chosen response travels inside the processor state ("IrPath"), samples and all, so a
// project or preset plays it even where the file is gone.
class CabinetPanel : public juce::Component,
                     public juce::Button::Listener
{
public:
    static constexpr const char* irPathProperty = "IrPath";
    static constexpr const char* irFolderProperty = "irFolder";
    static constexpr const char* missingIrMessage = "Is not possible load the following IR: ";
    static constexpr const char* unreadableIrMessage = "The file could not be read as an impulse response: ";
    // An Ogg file with more bytes outside its pages than this (junk after its audio) is refused
    // unread, as its readers would search the junk for a page over and over; a tag or a damaged
    // last page stays well within it.
    static constexpr juce::int64 oggBytesOutsidePagesAllowed = 64 << 10;

    explicit CabinetPanel (PluginProcessor& processor);
    ~CabinetPanel() override;

    void updateTypeLabels();
    void restoreFromState();
    void setIrFolder (const juce::String& folder);
    // False when nothing changed: the same path, or data whose size lies, that is longer than
    // a response is kept or holds samples that are not finite (then the panel keeps its state).
    bool restoreUserIr (const juce::String& path, const juce::String& data);
    // False when the file cannot be read: the current response stays and the user is told.
    bool loadUserIr (const juce::String& path, bool restoring);
    void tryLoadUserIr (const juce::String& path, bool restoring);
    void clearUserIr();

    void buttonClicked (juce::Button* button) override;
    void resized() override;

    static juce::String panToText (float pan);
    static std::function<juce::String (float)> panTextFunction()  { return [] (float p) { return panToText (p); }; }

    // How the panel asks for a file or a folder: flags as juce::FileBrowserComponent's, a
    // start location and a wildcard; the callback gets the choice and is not called on a
    // cancel. The default shows the editor's file chooser overlay in the active editor.
    using ChooserRequest = std::function<void (int flags, const juce::File& start, const juce::String& wildcard,
                                               std::function<void (const juce::File&)> onChosen)>;
    ChooserRequest chooseFile;

    const juce::String& getCurrentIrPath() const noexcept       { return currentIrPath; }
    const juce::String& getCurrentFolder() const noexcept       { return currentFolder; }

    juce::Label* mic1PositionLabel = nullptr;
    juce::Label* mic2PositionLabel = nullptr;
    juce::Label* cabinetLabel = nullptr;
    juce::Label* mic1TypeLabel = nullptr;
    juce::Label* mic2TypeLabel = nullptr;

    // Display names by key; the keys are picked by the parameter values through these lists.
    juce::HashMap<juce::String, juce::String> cabinetNames, microphoneNames;
    juce::StringArray cabinetKeys, microphoneKeys;

    IrFileList irList { *this };
    juce::Label irNameLabel;
    FrequencyResponseGraph graph;
    juce::TextButton chooseFileButton { "Load IR..." }, chooseFolderButton { "IR folder..." }, rescanButton { "Rescan" };

    juce::String folderSettingsKey { "cabIrFolder" }, fileSettingsKey { "cabIrFile" };
    juce::String defaultIrFolder;
    juce::String rescanFolder;

private:
    void showMessage (const juce::String& text);
    void storeSetting (const juce::String& key, const juce::File& value);
    juce::String storedIrPath() const;
    juce::String displayName (const juce::String& key, const juce::StringArray& keys,
                              const juce::HashMap<juce::String, juce::String>& names) const;

    PluginProcessor& processor;
    juce::AudioFormatManager formats;
    juce::Label ownMic1Position, ownMic2Position, ownCabinet, ownMic1Type, ownMic2Type;
    juce::String currentIrPath, currentFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetPanel)
};
}
