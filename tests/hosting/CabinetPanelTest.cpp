/*
 * Checks how the cabinet panel loads user impulse responses from files, stores each one as an IR
 * XML element in the processor's extension state, restores it from that state, and refuses files
 * or stored data that lie or do not decode. Each fixture builds a minimal stereo processor, its
 * editor and a panel on the same processor. Most cases first load a small good WAV, so that a
 * refusal can be checked to leave the panel's path, graph and stored text unchanged and to show
 * the unreadable-file message in the editor's dialog. Helpers write WAV, FLAC and Ogg Vorbis files
 * with JUCE and then rewrite length claims, granules, serial numbers, CRCs or the Vorbis set-up
 * header in place. Other cases cover the missing-file warning, folder listing, choosers, labels
 * and pan text.
 */
#include "HostingFixtures.h"
#include "OggJunk.h"
#include "hosting/CabinetPanel.h"
#include "hosting/UserIrElement.h"
#include "ui/dialogs/FileChooserComponent.h"

#include <FLAC/stream_decoder.h>
#include <ogg/ogg.h>

#include <fstream>
#include <string>

using HostingTest::shownText;

namespace
{
    // A processor with the cabinet's parameters and the extension property the panel uses.
    class CabinetProcessor : public HostingTest::MinimalProcessor<CA::PluginProcessor>
    {
    public:
        // Builds a stereo-in, stereo-out processor with the six cabinet and microphone parameters,
        // each added through addParameterWithListener, and an empty IR path entry in the extension
        // state, then calls initProcessor after all of them are added.
        CabinetProcessor()
            : MinimalProcessor ("Cabinet", BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                            .withOutput ("Out", juce::AudioChannelSet::stereo()))
        {
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "CabType", 1 }, "Cabinet", 0.0f, 4.0f, 0.0f));
            // CabMode spans 0 to 2; setMode below maps a whole mode number into this range.
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "CabMode", 1 }, "Mode", 0.0f, 2.0f, 0.0f));
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mic1Type", 1 }, "Mic 1", 0.0f, 3.0f, 0.0f));
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mic2Type", 1 }, "Mic 2", 0.0f, 3.0f, 0.0f));
            // The two microphone positions default to 0.25 and 0.75 of their 0-to-1 range.
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mic1Pos", 1 }, "Mic 1 position", 0.0f, 1.0f, 0.25f));
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mic2Pos", 1 }, "Mic 2 position", 0.0f, 1.0f, 0.75f));
            // The stored response lives in this extension entry and stays empty until a response
            // is loaded; the fixture reads and writes it under the key IrPath.
            extensionState.addParameter (CA::CabinetPanel::irPathProperty, juce::String());
            initProcessor (false);
        }

        // The caller owns the returned editor; the fixture holds the one it gets from
        // createEditorIfNeeded in a unique_ptr.
        juce::AudioProcessorEditor* createEditor() override         { return new CA::PluginEditor (*this); }
        void releaseResources() override                            {}

        // Sets CabMode through the host-notifying path so that its listeners see the change,
        // converting the plain mode to 0..1 first: mode 1 in the 0-to-2 range becomes 0.5.
        void setMode (int mode)
        {
            auto* p = valueTreeState.getParameter ("CabMode");
            p->setValueNotifyingHost (p->convertTo0to1 ((float) mode));
        }
    };

    // Writes a two-channel file of left.size() frames: the left channel holds `left` and every
    // right sample holds rightValue, so a loader that takes only the first channel never sees
    // 0.75. The folder is created and any old file removed, and the file is returned even when no
    // writer could be made.
    juce::File writeResponse (const juce::File& file, juce::AudioFormat& format, double rate, const std::vector<float>& left,
                              float rightValue = 0.75f)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::AudioBuffer<float> buffer (2, (int) left.size());
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, left[(size_t) i]);
            buffer.setSample (1, i, rightValue);
        }

        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        // Picks 32 bits where the format lists them and 24 bits otherwise.
        const auto bits = format.getPossibleBitDepths().contains (32) ? 32 : 24;
        // The stream passes to the writer only once the writer exists; if createWriterFor fails,
        // the unique_ptr still deletes the stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, 2, bits, {}, 0));
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }
        return file;
    }

    // Members are built in declaration order: the temporary home first, then the processor, its
    // editor and a panel on the same processor. They are destroyed in reverse order, so the panel
    // goes before the editor and the processor goes last. Every file a case writes goes in the irs
    // folder under the temporary home.
    struct CabinetPanelTest : ::testing::Test
    {
        TemporaryHome home;
        CabinetProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };
        CA::CabinetPanel panel { processor };
        juce::File folder = home.root().getChildFile ("irs");
        juce::WavAudioFormat wav;

        // The raw stored response text, which is a plain path, an IR XML document, or empty.
        juce::String irPath()       { return processor.extensionState.getValue ("IrPath").toString(); }
        // The text of the dialog the editor shows; cases compare it with a message constant
        // followed by a path, and expect an empty string once the dialog is closed.
        juce::String message()      { return shownText (dynamic_cast<CA::PluginEditor&> (*editor).getDialog()); }
        void dismissMessage()       { dynamic_cast<CA::PluginEditor&> (*editor).closeDialog(); }
        // Copies the graph's coefficients so that they can be compared as a whole; a panel with no
        // user response shows a single coefficient, as several cases check.
        juce::Array<float> graphTaps()
        {
            juce::Array<float> taps;
            taps.addArray (panel.graph.getCoefficients().coefficients);
            return taps;
        }

        // The graph holds `expected`, sample for sample, as another decode of the same audio gives it.
        void expectGraphHolds (const std::vector<float>& expected)
        {
            const auto taps = graphTaps();
            ASSERT_EQ (taps.size(), (int) expected.size());
            // Counts every sample more than 1e-6 away instead of stopping at the first one, so a
            // failure reports how many taps differ.
            int differing = 0;
            for (int i = 0; i < taps.size(); ++i)
                if (std::abs (taps[i] - expected[(size_t) i]) > 1.0e-6f)
                    ++differing;
            EXPECT_EQ (differing, 0) << "of " << taps.size();
        }

        // `file` is refused with the unreadable-file message, and the panel keeps showing and
        // storing the response { 0.5, 0.25 } it loaded from `good`.
        void expectRefusedKeeping (const juce::File& file, const juce::File& good, const juce::String& stored)
        {
            EXPECT_FALSE (panel.loadUserIr (file.getFullPathName(), false));
            EXPECT_EQ (panel.getCurrentIrPath(), good.getFullPathName());
            EXPECT_TRUE (irPath() == stored);   // (a padded one would fill the log)
            EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, 0.25f }));
            // The message carries the refused path, not the good one.
            EXPECT_EQ (message(), CA::CabinetPanel::unreadableIrMessage + file.getFullPathName());
            // Closes the dialog so that the next refusal in a loop is checked against a fresh
            // message.
            dismissMessage();
        }
    };
}

// The file's left channel { 0.5, -0.5, 0.25, 0 } is the response; its right channel of 0.75 must
// be dropped, and the 44100.9 Hz rate must be stored as 44100.
TEST_F (CabinetPanelTest, ALoadedResponseIsStoredInTheStateWithItsFirstChannelAndComesBack)
{
    // AIFF keeps a fractional rate: the stored rate is its whole part.
    juce::AiffAudioFormat aiff;
    const auto file = writeResponse (folder.getChildFile ("Room.v2.aif"), aiff, 44100.9, { 0.5f, -0.5f, 0.25f, 0.0f });

    ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
    // The label drops only the last extension: Room.v2.aif shows as Room.v2.
    EXPECT_EQ (panel.irNameLabel.getText(), "Room.v2");
    EXPECT_EQ (panel.getCurrentIrPath(), file.getFullPathName());
    EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, -0.5f, 0.25f, 0.0f }));

    // The stored text is an XML document with root IR, holding path, sampleRate, ch and base64
    // data attributes.
    const auto text = irPath();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "IR");
    EXPECT_EQ (root->getStringAttribute ("path"), file.getFullPathName());
    EXPECT_EQ (root->getStringAttribute ("sampleRate"), "44100");
    // ch is 1 because only the first of the file's two channels is kept.
    EXPECT_EQ (root->getStringAttribute ("ch"), "1");
    EXPECT_EQ (CA::UserIrElement::decodeSamples (root->getStringAttribute ("data")), juce::Array<float> ({ 0.5f, -0.5f, 0.25f, 0.0f }));

    // Raw form: four little-endian floats behind JUCE's size prefix.
    juce::MemoryBlock raw;
    ASSERT_TRUE (raw.fromBase64Encoding (root->getStringAttribute ("data")));
    // Four floats of four bytes each come to 16 bytes once the base64 is decoded.
    ASSERT_EQ (raw.getSize(), 16u);
    EXPECT_EQ ((unsigned char) raw[3], 0x3f);   // 0.5f = 00 00 00 3f

    // Undo takes the loaded response back out of the state.
    processor.undoManager.undo();
    EXPECT_EQ (irPath(), "");

    // Another panel on the same state shows the response from the state alone, file or not.
    processor.undoManager.redo();
    file.deleteFile();
    CA::CabinetPanel restored (processor);
    restored.restoreFromState();
    EXPECT_EQ (restored.getCurrentIrPath(), file.getFullPathName());
    EXPECT_EQ (restored.irNameLabel.getText(), "Room.v2");
    EXPECT_EQ (restored.graph.getCoefficients().coefficients.size(), 4);
}

