#include "hosting/CabinetPanel.h"

#include "engine/processor/PluginProcessor.h"
#include "hosting/OggChainSurvey.h"
#include "hosting/ResponseFileDecoder.h"
#include "hosting/UserIrElement.h"
#include "ui/dialogs/FileChooserComponent.h"
#include "ui/dialogs/ManageDialogComponent.h"

#include <optional>

namespace CA
{
namespace
{
    // One per run: a missing file in a row of attempts is reported once, until a load works or
    // another mode re-arms it.
    bool missingIrWarningArmed = true;

    // The name between the last backslash or slash and the last dot after it.
    juce::String fileNameWithoutExtension (const juce::String& path)
    {
        const auto slash = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
        const auto name = path.substring (slash + 1);
        const auto dot = name.lastIndexOfChar ('.');
        return dot >= 0 ? name.substring (0, dot) : name;
    }

    // FLAC and Ogg Vorbis files cannot be mapped, and JUCE's readers fill the frames a header
    // claims past the last one with silence, which cannot be told from a silent tail: they are
    // decoded with the codec libraries, which count the frames and place each sample.
    std::optional<ResponseFileDecoder::Codec> decodedCodec (juce::AudioFormatManager& formats, const juce::AudioFormatReader& reader)
    {
        for (auto* format : formats)
        {
            if (format->getFormatName() != reader.getFormatName())
                continue;

            if (dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr)
                return ResponseFileDecoder::Codec::flac;

            if (dynamic_cast<juce::OggVorbisAudioFormat*> (format) != nullptr)
                return ResponseFileDecoder::Codec::oggVorbis;
        }

        return std::nullopt;
    }

    // Opening an Ogg Vorbis file keeps the unpacked headers of all its links until it is closed,
    // JUCE's reader and the decoder each open it, and the decoder's reading leaves each link's
    // decoding tables behind. A file is opened only where all that stays within a bound that
    // grows with the audio it holds (a response's own copies take some tens of bytes a frame),
    // so a chain of thousands of tiny links is refused unread.
    constexpr juce::int64 loadingBaseBytes = 4 << 20, loadingBytesPerFrame = 64;
    // libvorbis sorts a codebook's codewords on the stack as it sets up decoding: a book ten
    // times larger than libvorbis's own largest (6,561 codewords) is refused before it can
    // overrun the message thread's stack.
    constexpr juce::int64 maxCodebookEntries = 65536;

    bool loadingFitsItsAudio (juce::AudioFormatManager& formats, const juce::File& file)
    {
        const auto fits = [] (const OggChainSurvey::Result& count)
        {
            return 2 * count.openedBytes + count.readBytes <= loadingBaseBytes + loadingBytesPerFrame * count.frames
                && count.largestCodebook <= maxCodebookEntries;
        };

        for (auto* format : formats)
            if (dynamic_cast<juce::OggVorbisAudioFormat*> (format) != nullptr && format->canHandleFile (file))
                return OggChainSurvey::survey (file, (juce::int64) UserIrElement::maxSamples + 1,
                                               CabinetPanel::oggBytesOutsidePagesAllowed, fits).fits;

        return true;
    }