// Only a document with an IR root is read as a stored response; any other text is tried as a file
// path. Each case uses a processor of its own, so the fixture's state is not touched.
TEST_F (CabinetPanelTest, IrPathTextsThatAreNotIrDocumentsAreTreatedAsPlainPaths)
{
    const auto file = writeResponse (folder.getChildFile ("Plain.wav"), wav, 48000.0, { 0.5f, 0.5f });

    const struct { const char* name; juce::String text; bool loads; } cases[] = {
        { "plain path of an existing file", file.getFullPathName(), true },
        { "lower-case root", "<?xml version=\"1.0\"?><ir path=\"" + file.getFullPathName() + "\" data=\"\"/>", false },
        { "nonsense", "not a path at all", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CabinetProcessor p;
        p.extensionState.setValue ("IrPath", c.text);
        CA::CabinetPanel view (p);
        view.restoreFromState();
        EXPECT_EQ (view.getCurrentIrPath(), c.loads ? file.getFullPathName() : juce::String());
        // A loaded two-frame file gives two taps; when nothing loads, the single default
        // coefficient remains.
        EXPECT_EQ (view.graph.getCoefficients().coefficients.size(), c.loads ? 2 : 1);
        // restoreFromState only reads: the stored text, valid or not, stays exactly as it was set.
        EXPECT_EQ (p.extensionState.getValue ("IrPath").toString(), c.text) << "restoring writes nothing";
    }
}

// A file that starts with RIFF but is not a valid WAV is refused after a good load. The path,
// label, stored text and graph keep the good response, and the dialog names the broken path.
TEST_F (CabinetPanelTest, AnUnreadableFileKeepsTheCurrentResponseAndSaysSo)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    const auto bad = folder.getChildFile ("Broken.wav");
    bad.replaceWithText ("RIFF? not really");

    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    EXPECT_FALSE (panel.loadUserIr (bad.getFullPathName(), false));
    EXPECT_EQ (panel.getCurrentIrPath(), good.getFullPathName());
    EXPECT_EQ (panel.irNameLabel.getText(), "Good");
    EXPECT_EQ (irPath(), stored);
    EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, 0.25f }));
    EXPECT_EQ (message(), CA::CabinetPanel::unreadableIrMessage + bad.getFullPathName());
}

TEST_F (CabinetPanelTest, LoadingTheSamePathAgainChangesNothing)
{
    const auto file = writeResponse (folder.getChildFile ("Same.wav"), wav, 48000.0, { 0.5f });
    ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));

    // The state is changed without the panel knowing. Loading the path the panel already shows
    // returns false and writes nothing, so the outside value survives; the panel compares with its
    // own current path, not with the stored text.
    processor.extensionState.setValue ("IrPath", "changed elsewhere");
    EXPECT_FALSE (panel.loadUserIr (file.getFullPathName(), false));
    EXPECT_EQ (irPath(), "changed elsewhere");
}

// tryLoadUserIr on a missing file acts only in mode 1. It shows the missing-file message once per
// run of failures, and a successful load arms the message again.
TEST_F (CabinetPanelTest, AMissingFileIsReportedOnceInStoredResponseModeOnly)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f });
    const auto missing = folder.getChildFile ("Gone.wav").getFullPathName();

    // Another mode: nothing happens, and the warning is armed.
    panel.loadUserIr (good.getFullPathName(), false);
    // In mode 0 the missing path neither clears the current response nor shows a message.
    panel.tryLoadUserIr (missing, false);
    EXPECT_EQ (panel.getCurrentIrPath(), good.getFullPathName());
    EXPECT_EQ (message(), "");

    // In mode 1 the same miss clears the response, which leaves one default coefficient, and shows
    // a message that names the missing path.
    processor.setMode (1);
    panel.tryLoadUserIr (missing, false);
    EXPECT_EQ (panel.getCurrentIrPath(), "");
    EXPECT_EQ (panel.graph.getCoefficients().coefficients.size(), 1);
    EXPECT_EQ (message(), CA::CabinetPanel::missingIrMessage + missing);

    dismissMessage();
    panel.tryLoadUserIr (missing, false);
    EXPECT_EQ (message(), "") << "once per run of failures";

    panel.tryLoadUserIr (good.getFullPathName(), false);   // a load re-arms it
    panel.tryLoadUserIr (missing, false);
    EXPECT_EQ (message(), CA::CabinetPanel::missingIrMessage + missing);

    // An empty path clears the current response.
    panel.tryLoadUserIr ({}, false);
    EXPECT_EQ (panel.getCurrentIrPath(), "");
}

// A file in a subfolder is listed and notes.txt is not, so the list holds A, then B.
TEST_F (CabinetPanelTest, TheFolderListIsBuiltOncePerFolderAndAgainOnRescan)
{
    const auto a = writeResponse (folder.getChildFile ("A.wav"), wav, 48000.0, { 0.5f });
    const auto b = writeResponse (folder.getChildFile ("sub/B.wav"), wav, 48000.0, { 0.25f });
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    // The stored response is B, given as a plain path, so that listing the folder can select its
    // row.
    processor.extensionState.setValue ("IrPath", b.getFullPathName());

    panel.setIrFolder (folder.getFullPathName());
    EXPECT_EQ (panel.irList.paths, juce::StringArray (a.getFullPathName(), b.getFullPathName()));
    EXPECT_EQ (panel.irList.getSelectedRow(), 1) << "the stored response is selected";
    // The chosen folder is kept as the irFolder property of the parameter state tree.
    EXPECT_EQ (processor.valueTreeState.state.getProperty ("irFolder").toString(), folder.getFullPathName());
    EXPECT_EQ (panel.getCurrentIrPath(), "") << "selecting the stored row loads nothing";

    // C is written after the first scan. Setting the same folder again keeps the list at two
    // entries, so C shows up only after the rescan button runs with rescanFolder set.
    const auto c = writeResponse (folder.getChildFile ("C.wav"), wav, 48000.0, { 0.125f });
    panel.setIrFolder (folder.getFullPathName());
    EXPECT_EQ (panel.irList.paths.size(), 2) << "the same folder is not scanned again";

    panel.rescanFolder = folder.getFullPathName();
    panel.rescanButton.triggerClick();
    HostingTest::pump();
    EXPECT_TRUE (panel.irList.paths.contains (c.getFullPathName()));

    // Choosing a row loads it.
    panel.irList.selectRow (0);
    EXPECT_EQ (panel.getCurrentIrPath(), a.getFullPathName());
}

// chooseFile is replaced by a function that records the flags, start location and wildcard of each
// request and answers at once with `answer`, so no dialog appears.
TEST_F (CabinetPanelTest, ChoosersStartWhereTheLastChoiceWasAndRememberTheNewOne)
{
    const auto file = writeResponse (folder.getChildFile ("Chosen.wav"), wav, 48000.0, { 0.5f });
    juce::Array<int> flags;
    juce::StringArray wildcards;
    juce::Array<juce::File> starts;
    juce::File answer;

    panel.chooseFile = [&] (int f, const juce::File& start, const juce::String& wildcard, std::function<void (const juce::File&)> done)
    {
        flags.add (f);
        starts.add (start);
        wildcards.add (wildcard);
        done (answer);
    };

    // The order matters: a file, then a folder, then a file again, so the third request shows that
    // the first choice was remembered.
    answer = file;
    panel.chooseFileButton.triggerClick();
    HostingTest::pump();
    answer = folder;
    panel.chooseFolderButton.triggerClick();
    HostingTest::pump();
    panel.chooseFileButton.triggerClick();
    HostingTest::pump();

    // These are the flag values recorded for each click in order; both file clicks pass the same
    // value and the folder click passes another.
    EXPECT_EQ (flags, juce::Array<int> ({ 5, 9, 5 }));
    EXPECT_EQ (wildcards, juce::StringArray ({ "*.wav", "", "*.wav" }));
    // With nothing remembered, a file request starts in the common documents folder and a folder
    // request starts on the user's desktop; the second file request starts at the file picked
    // first.
    EXPECT_EQ (starts[0], juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory));
    EXPECT_EQ (starts[1], juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
    EXPECT_EQ (starts[2], file);
    EXPECT_EQ (panel.getCurrentIrPath(), file.getFullPathName());
    EXPECT_EQ (panel.getCurrentFolder(), folder.getFullPathName());
    // The chosen folder is also written to the processor's settings file under folderSettingsKey.
    EXPECT_EQ (processor.getSettingsFile()->getValue (panel.folderSettingsKey), folder.getFullPathName());
}

// Without a chooseFile override, the file button opens the editor's FileChooserComponent as its
// dialog, rooted at the folder stored under fileSettingsKey.
TEST_F (CabinetPanelTest, TheFileButtonOpensTheEditorsChooserOverlayAndLoadsItsChoice)
{
    const auto file = writeResponse (folder.getChildFile ("Picked.wav"), wav, 48000.0, { 0.5f, 0.125f });
    processor.getSettingsFile()->setValue (panel.fileSettingsKey, folder.getFullPathName());

    panel.chooseFileButton.triggerClick();
    HostingTest::pump();

    auto* chooser = dynamic_cast<CA::FileChooserComponent*> (dynamic_cast<CA::PluginEditor&> (*editor).getDialog());
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getBrowser().getRoot(), folder);

    // Typing the file's name and confirming loads it as loadUserIr would.
    chooser->getBrowser().setFileName (file.getFileName());
    chooser->confirm();
    HostingTest::pump();
    EXPECT_EQ (panel.getCurrentIrPath(), file.getFullPathName());

    // A cancel changes nothing.
    panel.chooseFolderButton.triggerClick();
    HostingTest::pump();
    chooser = dynamic_cast<CA::FileChooserComponent*> (dynamic_cast<CA::PluginEditor&> (*editor).getDialog());
    ASSERT_NE (chooser, nullptr);
    chooser->cancel();
    EXPECT_EQ (panel.getCurrentFolder(), "");
}

// Names are looked up by key, with the empty key as the fallback for cabinets. Microphone types
// index microphoneKeys, so Mic2Type 1 picks dyn and shows Dynamic, while Mic1Type 0 picks cond,
// which has no name, and shows an empty label rather than the fallback.
TEST_F (CabinetPanelTest, LabelsShowPositionsAndNames)
{
    panel.cabinetNames.set ({}, "Unnamed cabinet");
    panel.microphoneNames.set ({}, "Unnamed mic");
    panel.microphoneNames.set ("dyn", "Dynamic");
    panel.microphoneKeys = { "cond", "dyn" };

    auto* mic2 = processor.valueTreeState.getParameter ("Mic2Type");
    mic2->setValueNotifyingHost (mic2->convertTo0to1 (1.0f));
    panel.mic1PositionLabel = nullptr;   // absent labels are skipped
    panel.updateTypeLabels();

    EXPECT_EQ (panel.cabinetLabel->getText(), "Unnamed cabinet");
    EXPECT_EQ (panel.mic1TypeLabel->getText(), "");
    EXPECT_EQ (panel.mic2TypeLabel->getText(), "Dynamic");
    // The position label shows the parameter's own text for its current value.
    EXPECT_EQ (panel.mic2PositionLabel->getText(), processor.valueTreeState.getParameter ("Mic2Pos")->getCurrentValueAsText());
}

TEST (CabinetPan, TextShowsSideAndPercentWithHalvesToEven)
{
    const struct { float pan; const char* text; } cases[] = {
        { 0.0f, "<0>" }, { 0.0005f, "<0>" }, { -0.0009f, "<0>" }, { 0.001f, "0 R" }, { -0.25f, "25 L" },
        { -1.0f, "100 L" }, { 1.0f, "100 R" }, { 0.125f, "12 R" }, { 0.375f, "38 R" },
    };

    // The function from panTextFunction must give the same text as panToText for every case.
    const auto function = CA::CabinetPanel::panTextFunction();
    for (const auto& c : cases)
    {
        EXPECT_EQ (CA::CabinetPanel::panToText (c.pan), c.text) << c.pan;
        EXPECT_EQ (function (c.pan), c.text);
    }
}

namespace
{
    // A 16-bit mono PCM file whose header claims `claimedFrames` while it holds `heldFrames`.
    juce::File writeLyingWav (const juce::File& file, juce::uint32 claimedFrames, int heldFrames)
    {
        // Builds the whole file in memory: a 44-byte canonical header followed by heldFrames
        // 16-bit samples, whatever length the header claims.
        juce::MemoryOutputStream out;
        // The RIFF size (36 more) must still fit its 32 bits.
        const auto dataBytes = (juce::uint32) juce::jmin ((juce::uint64) claimedFrames * 2, (juce::uint64) 0xffffff00u);
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort (1);        // PCM
        out.writeShort (1);        // mono
        out.writeInt (48000);
        // The byte rate is 48,000 frames of 2 bytes each, and the block align that follows is 2
        // bytes for a mono 16-bit frame.
        out.writeInt (48000 * 2);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);

        for (int i = 0; i < heldFrames; ++i)
            out.writeShort ((short) (i == 0 ? 16384 : 0));   // 0.5 first, then silence

        file.getParentDirectory().createDirectory();
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    // Builds the text the panel stores for a response: an IR element with the given path and data
    // at 48 kHz with one channel, so a case can plant any data attribute.
    juce::String irElementText (const juce::String& path, const juce::String& data)
    {
        juce::XmlElement root ("IR");
        root.setAttribute ("path", path);
        root.setAttribute ("data", data);
        root.setAttribute ("sampleRate", "48000");
        root.setAttribute ("ch", "1");
        return root.toString();
    }
}

// Each round loads the good WAV, then a file whose header claims one length and holds another.
// Whatever really decodes is kept if there is any and it fits maxSamples; otherwise the file is
// refused and the good response stays.
TEST_F (CabinetPanelTest, AFileIsReadForWhatItHoldsNotForWhatItsHeaderClaims)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });

    const struct { const char* name; juce::uint32 claimed; int held; int loads; } cases[] = {
        { "claims 1000, holds 10", 1000, 10, 10 },
        { "a bare header claiming 50 million", 50000000, 0, 0 },
        { "claims close to 2^31, holds 10", 0x7ffffff0u, 10, 10 },
        { "longer than a response is kept", (juce::uint32) CA::UserIrElement::maxSamples + 1,
                                            CA::UserIrElement::maxSamples + 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
        const auto stored = irPath();
        const auto lying = writeLyingWav (folder.getChildFile (juce::String ("Lying") + juce::String (c.held) + ".wav"), c.claimed, c.held);

        EXPECT_EQ (panel.loadUserIr (lying.getFullPathName(), false), c.loads > 0);

        if (c.loads > 0)
        {
            // Only the ten frames present count, and the first is 0.5, from the sample of 16384.
            EXPECT_EQ (graphTaps().size(), c.loads);
            EXPECT_EQ (graphTaps()[0], 0.5f);
            EXPECT_EQ (CA::UserIrElement::decodeSamples (juce::parseXML (irPath())->getStringAttribute ("data")).size(), c.loads)
                << "the state keeps what the file holds";
        }
        else
        {
            EXPECT_EQ (panel.getCurrentIrPath(), good.getFullPathName());
            EXPECT_EQ (irPath(), stored);
            EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, 0.25f }));
            EXPECT_EQ (message(), CA::CabinetPanel::unreadableIrMessage + lying.getFullPathName());
            dismissMessage();
        }

        // The next round starts from the good response again.
        panel.clearUserIr();
        lying.deleteFile();
    }
}