    // The first channel of the frames the file really holds: a header's length is only a claim.
    // FLAC and Ogg Vorbis are decoded; where the format can map the file, the mapped data
    // decides. False when the file holds none, more than a response keeps, or cannot be used.
    bool readFramesHeld (juce::AudioFormatManager& formats, const juce::File& file, juce::AudioFormatReader& reader,
                         juce::AudioBuffer<float>& samples)
    {
        // One more than a response is kept is enough to refuse a longer file; a header that
        // claims fewer frames than decode still ends what is kept.
        const auto limit = juce::jmin (reader.lengthInSamples, (juce::int64) UserIrElement::maxSamples + 1);
        auto frames = reader.lengthInSamples;
        const auto codec = decodedCodec (formats, reader);
        std::vector<float> decoded;

        if (codec.has_value())
        {
            if (! ResponseFileDecoder::decodeFirstChannel (file, *codec, limit, decoded))
                return false;

            frames = (juce::int64) decoded.size();
        }
        else if (auto* format = formats.findFormatForFileExtension (file.getFileExtension()))
        {
            if (std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped { format->createMemoryMappedReader (file) })
                frames = mapped->mapEntireFile() ? juce::jmin (reader.lengthInSamples, mapped->getMappedSection().getEnd()) : 0;
        }

        if (frames <= 0 || frames > UserIrElement::maxSamples)
            return false;

        samples.setSize (1, (int) frames);

        if (codec.has_value())
        {
            samples.copyFrom (0, 0, decoded.data(), (int) frames);
        }
        else
        {
            samples.clear();
            reader.read (samples.getArrayOfWritePointers(), 1, 0, (int) frames);
        }

        return true;
    }
}

CabinetPanel::CabinetPanel (PluginProcessor& processorToUse)
    : processor (processorToUse)
{
    formats.registerBasicFormats();
    chooseFile = [this] (int flags, const juce::File& start, const juce::String& wildcard,
                         std::function<void (const juce::File&)> onChosen)
    {
        // The editor's own chooser, as an overlay over the editor the panel lives in.
        auto* dialogs = dynamic_cast<ManageDialogComponent*> (processor.getActiveEditor());

        if (dialogs == nullptr)
            return;

        dialogs->showDialog (new FileChooserComponent ({}, {}, flags, start,
                                                       [onChosen] (FileChooserComponent* chooser, void*, bool confirmed)
                                                       {
                                                           const auto result = chooser->getResultFile();

                                                           if (confirmed && result != juce::File())
                                                               onChosen (result);
                                                       },
                                                       this, wildcard));
    };
    defaultIrFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    mic1PositionLabel = &ownMic1Position;
    mic2PositionLabel = &ownMic2Position;
    cabinetLabel = &ownCabinet;
    mic1TypeLabel = &ownMic1Type;
    mic2TypeLabel = &ownMic2Type;

    for (auto* c : std::initializer_list<juce::Component*> { &ownMic1Position, &ownMic2Position, &ownCabinet, &ownMic1Type,
                                                            &ownMic2Type, &irList, &irNameLabel, &graph,
                                                            &chooseFileButton, &chooseFolderButton, &rescanButton })
        addAndMakeVisible (c);

    for (auto* b : { &chooseFileButton, &chooseFolderButton, &rescanButton })
        b->addListener (this);

    graph.setCoefficients (nullptr, 0);
}

CabinetPanel::~CabinetPanel()
{
    for (auto* b : { &chooseFileButton, &chooseFolderButton, &rescanButton })
        b->removeListener (this);
}

void CabinetPanel::resized()
{
    auto area = getLocalBounds().reduced (4);
    auto labels = area.removeFromTop (20);
    const auto w = labels.getWidth() / 5;

    for (auto* label : { &ownCabinet, &ownMic1Type, &ownMic1Position, &ownMic2Type, &ownMic2Position })
        label->setBounds (labels.removeFromLeft (w));

    auto buttons = area.removeFromTop (24);
    for (auto* b : { &chooseFileButton, &chooseFolderButton, &rescanButton })
        b->setBounds (buttons.removeFromLeft (buttons.getWidth() / 3 + 1).reduced (2));

    irNameLabel.setBounds (area.removeFromTop (20));
    irList.setBounds (area.removeFromLeft (area.getWidth() / 3));
    graph.setBounds (area);
}

//==============================================================================
juce::String CabinetPanel::displayName (const juce::String& key, const juce::StringArray& keys,
                                        const juce::HashMap<juce::String, juce::String>& names) const
{
    const auto index = juce::roundToInt (processor.getParameterFloat (key));
    return names[keys[index]];   // an index past the keys looks up the empty key
}

void CabinetPanel::updateTypeLabels()
{
    const auto setIfBoth = [this] (juce::Label* label, const char* parameterID, const std::function<juce::String (juce::RangedAudioParameter&)>& text)
    {
        if (label == nullptr)
            return;

        if (auto* parameter = processor.valueTreeState.getParameter (parameterID))
            label->setText (text (*parameter), juce::dontSendNotification);
    };

    const auto valueText = [] (juce::RangedAudioParameter& p) { return p.getCurrentValueAsText(); };
    setIfBoth (mic1PositionLabel, "Mic1Pos", valueText);
    setIfBoth (mic2PositionLabel, "Mic2Pos", valueText);
    setIfBoth (cabinetLabel, "CabType", [this] (auto&) { return displayName ("CabType", cabinetKeys, cabinetNames); });
    setIfBoth (mic1TypeLabel, "Mic1Type", [this] (auto&) { return displayName ("Mic1Type", microphoneKeys, microphoneNames); });
    setIfBoth (mic2TypeLabel, "Mic2Type", [this] (auto&) { return displayName ("Mic2Type", microphoneKeys, microphoneNames); });
}

juce::String CabinetPanel::storedIrPath() const
{
    const auto text = processor.extensionState.getValue (irPathProperty).toString();
    UserIrElement element;
    return UserIrElement::parse (text, element) ? element.path : text;
}

void CabinetPanel::restoreFromState()
{
    const auto folder = processor.valueTreeState.state.getProperty (irFolderProperty, defaultIrFolder).toString();
    setIrFolder (folder);

    const auto text = processor.extensionState.getValue (irPathProperty).toString();
    UserIrElement element;

    if (UserIrElement::parse (text, element))
    {
        // An element whose samples cannot be used is refused: the panel keeps what it shows.
        if (restoreUserIr (element.path, element.data) && element.sampleRate > 0.0)
            graph.sampleRate = element.sampleRate;
    }
    else if (text.isNotEmpty() && juce::File::isAbsolutePath (text) && juce::File (text).existsAsFile())
    {
        tryLoadUserIr (text, true);
    }
    else
    {
        irList.deselectAllRows();
        irNameLabel.setText ({}, juce::dontSendNotification);
        graph.setCoefficients (nullptr, 0);
        currentIrPath.clear();   // so the response shown before can be picked again
    }
}

void CabinetPanel::setIrFolder (const juce::String& folder)
{
    if (folder == currentFolder)
        return;

    irList.paths.clear();
    irList.folder = folder;

    if (juce::File::isAbsolutePath (folder))
    {
        auto files = juce::File (folder).findChildFiles (juce::File::findFiles, true, "*.wav");
        files.sort();

        for (const auto& file : files)
            irList.paths.add (file.getFullPathName());
    }

    irList.updateContent();
    irList.selectRowByText (storedIrPath());
    irList.repaint();

    auto& state = processor.valueTreeState.state;
    if (state.getProperty (irFolderProperty).toString() != folder || ! state.hasProperty (irFolderProperty))
        state.setProperty (irFolderProperty, folder, nullptr);

    currentFolder = folder;
}

bool CabinetPanel::restoreUserIr (const juce::String& path, const juce::String& data)
{
    if (path == currentIrPath)
        return false;

    juce::Array<float> samples;

    if (data.isNotEmpty() && ! UserIrElement::decodeSamples (data, samples))
        return false;

    irList.selectRowByText (path);
    irNameLabel.setText (fileNameWithoutExtension (path), juce::dontSendNotification);

    if (data.isNotEmpty())
        graph.setCoefficients (samples.getRawDataPointer(), samples.size());

    currentIrPath = path;
    return true;
}

bool CabinetPanel::loadUserIr (const juce::String& path, bool restoring)
{
    if (path == currentIrPath || path.isEmpty() || ! juce::File::isAbsolutePath (path) || juce::File (path).isDirectory())
        return false;

    const juce::File file (path);

    const auto refuse = [this, &path]
    {
        irList.selectRowByText (currentIrPath);
        showMessage (unreadableIrMessage + path);
        return false;
    };

    if (! loadingFitsItsAudio (formats, file))
        return refuse();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // A file no format can read, longer than a response is kept, or holding samples that are
    // not numbers leaves the current response where it is.
    if (reader == nullptr || reader->numChannels == 0)
        return refuse();

    juce::AudioBuffer<float> samples;

    if (! readFramesHeld (formats, file, *reader, samples))
        return refuse();

    if (! UserIrElement::allFinite (samples.getReadPointer (0), samples.getNumSamples()))
        return refuse();

    irList.selectRowByText (path);
    irNameLabel.setText (fileNameWithoutExtension (path), juce::dontSendNotification);

    if (! restoring)
    {
        processor.undoManager.beginNewTransaction();
        processor.extensionState.setValue (irPathProperty, UserIrElement::createText (path, samples, reader->sampleRate));
    }

    graph.sampleRate = reader->sampleRate;
    graph.setCoefficients (samples.getReadPointer (0), samples.getNumSamples());
    currentIrPath = path;
    return true;
}

void CabinetPanel::tryLoadUserIr (const juce::String& path, bool restoring)
{
    if (path.isEmpty())
    {
        clearUserIr();
        return;
    }

    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
    {
        loadUserIr (path, restoring);
        missingIrWarningArmed = true;
        return;
    }

    if (juce::roundToInt (processor.getParameterFloat ("CabMode")) != 1)
    {
        missingIrWarningArmed = true;
        return;
    }

    if (missingIrWarningArmed)
    {
        clearUserIr();
        showMessage (missingIrMessage + path);
        missingIrWarningArmed = false;
    }
}

void CabinetPanel::clearUserIr()
{
    irList.selectRowByText ({});
    irNameLabel.setText ({}, juce::dontSendNotification);

    if (currentIrPath.isNotEmpty())
    {
        graph.setCoefficients (nullptr, 0);
        graph.repaint();
        currentIrPath.clear();
    }
}

//==============================================================================
void CabinetPanel::showMessage (const juce::String& text)
{
    if (auto* dialogs = dynamic_cast<ManageDialogComponent*> (processor.getActiveEditor()))
        dialogs->showMessage (text, this);
}

void CabinetPanel::storeSetting (const juce::String& key, const juce::File& value)
{
    processor.setSettingsValue (key, value.getFullPathName());
}

void CabinetPanel::buttonClicked (juce::Button* button)
{
    auto* settings = processor.getSettingsFile();
    const auto stored = [this, settings] (const juce::String& key, juce::File::SpecialLocationType fallback)
    {
        const juce::ScopedLock lock (processor.getSettingsLock());
        const auto value = settings != nullptr ? settings->getValue (key) : juce::String();
        return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File::getSpecialLocation (fallback);
    };

    juce::Component::SafePointer<CabinetPanel> safeThis (this);

    if (button == &chooseFileButton)
    {
        chooseFile (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                    stored (fileSettingsKey, juce::File::commonDocumentsDirectory), "*.wav",
                    [safeThis] (const juce::File& file)
                    {
                        if (safeThis == nullptr)
                            return;

                        safeThis->storeSetting (safeThis->fileSettingsKey, file);
                        safeThis->loadUserIr (file.getFullPathName(), false);
                    });
    }
    else if (button == &chooseFolderButton)
    {
        chooseFile (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                    stored (folderSettingsKey, juce::File::userDesktopDirectory), {},
                    [safeThis] (const juce::File& folder)
                    {
                        if (safeThis == nullptr)
                            return;

                        safeThis->storeSetting (safeThis->folderSettingsKey, folder);
                        safeThis->setIrFolder (folder.getFullPathName());
                    });
    }
    else if (button == &rescanButton)
    {
        currentFolder.clear();
        setIrFolder (rescanFolder);
    }
}

juce::String CabinetPanel::panToText (float pan)
{
    const auto magnitude = std::abs (pan);

    if (magnitude < 0.001f)
        return "<0>";

    // Halves go to the even neighbour, as the default rounding mode does.
    const auto percent = (int) std::nearbyint (magnitude * 100.0f);
    return juce::String (percent) + (pan < 0.0f ? " L" : " R");
}
}