TEST_F (CabinetPanelTest, AFileWithSamplesThatAreNotNumbersIsRefusedWithTheMessage)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    // NaN and then infinity is written as the middle of three samples; both passes reuse one file
    // name, and the second overwrites the first.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        const auto file = writeResponse (folder.getChildFile ("NotANumber.wav"), wav, 48000.0, { 0.5f, bad, 0.25f });
        expectRefusedKeeping (file, good, stored);
    }
}

// Each case plants an IR document whose path does not exist, so only its data could supply a
// response. decodeSamples rejects the data of every case, and restoreFromState then keeps the good
// response on screen.
TEST_F (CabinetPanelTest, AStoredResponseWhoseDataLiesIsRefusedAndThePanelKeepsWhatItShows)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto goodText = irPath();

    const std::vector<float> tooLong ((size_t) CA::UserIrElement::maxSamples + 1, 0.0f);
    const float notNumbers[] = { 0.5f, std::numeric_limits<float>::quiet_NaN() };
    const float infinite[] = { std::numeric_limits<float>::infinity(), 0.5f };

    // For example, "40000000." is nine characters and the 114 that follow make 123, yet the prefix
    // claims 40,000,000 bytes, which is ten million floats.
    const struct { const char* name; juce::String data; } cases[] = {
        { "a negative size", "-1.A" },
        { "ten million floats claimed in 123 characters", "40000000." + juce::String::repeatedString ("A", 114) },
        { "a size past what an int holds", "99999999999999.AAAA" },
        { "no number before the dot", "x.AAAA" },
        { "longer than a response is kept", CA::UserIrElement::encodeSamples (tooLong.data(), (int) tooLong.size()) },
        { "samples that are not numbers", CA::UserIrElement::encodeSamples (notNumbers, 2) },
        { "infinite samples", CA::UserIrElement::encodeSamples (infinite, 2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.extensionState.setValue ("IrPath", irElementText ("/elsewhere/Lying.wav", c.data));
        panel.restoreFromState();

        EXPECT_EQ (panel.getCurrentIrPath(), good.getFullPathName());
        EXPECT_EQ (panel.irNameLabel.getText(), "Good");
        EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, 0.25f }));
        // decodeSamples itself returns nothing for each data string, whether the fault lies in its
        // prefix, its size or its sample values.
        EXPECT_TRUE (CA::UserIrElement::decodeSamples (c.data).isEmpty());
    }

    processor.extensionState.setValue ("IrPath", goodText);
}

// Undo empties the stored text, and restoring that state makes the panel forget its path. Picking
// the same file again is then a fresh load that returns true and stores the response again.
TEST_F (CabinetPanelTest, AfterARestoreWithoutAUserResponseThePreviousOneCanBePickedAgain)
{
    const auto file = writeResponse (folder.getChildFile ("Previous.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));

    // Undo (as a preset or A/B would) restores a state without a user response.
    processor.undoManager.undo();
    ASSERT_EQ (irPath(), "");
    panel.restoreFromState();
    EXPECT_EQ (panel.getCurrentIrPath(), "");
    EXPECT_EQ (panel.irNameLabel.getText(), "");

    EXPECT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
    EXPECT_EQ (panel.getCurrentIrPath(), file.getFullPathName());
    EXPECT_EQ (panel.irNameLabel.getText(), "Previous");
    EXPECT_EQ (graphTaps(), juce::Array<float> ({ 0.5f, 0.25f }));
    EXPECT_TRUE (irPath().contains (file.getFullPathName()));
}

namespace
{
    // The largest frame count that is kept, as a 64-bit value for writing into the FLAC and Ogg
    // length fields.
    constexpr juce::uint64 claimAtTheCap = (juce::uint64) CA::UserIrElement::maxSamples;

    // A file of `channels` (one vector each, all as long) at `rate` in `format`, as JUCE's writer
    // makes it.
    bool writeChannels (juce::AudioFormat& format, const juce::File& file, double rate,
                        const std::vector<std::vector<float>>& channels, int bits, const juce::StringPairArray& metadata = {})
    {
        // Writes every channel at `bits` through JUCE's writer and reports whether the writer was
        // made and the write succeeded. The first channel's length sets the frame count, so every
        // channel must be as long as it.
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned int) channels.size(),
                                                                                 bits, metadata, 0));
        if (writer == nullptr)
            return false;
        stream.release();
        // The writer takes one pointer per channel, in channel order.
        std::vector<const float*> pointers;
        for (const auto& c : channels)
            pointers.push_back (c.data());
        return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    }

    // A mono file of `samples` at 48 kHz in `format`, as JUCE's writer makes it.
    bool writeMono (juce::AudioFormat& format, const juce::File& file, const std::vector<float>& samples, int bits)
    {
        return writeChannels (format, file, 48000.0, { samples }, bits);
    }

    // A mono FLAC of the given samples (24-bit, JUCE's writer), whose STREAMINFO then claims
    // `claimedFrames`.
    juce::File writeLyingFlac (const juce::File& file, const std::vector<float>& samples, juce::uint64 claimedFrames)
    {
        // Writes the samples first, so the audio frames are genuine and only the claim in the
        // header is changed.
        juce::FlacAudioFormat flac;
        if (! writeMono (flac, file, samples, 24))
            return {};

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // A file shorter than 42 bytes (marker, four-byte block header and 34 bytes of
        // STREAMINFO), or one whose first block type is not zero, the STREAMINFO type, gives an
        // empty File.
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        // "fLaC", then the STREAMINFO block; its 36-bit total-samples field ends at byte 25.
        if (bytes.getSize() < 42 || std::memcmp (data, "fLaC", 4) != 0 || (data[4] & 0x7f) != 0)
            return {};
        // Byte 21 keeps its high nibble and takes the top four bits of the 36-bit claim, and bytes
        // 22 to 25 take the low 32 bits, most significant first. For a claim of 2^20, the nibble
        // is 0 and bytes 22 to 25 are 00 10 00 00.
        data[21] = (juce::uint8) ((data[21] & 0xf0) | ((claimedFrames >> 32) & 0x0f));
        for (int i = 0; i < 4; ++i)
            data[22 + i] = (juce::uint8) (claimedFrames >> (8 * (3 - i)));
        file.replaceWithData (data, bytes.getSize());
        return file;
    }

    // Where one Ogg page lies in a buffer: a 27-byte fixed header plus its segment table, then a
    // body whose size is the sum of that table, and the granule position.
    struct OggPage
    {
        size_t start = 0, headerSize = 0, bodySize = 0;
        juce::int64 granule = 0;
    };

    std::vector<OggPage> oggPages (const juce::MemoryBlock& bytes)
    {
        std::vector<OggPage> pages;
        const auto* data = static_cast<const juce::uint8*> (bytes.getData());

        // Walks pages from the start while each begins with OggS and at least 27 bytes remain, so
        // the list ends at the first byte that does not start a page. For example, segments of
        // 255, 255 and 10 give a 30-byte header and a 520-byte body.
        for (size_t at = 0; at + 27 <= bytes.getSize() && std::memcmp (data + at, "OggS", 4) == 0;)
        {
            OggPage page;
            page.start = at;
            const auto segments = (size_t) data[at + 26];
            page.headerSize = 27 + segments;
            for (size_t i = 0; i < segments; ++i)
                page.bodySize += data[at + 27 + i];
            // The granule is the little-endian 64-bit value at offset 6.
            page.granule = (juce::int64) juce::ByteOrder::littleEndianInt64 (data + at + 6);
            pages.push_back (page);
            at += page.headerSize + page.bodySize;
        }

        return pages;
    }

    // An Ogg Vorbis file of noise (JUCE's writer) cut after its page `lastPage` (the middle one
    // when negative), whose granule position then claims `claimedFrames`; answers the frames
    // that page really ends at. The first two pages hold the codec's headers.
    juce::int64 writeLyingOgg (const juce::File& file, int framesWritten, juce::uint64 claimedFrames, int lastPage = -1)
    {
        // Noise from a fixed seed makes every run write the same audio.
        std::vector<float> noise ((size_t) framesWritten);
        juce::Random random (7);
        for (auto& v : noise)
            v = random.nextFloat() - 0.5f;

        juce::OggVorbisAudioFormat ogg;
        if (! writeMono (ogg, file, noise, 16))
            return -1;

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto pages = oggPages (bytes);
        // At least six pages are needed, and an explicit lastPage must exist; -1 reports failure.
        if (pages.size() < 6 || lastPage >= (int) pages.size())
            return -1;

        // By default the middle page is taken: of 10 pages, the one at index 5.
        const auto& last = pages[lastPage < 0 ? pages.size() / 2 : (size_t) lastPage];
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        // Writes the claim over the page's granule, least significant byte first.
        for (int i = 0; i < 8; ++i)
            data[last.start + 6 + (size_t) i] = (juce::uint8) (claimedFrames >> (8 * i));

        // The ogg_page points into the buffer, so ogg_page_checksum_set writes the recomputed CRC
        // into the very bytes that are written back; without it, the altered page would fail its
        // checksum.
        ogg_page page { data + last.start, (long) last.headerSize, data + last.start + last.headerSize, (long) last.bodySize };
        ogg_page_checksum_set (&page);
        // Only the bytes up to the end of the chosen page are kept, which cuts off every later
        // page.
        file.replaceWithData (data, last.start + last.headerSize + last.bodySize);
        // Returns the granule the page held before the change, which is the number of frames that
        // truly decode up to it.
        return last.granule;
    }
}

TEST_F (CabinetPanelTest, AFlacOrOggFileKeepsOnlyTheFramesThatReallyDecode)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    // Sixteen frames with non-zero values at both ends, so a load that lost or shifted frames
    // would show it.
    const std::vector<float> sixteen { 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f };

    const auto flacClaimingTheCap = writeLyingFlac (folder.getChildFile ("Short.flac"), sixteen, claimAtTheCap);
    const auto flacClaimingMore = writeLyingFlac (folder.getChildFile ("Longer.flac"), std::vector<float> (20000, 0.25f), 1u << 20);
    // This file claims fewer frames than it holds, 100 of 20,000, and 100 are expected: the
    // smaller of the claim and the decoded length is kept.
    const auto flacClaimingLess = writeLyingFlac (folder.getChildFile ("Less.flac"), std::vector<float> (20000, 0.25f), 100);
    const auto oggFile = folder.getChildFile ("Cut.ogg");
    // Three seconds of noise cut after the middle page and claiming maxSamples; the expected
    // length is the granule that page held.
    const auto oggHeld = writeLyingOgg (oggFile, 3 * 48000, claimAtTheCap);
    ASSERT_TRUE (flacClaimingTheCap.existsAsFile() && flacClaimingMore.existsAsFile() && flacClaimingLess.existsAsFile());
    ASSERT_GT (oggHeld, 0);
    ASSERT_LT (oggHeld, 3 * 48000);

    const struct { const char* name; juce::File file; juce::int64 frames; } cases[] = {
        { "a FLAC of 16 frames claiming the cap", flacClaimingTheCap, 16 },
        { "a FLAC of 20000 frames claiming 2^20", flacClaimingMore, 20000 },
        { "a FLAC of 20000 frames claiming 100", flacClaimingLess, 100 },
        { "an Ogg cut after a page, claiming the cap", oggFile, oggHeld },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
        // Each round starts from the good file, so the lying file is a different path and loads
        // afresh.
        ASSERT_TRUE (panel.loadUserIr (c.file.getFullPathName(), false));
        EXPECT_EQ (graphTaps().size(), c.frames);
        EXPECT_EQ (CA::UserIrElement::decodeSamples (juce::parseXML (irPath())->getStringAttribute ("data")).size(), c.frames)
            << "the state keeps what the file holds";
    }

    // A lossless file keeps its samples as they were written.
    ASSERT_TRUE (panel.loadUserIr (flacClaimingTheCap.getFullPathName(), false));
    EXPECT_EQ (graphTaps(), juce::Array<float> (sixteen.data(), (int) sixteen.size()));
}

TEST_F (CabinetPanelTest, AFlacOrOggFileWithNoFrameThatDecodesIsRefusedWithTheMessage)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    // An empty sample vector gives a FLAC with no audio frames, under 100 bytes, that still claims
    // the cap.
    const auto bareFlac = writeLyingFlac (folder.getChildFile ("Bare.flac"), {}, claimAtTheCap);
    const auto headersOnlyOgg = folder.getChildFile ("Headers.ogg");
    ASSERT_TRUE (bareFlac.existsAsFile());
    EXPECT_LT (bareFlac.getSize(), 100);
    // Cutting after page 1, the second header page, leaves no audio at all, and the granule of 0
    // that comes back confirms it.
    ASSERT_EQ (writeLyingOgg (headersOnlyOgg, 3 * 48000, claimAtTheCap, 1), 0);

    for (const auto& file : { bareFlac, headersOnlyOgg })
    {
        SCOPED_TRACE (file.getFileName());
        expectRefusedKeeping (file, good, stored);
    }
}

namespace
{
    // Uniform noise in [-0.5, 0.5) from a seeded generator, so the same length and seed always
    // give the same samples.
    std::vector<float> noise (int frames, int seed)
    {
        std::vector<float> samples ((size_t) frames);
        juce::Random random (seed);
        for (auto& v : samples)
            v = random.nextFloat() - 0.5f;
        return samples;
    }

    // The first channel of `file` as JUCE's reader gives it for the file alone.
    std::vector<float> firstChannelAlone (const juce::File& file)
    {
        // Decodes the whole file with JUCE's basic formats into a vector sized by the reader's
        // length; a file no reader accepts gives an empty vector.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};
        std::vector<float> samples ((size_t) reader->lengthInSamples);
        float* channels[] = { samples.data() };
        reader->read (channels, 1, 0, (int) samples.size());
        return samples;
    }

    // One frame's byte range in the file and the samples it covers; end stays 0 until the position
    // after the frame is known.
    struct FlacFrame
    {
        juce::uint64 start = 0, end = 0;         // bytes in the file
        juce::int64 firstSample = 0, frames = 0;
    };

    // Where each frame of a FLAC file lies, as libFLAC finds it.
    std::vector<FlacFrame> flacFrames (const juce::File& file)
    {
        std::vector<FlacFrame> frames;
        auto* decoder = FLAC__stream_decoder_new();
        // The write callback records each decoded frame's first sample number and block size into
        // the vector passed as client data.
        const auto onFrame = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* data)
        {
            FlacFrame f;
            f.firstSample = (juce::int64) frame->header.number.sample_number;
            f.frames = frame->header.blocksize;
            static_cast<std::vector<FlacFrame>*> (data)->push_back (f);
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        };
        // Decoding errors are ignored, because these files are read before any byte is damaged.
        const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

        // The metadata is read first, so the next position reported is the start of the first
        // audio frame.
        if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onFrame, nullptr, onError, &frames)
                == FLAC__STREAM_DECODER_INIT_STATUS_OK
            && FLAC__stream_decoder_process_until_end_of_metadata (decoder))
        {
            FLAC__uint64 at = 0;
            // Before each frame, the decode position is the byte where the next frame starts. It
            // closes the previous frame's range and, once process_single adds a frame, opens the
            // new one. The loop stops when no position is available or a step adds no frame, as at
            // the end of the stream.
            while (FLAC__stream_decoder_get_decode_position (decoder, &at))
            {
                if (! frames.empty() && frames.back().end == 0)
                    frames.back().end = at;
                const auto before = frames.size();
                if (! FLAC__stream_decoder_process_single (decoder) || frames.size() == before)
                    break;
                frames.back().start = at;
            }
        }

        // The decoder is deleted on every path, including a failed init.
        FLAC__stream_decoder_delete (decoder);
        return frames;
    }

    // XORs one byte of the file with `flip` and leaves every other byte as written.
    void damageByte (const juce::File& file, juce::uint64 at, juce::uint8 flip)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        static_cast<juce::uint8*> (bytes.getData())[at] ^= flip;
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
}

TEST_F (CabinetPanelTest, AFlacWithADamagedFrameKeepsEveryOtherFrameAtItsPlaceAndSilenceInThatOne)
{
    const auto source = noise (48000, 3);   // both signs, and no two frames alike
    juce::FlacAudioFormat flac;

    const struct { const char* name; bool header; } cases[] = {
        { "a frame's body damaged", false },
        { "a frame's header damaged", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String ("Damaged") + (c.header ? "Header" : "Body") + ".flac");
        ASSERT_TRUE (writeMono (flac, file, source, 24));
        const auto frames = flacFrames (file);
        ASSERT_GT (frames.size(), 8u);
        // The middle frame is the one damaged, and more than eight frames are required so that it
        // has neighbours on both sides; a body hit lands halfway between its first and last byte.
        const auto damaged = frames[frames.size() / 2];
        ASSERT_GT (damaged.end, damaged.start);
        // The header's first byte after the sync code and the two descriptive bytes is the
        // frame's number (one byte here), which its CRC-8 guards.
        damageByte (file, c.header ? damaged.start + 4 : (damaged.start + damaged.end) / 2, 0x5a);

        ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
        const auto taps = graphTaps();
        // The loaded length equals the source's 48,000 frames, so the damaged frame keeps its
        // place instead of being dropped.
        ASSERT_EQ (taps.size(), (int) source.size());

        // Each sample is the source's at its place, and the damaged frame's place is silent.
        int misplaced = 0;
        for (int i = 0; i < taps.size(); ++i)
        {
            // Samples in the damaged frame's range must be 0, and every other sample must match
            // the source within 1e-6.
            const auto inDamaged = i >= damaged.firstSample && i < damaged.firstSample + damaged.frames;
            if (std::abs (taps[i] - (inDamaged ? 0.0f : source[(size_t) i])) > 1.0e-6f)
                ++misplaced;
        }
        EXPECT_EQ (misplaced, 0) << "of " << taps.size() << "; the damaged frame holds samples "
                                 << damaged.firstSample << " to " << damaged.firstSample + damaged.frames;
        EXPECT_EQ (CA::UserIrElement::decodeSamples (juce::parseXML (irPath())->getStringAttribute ("data")), taps)
            << "the state keeps what the graph shows";
        panel.clearUserIr();
    }
}

TEST_F (CabinetPanelTest, AnOggWithADamagedPageIsRefusedWithTheMessage)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    const auto file = folder.getChildFile ("Holed.ogg");
    juce::OggVorbisAudioFormat ogg;
    // Two seconds of noise give enough pages for a middle one with audio on both sides.
    ASSERT_TRUE (writeMono (ogg, file, noise (96000, 5), 16));
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto pages = oggPages (bytes);
    ASSERT_GE (pages.size(), 6u);   // two of headers, then audio on both sides of the middle one
    // The middle page's CRC no longer matches: the reader skips the page, leaving a hole.
    damageByte (file, pages[pages.size() / 2].start + 22, 0xff);

    // Unlike a damaged FLAC frame, a hole in an Ogg is not filled in: the file is refused and the
    // good response kept.
    expectRefusedKeeping (file, good, stored);
}

namespace
{
    // What this process has read through the system so far, files and all.
    juce::int64 bytesReadByProcess()
    {
        // Reads the rchar line of /proc/self/io, the bytes this process has asked the system to
        // read; it returns -1 where that file or line is absent, as on systems without /proc.
        std::ifstream io ("/proc/self/io");
        for (std::string line; std::getline (io, line);)
            if (line.rfind ("rchar:", 0) == 0)
                return std::stoll (line.substr (6));
        return -1;
    }
}

TEST_F (CabinetPanelTest, AnOggFollowedByJunkIsRefusedUnreadAndOneFollowedByATagStillLoads)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    const auto clean = folder.getChildFile ("Clean.ogg");
    juce::OggVorbisAudioFormat ogg;
    // One second of mono noise; its first channel, decoded alone, is what the cases that load must
    // show.
    ASSERT_TRUE (writeMono (ogg, clean, noise (48000, 29), 16));
    const auto alone = firstChannelAlone (clean);
    ASSERT_FALSE (alone.empty());
    juce::MemoryBlock audio;
    clean.loadFileAsData (audio);

    // Junk after the pages sends the readers searching it for a page over and over: the pick
    // reads no more than a fraction of a megabyte of a file of megabytes.
    const struct { const char* name; OggJunk::Kind junk; size_t bytes; bool loads; } cases[] = {
        { "2 MB of 64-byte records, each beginning with OggS", OggJunk::Kind::oggsRecords, 2 << 20, false },
        { "2 MB of page headers, each claiming 65,025 bytes after it", OggJunk::Kind::fakePageHeaders, 2 << 20, false },
        { "8 MB of random bytes", OggJunk::Kind::randomBytes, 8 << 20, false },
        { "a tag of 128 bytes", OggJunk::Kind::tag, 128, true },
        { "16 kB of random bytes", OggJunk::Kind::randomBytes, 16 << 10, true },
    };
    // A refused load may read at most 1 MB, while the junk alone is 2 or 8 MB.
    constexpr juce::int64 readBound = 1 << 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each file is the clean Ogg with the case's junk appended after its last page.
        juce::MemoryBlock bytes (audio);
        bytes.append (OggJunk::make (c.junk, c.bytes).getData(), c.bytes);
        const auto file = folder.getChildFile ("Junk" + juce::String ((int) c.junk) + "-" + juce::String ((int) c.bytes) + ".ogg");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        if (! c.loads)
        {
            // The read count is taken around the refused load alone, so decoding the clean file
            // earlier does not count.
            const auto before = bytesReadByProcess();
            expectRefusedKeeping (file, good, stored);
            EXPECT_LT (bytesReadByProcess() - before, readBound) << "of a file of " << file.getSize() << " bytes";
            continue;
        }

        ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
        expectGraphHolds (alone);
        // Loading the good file between cases makes the next junk file a new path after a good
        // one.
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    }
}

TEST_F (CabinetPanelTest, AChainedOggLoadsWhereItsLinksAgreeAndIsRefusedWhereTheyDiffer)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    // Links of 60,000 frames span a few pages each; one of 20,000 fits on one.
    struct Link { double rate; int channels, frames; };
    // A chain loads only when its links agree on both rate and channel count. Each link is written
    // as a file of its own, and the files are joined byte for byte.
    const struct { const char* name; Link first, second; bool loads; } cases[] = {
        { "mono 48 kHz twice", { 48000.0, 1, 60000 }, { 48000.0, 1, 60000 }, true },
        { "stereo 48 kHz twice", { 48000.0, 2, 60000 }, { 48000.0, 2, 60000 }, true },
        { "stereo 48 kHz, then mono 44.1 kHz", { 48000.0, 2, 60000 }, { 44100.0, 1, 60000 }, false },
        { "mono 44.1 kHz, then stereo 96 kHz", { 44100.0, 1, 60000 }, { 96000.0, 2, 60000 }, false },
        { "mono 48 kHz, then mono 44.1 kHz", { 48000.0, 1, 60000 }, { 44100.0, 1, 60000 }, false },
        { "stereo 48 kHz, then mono 48 kHz", { 48000.0, 2, 60000 }, { 48000.0, 1, 60000 }, false },
        { "mono 48 kHz twice, each link on one page", { 48000.0, 1, 20000 }, { 48000.0, 1, 20000 }, true },
        { "stereo 48 kHz, then mono 44.1 kHz, each link on one page", { 48000.0, 2, 20000 }, { 44100.0, 1, 20000 }, false },
    };

    juce::OggVorbisAudioFormat ogg;
    // The seed rises with every channel written, so no two channels in the whole test are alike.
    int seed = 11;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> alone;   // the first channel of each link, decoded on its own
        juce::MemoryBlock chain;

        for (const auto& link : { c.first, c.second })
        {
            // Link.ogg is rewritten for each link, and its bytes are appended to the chain before
            // the next write replaces it.
            const auto part = folder.getChildFile ("Link.ogg");
            std::vector<std::vector<float>> channels;
            for (int i = 0; i < link.channels; ++i)
                channels.push_back (noise (link.frames, seed++));
            ASSERT_TRUE (writeChannels (ogg, part, link.rate, channels, 16));
            const auto decoded = firstChannelAlone (part);
            ASSERT_GT (decoded.size(), 0u);
            // The expected graph is the first channel of each link in order, each decoded on its
            // own.
            alone.insert (alone.end(), decoded.begin(), decoded.end());
            juce::MemoryBlock bytes;
            part.loadFileAsData (bytes);
            chain.append (bytes.getData(), bytes.getSize());
        }

        const auto file = folder.getChildFile ("Chained.ogg");
        file.replaceWithData (chain.getData(), chain.getSize());

        if (! c.loads)
        {
            expectRefusedKeeping (file, good, stored);
            continue;
        }

        ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
        expectGraphHolds (alone);
        // A chain that loads reports the rate its links share.
        EXPECT_EQ (panel.graph.sampleRate, 48000.0);
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    }
}

namespace
{
    // An Ogg Vorbis file of `links` copies of one mono link of `frames` noise frames (JUCE's
    // writer) with a title of `titleBytes`, each under a serial number of its own, as a chain's
    // links are.
    juce::File writeRepeatedLinks (const juce::File& file, int links, int frames, int titleBytes)
    {
        // Writes one link to Single.ogg next to the target, then appends `links` copies of its
        // pages; copy i carries serial 1000 + i in bytes 14 to 17 of every page, with a recomputed
        // CRC.
        juce::OggVorbisAudioFormat ogg;
        const auto single = file.getSiblingFile ("Single.ogg");
        juce::StringPairArray metadata;
        // A title is set only when titleBytes is positive, and it is that many t characters.
        if (titleBytes > 0)
            metadata.set (juce::OggVorbisAudioFormat::id3title, juce::String::repeatedString ("t", titleBytes));
        if (! writeChannels (ogg, single, 48000.0, { noise (frames, 17) }, 16, metadata))
            return {};

        juce::MemoryBlock link;
        single.loadFileAsData (link);
        const auto pages = oggPages (link);
        juce::MemoryOutputStream chain;

        // One buffer is patched in place for each copy, so its serials and CRCs change just before
        // each append, while the copies already written keep theirs.
        for (int i = 0; i < links; ++i)
        {
            for (const auto& p : pages)
            {
                auto* data = static_cast<juce::uint8*> (link.getData());
                const auto serial = (juce::uint32) (1000 + i);
                for (int b = 0; b < 4; ++b)
                    data[p.start + 14 + (size_t) b] = (juce::uint8) (serial >> (8 * b));
                ogg_page page { data + p.start, (long) p.headerSize, data + p.start + p.headerSize, (long) p.bodySize };
                ogg_page_checksum_set (&page);
            }
            chain.write (link.getData(), link.getSize());
        }

        file.replaceWithData (chain.getData(), chain.getDataSize());
        return file;
    }

    // An Ogg file of one link in which two mono Vorbis streams of `frames` noise frames (JUCE's
    // writer) begin together: the first titled with `titleBytes`, the second not. Both first
    // pages come first, then the first stream's other pages, then the second's.
    juce::File writeTwoStreamsBeginningTogether (const juce::File& file, int frames, int titleBytes)
    {
        juce::OggVorbisAudioFormat ogg;
        juce::MemoryBlock streams[2];
        std::vector<OggPage> pages[2];

        for (int i = 0; i < 2; ++i)
        {
            const auto single = file.getSiblingFile ("Stream" + juce::String (i) + ".ogg");
            juce::StringPairArray metadata;
            if (i == 0)
                metadata.set (juce::OggVorbisAudioFormat::id3title, juce::String::repeatedString ("t", titleBytes));
            if (! writeChannels (ogg, single, 48000.0, { noise (frames, 17 + i) }, 16, metadata))
                return {};
            single.loadFileAsData (streams[i]);
            pages[i] = oggPages (streams[i]);
            // Each stream needs a first page and at least one more, or an empty File is returned.
            if (pages[i].size() < 2)
                return {};

            auto* data = static_cast<juce::uint8*> (streams[i].getData());
            for (const auto& p : pages[i])
            {
                // Serials 2000 and 2001 keep the two streams apart within the one link.
                const auto serial = (juce::uint32) (2000 + i);
                for (int b = 0; b < 4; ++b)
                    data[p.start + 14 + (size_t) b] = (juce::uint8) (serial >> (8 * b));
                ogg_page page { data + p.start, (long) p.headerSize, data + p.start + p.headerSize, (long) p.bodySize };
                ogg_page_checksum_set (&page);
            }
        }

        juce::MemoryOutputStream link;
        const auto writePage = [&] (int stream, const OggPage& p)
        {
            link.write (static_cast<const char*> (streams[stream].getData()) + p.start, p.headerSize + p.bodySize);
        };
        // Both beginning pages come before any other page, which makes the streams begin together;
        // the first stream's remaining pages follow, then the second's.
        writePage (0, pages[0].front());
        writePage (1, pages[1].front());
        for (int i = 0; i < 2; ++i)
            for (size_t p = 1; p < pages[i].size(); ++p)
                writePage (i, pages[i][p]);

        file.replaceWithData (link.getData(), link.getDataSize());
        return file;
    }
}

TEST_F (CabinetPanelTest, AnOggWhoseHeadersTakeFarMoreThanItsAudioIsRefusedWithTheMessage)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    // Each link's headers take some tens of kilobytes once unpacked, and more once it is read,
    // whatever audio it holds; a comment is held as long as it is, and the stream that gathered
    // it keeps room for a packet as long (with that room, 1.5 MB of title take twice the bound).
    // Where two streams begin together in one link, the decoder reads the first one.
    const struct { const char* name; int links, frames, titleBytes; bool loads, together = false; } cases[] = {
        { "2,000 links of one frame", 2000, 1, 0, false },
        { "2,000 links of 64 frames", 2000, 64, 0, false },
        { "one link of a tenth of a second, titled with 3 MB", 1, 4800, 3 << 20, false },
        { "two streams of a tenth of a second beginning together, the first titled with 3 MB", 1, 4800, 3 << 20, false, true },
        { "one link of a tenth of a second, titled with 1.5 MB", 1, 4800, 3 << 19, false },
        { "40 links of 4,800 frames", 40, 4800, 0, true },
        { "2 links of 64 frames", 2, 64, 0, true },
        { "one link of a second, titled with 64 kB", 1, 48000, 64 << 10, true },
    };

    // The shifts give the title sizes: 3 << 20 is 3 MB, 3 << 19 is 1.5 MB and 64 << 10 is 64 kB.
    // The 2,000 one-frame links hold almost no audio yet carry 2,000 sets of headers.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The name records links, frames and title size, so each case writes a file of its own.
        const auto name = juce::String (c.links) + "x" + juce::String (c.frames) + "t" + juce::String (c.titleBytes) + ".ogg";
        const auto file = c.together ? writeTwoStreamsBeginningTogether (folder.getChildFile ("Together" + name), c.frames, c.titleBytes)
                                     : writeRepeatedLinks (folder.getChildFile (name), c.links, c.frames, c.titleBytes);
        ASSERT_TRUE (file.existsAsFile());

        if (! c.loads)
        {
            expectRefusedKeeping (file, good, stored);
            continue;
        }

        // Single.ogg is the link that writeRepeatedLinks wrote for this case, so decoding it alone
        // gives one link's samples; the two-stream writer, which does not write it, is used only
        // by cases that are refused.
        const auto alone = firstChannelAlone (folder.getChildFile ("Single.ogg"));
        ASSERT_FALSE (alone.empty());
        ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
        std::vector<float> links;
        // The expected graph is one link's decode repeated once per copy, so 40 links give 40
        // copies of it in a row.
        for (int i = 0; i < c.links; ++i)
            links.insert (links.end(), alone.begin(), alone.end());
        expectGraphHolds (links);
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    }
}

namespace
{
    // Counts the bits needed to write a non-negative value: 0 needs 0, 5 needs 3, and 4,096 needs
    // 13.
    int bitsToHold (long value)
    {
        int bits = 0;
        for (; value > 0; value >>= 1)
            ++bits;
        return bits;
    }

    // Reads past one codebook of a Vorbis set-up header (its layout in the Vorbis I format).
    void passCodebook (oggpack_buffer& in)
    {
        // Skips the 24-bit pattern at the start of the book, then reads the dimension count and
        // the entry count.
        oggpack_read (&in, 24);
        const auto dim = oggpack_read (&in, 16), entries = oggpack_read (&in, 24);

        // Lengths not in order: one 5-bit length per entry, or, in a sparse book, one for each
        // entry whose presence flag is set.
        if (oggpack_read (&in, 1) == 0)
        {
            const auto sparse = oggpack_read (&in, 1) == 1;
            for (long i = 0; i < entries; ++i)
                if (! sparse || oggpack_read (&in, 1) == 1)
                    oggpack_read (&in, 5);
        }
        else
        {
            // Lengths in order: a 5-bit first length, then counts of entries per length, each in
            // as many bits as the entries still left need, until every entry is covered.
            oggpack_read (&in, 5);
            for (long i = 0; i < entries;)
                i += oggpack_read (&in, bitsToHold (entries - i));
        }

        // Lookup types 1 and 2 carry a value table; any other type carries none.
        if (const auto mapType = oggpack_read (&in, 4); mapType == 1 || mapType == 2)
        {
            oggpack_read (&in, 32);
            oggpack_read (&in, 32);
            // The value width is stored less one, so a field of 7 means 8 bits.
            const auto valueBits = (int) oggpack_read (&in, 4) + 1;
            oggpack_read (&in, 1);
            long values = mapType == 2 ? entries * dim : 1;
            // For type 1, the count is the largest one whose power of dim stays within entries:
            // with 81 entries and dim 4, 3^4 = 81 fits and 4^4 = 256 does not, so there are 3
            // values.
            while (mapType == 1 && std::pow ((double) values + 1.0, (double) dim) <= (double) entries)
                ++values;
            for (long i = 0; i < values; ++i)
                oggpack_read (&in, valueBits);
        }
    }

    // Copies one bit at a time, because the books neither start nor end on byte boundaries.
    void copyBits (oggpack_buffer& in, oggpack_buffer& out, long bits)
    {
        for (long i = 0; i < bits; ++i)
            oggpack_write (&out, (unsigned long) oggpack_read (&in, 1), 1);
    }

    // A set-up header with one more codebook after the others, which nothing uses: 2^log2
    // codewords all `log2` bits long, a complete code in a dozen bytes.
    std::vector<unsigned char> withUnusedCodebook (const std::vector<unsigned char>& setUp, int log2)
    {
        // oggpack_readinit takes a non-const pointer, but the buffer is only read.
        auto* bytes = const_cast<unsigned char*> (setUp.data());
        oggpack_buffer in, out;
        oggpack_readinit (&in, bytes, (int) setUp.size());
        oggpack_writeinit (&out);
        copyBits (in, out, 7 * 8);   // type and "vorbis"
        const auto books = oggpack_read (&in, 8) + 1;
        oggpack_write (&out, (unsigned long) books, 8);   // counted from zero: one more
        // `first` and `end` are the bit positions before and after the existing books, found by
        // skipping each book with passCodebook.
        const auto first = oggpack_bits (&in);
        for (long i = 0; i < books; ++i)
            passCodebook (in);
        const auto end = oggpack_bits (&in);

        // The reader starts over and moves to `first`, so the existing books are copied unchanged
        // after the new count.
        oggpack_readinit (&in, bytes, (int) setUp.size());
        oggpack_adv (&in, (int) first);
        copyBits (in, out, end - first);
        const auto entries = 1ul << log2;
        // Writes the same 24-bit pattern that passCodebook skips at the start of each book.
        oggpack_write (&out, 0x564342, 24);
        oggpack_write (&out, 1, 16);                       // one dimension
        oggpack_write (&out, entries, 24);
        oggpack_write (&out, 1, 1);                        // lengths in order
        oggpack_write (&out, (unsigned long) log2 - 1, 5); // the first length, less one
        // A single count in order covers every entry, in bitsToHold(entries) bits, as passCodebook
        // reads it: 13 bits for 4,096 entries and 23 bits for 4,194,304.
        oggpack_write (&out, entries, bitsToHold ((long) entries));
        oggpack_write (&out, 0, 4);                        // no values
        // Copies everything after the books, through the last bit of the original set-up header.
        copyBits (in, out, (long) setUp.size() * 8 - end);

        std::vector<unsigned char> result (oggpack_get_buffer (&out), oggpack_get_buffer (&out) + oggpack_bytes (&out));
        oggpack_writeclear (&out);
        return result;
    }

    // A mono Ogg Vorbis file of `frames` noise frames (JUCE's writer) whose set-up header
    // holds one more codebook of 2^log2 codewords.
    juce::File writeWithUnusedCodebook (const juce::File& file, int frames, int log2)
    {
        juce::OggVorbisAudioFormat ogg;
        if (! writeMono (ogg, file, noise (frames, 23), 16))
            return {};

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        auto* data = static_cast<unsigned char*> (bytes.getData());
        ogg_stream_state original;
        // The stream serial comes from bytes 14 to 17 of the first page.
        ogg_stream_init (&original, (int) juce::ByteOrder::littleEndianInt (data + 14));
        std::vector<std::vector<unsigned char>> headers;
        size_t audioStart = 0;

        // Pages are fed in until the three header packets are out; audioStart is the byte just
        // after the page where the third one ends.
        for (const auto& p : oggPages (bytes))
        {
            ogg_page page { data + p.start, (long) p.headerSize, data + p.start + p.headerSize, (long) p.bodySize };
            ogg_stream_pagein (&original, &page);
            for (ogg_packet packet; headers.size() < 3 && ogg_stream_packetout (&original, &packet) == 1;)
                headers.emplace_back (packet.packet, packet.packet + packet.bytes);
            if (headers.size() == 3)
            {
                audioStart = p.start + p.headerSize + p.bodySize;
                break;
            }
        }

        if (headers.size() < 3)
            return {};

        // Only the third header, the set-up, changes.
        headers[2] = withUnusedCodebook (headers[2], log2);
        // The headers paged as JUCE's writer pages them, so the audio pages follow in sequence.
        ogg_stream_state rewritten;
        ogg_stream_init (&rewritten, original.serialno);
        juce::MemoryOutputStream out;

        for (size_t i = 0; i < headers.size(); ++i)
        {
            // Packet i gets number i and granule 0, and only the first is marked as beginning the
            // stream.
            ogg_packet packet { headers[i].data(), (long) headers[i].size(), i == 0 ? 1 : 0, 0, 0, (ogg_int64_t) i };
            ogg_stream_packetin (&rewritten, &packet);
        }

        // Flushing writes out every queued header page before the audio bytes are appended.
        for (ogg_page page; ogg_stream_flush (&rewritten, &page) != 0;)
        {
            out.write (page.header, (size_t) page.header_len);
            out.write (page.body, (size_t) page.body_len);
        }

        out.write (data + audioStart, bytes.getSize() - audioStart);
        // Both stream states are cleared to free libogg's buffers.
        ogg_stream_clear (&original);
        ogg_stream_clear (&rewritten);
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }
}

TEST_F (CabinetPanelTest, AnOggWithACodebookFarLargerThanEncodersWriteIsRefusedWithTheMessage)
{
    const auto good = writeResponse (folder.getChildFile ("Good.wav"), wav, 48000.0, { 0.5f, 0.25f });
    ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    const auto stored = irPath();

    // 20 s of audio allow the tables of a large book; its decoder's set-up would not survive it.
    const struct { const char* name; int log2; bool loads; } cases[] = {
        { "20 s with a book of 4,096 codewords", 12, true },
        { "20 s with a book of 4,194,304 codewords", 22, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Twenty seconds of noise, 960,000 frames, with an added book of 2^12 or 2^22 codewords
        // that no audio packet uses.
        const auto file = writeWithUnusedCodebook (folder.getChildFile ("Book" + juce::String (c.log2) + ".ogg"), 20 * 48000, c.log2);
        ASSERT_TRUE (file.existsAsFile());

        if (! c.loads)
        {
            expectRefusedKeeping (file, good, stored);
            continue;
        }

        ASSERT_TRUE (panel.loadUserIr (file.getFullPathName(), false));
        // With the smaller book, all 960,000 frames load.
        EXPECT_EQ (graphTaps().size(), 20 * 48000);
        ASSERT_TRUE (panel.loadUserIr (good.getFullPathName(), false));
    }
}
