#include "BuiltVst3.h"
#include "support/HostXErrorHandler.h"
#include "support/MessagePump.h"
#include "support/RequireDisplay.h"
#include "engine/LutoraParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

// The editor in a real window, as a host shows it: it needs a display, which the test run
// provides with xvfb-run. Screenshots stay in the build folder for a look by eye.
namespace
{
    bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start (command, 0) && process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
    }

    juce::File screenshotFolder()
    {
        auto folder = juce::File (LUTORA_BINARY_DIR).getChildFile ("screenshots");
        folder.createDirectory();
        return folder;
    }

    // Grabs the screen area of a component with ImageMagick, as a user's screenshot would.
    juce::Image screenshot (juce::Component& component, const juce::String& name)
    {
        const auto area = component.getScreenBounds();
        const auto file = screenshotFolder().getChildFile (name + ".png");
        file.deleteFile();

        const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                          + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY());

        if (! run ({ "import", "-window", "root", "-crop", crop, "+repage", file.getFullPathName() }))
            return {};

        return juce::ImageFileFormat::loadFrom (file);
    }

    // Spread of brightness over the picture: a blank or single-colour window gives about 0.
    double brightnessSpread (const juce::Image& image)
    {
        double sum = 0.0, sumSquares = 0.0;
        int n = 0;

        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
            {
                const auto b = (double) image.getPixelAt (x, y).getPerceivedBrightness() * 255.0;
                sum += b;
                sumSquares += b * b;
                ++n;
            }

        if (n == 0)
            return 0.0;

        const auto mean = sum / n;
        return std::sqrt (std::max (0.0, sumSquares / n - mean * mean));
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* p : processor.getParameters())
            if (p->getName (128) == name)
                return p;

        return nullptr;
    }

    bool mouse (const juce::StringArray& arguments)
    {
        auto command = arguments;
        command.insert (0, "xdotool");
        return run (command);
    }

    // The plug-in's editor in a window of its own at (20, 20), as a host shows it.
    std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor != nullptr)
        {
            installHostXErrorHandler();
            editor->setTopLeftPosition (20, 20);
            editor->addToDesktop (0);
            editor->setVisible (true);
            MessagePump::run (1500);
        }

        return editor;
    }
}

TEST (EditorWindow, OpensPaintsAtEverySizeAndFollowsAKnobDrag)
{
    LUTORA_REQUIRE_DISPLAY();

    // Opens this process's own display connection before the plug-in brings its own.
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 512);

    auto editor = openEditorWindow (plugin);
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getWidth(), 952);
    EXPECT_EQ (editor->getHeight(), 407);

    const auto small = screenshot (*editor, "editor-952x407");
    ASSERT_TRUE (small.isValid()) << "ImageMagick's import could not grab the screen";
    EXPECT_EQ (small.getWidth(), 952);
    EXPECT_GT (brightnessSpread (small), 8.0) << "the editor window looks blank";

    // Drag the compressor knob upwards with the real mouse.
    auto* comp = parameterNamed (plugin, LutoraParameters::find ("Comp")->name);
    ASSERT_NE (comp, nullptr);
    comp->setValueNotifyingHost (0.0f);
    MessagePump::run (300);

    const auto scale = 383.0f / 256.25f;
    const auto originX = (952.0f - 634.75f * scale) * 0.5f;
    const auto knobCentre = editor->getScreenPosition()
                            + juce::Point<int> (juce::roundToInt (originX + 278.0f * scale), juce::roundToInt (24.0f + 69.0f * scale));

    const auto x = juce::String (knobCentre.x);
    ASSERT_TRUE (mouse ({ "mousemove", "--sync", x, juce::String (knobCentre.y) }));
    MessagePump::run (100);
    ASSERT_TRUE (mouse ({ "mousedown", "1" }));
    MessagePump::run (100);

    for (int step = 1; step <= 8; ++step)
    {
        ASSERT_TRUE (mouse ({ "mousemove", x, juce::String (knobCentre.y - 8 * step) }));
        MessagePump::run (50);
    }

    ASSERT_TRUE (mouse ({ "mouseup", "1" }));
    MessagePump::run (500);
    EXPECT_GT (comp->getValue(), 0.1f) << "the knob did not follow the mouse";

    // The largest size the editor allows.
    editor->setSize (1270, 542);
    MessagePump::run (1500);
    const auto large = screenshot (*editor, "editor-largest");
    ASSERT_TRUE (large.isValid());
    EXPECT_NEAR (large.getWidth(), 1270, 2);    // the fixed aspect may take a pixel off
    EXPECT_EQ (large.getHeight(), 542);
    EXPECT_GT (brightnessSpread (large), 8.0);

    // And the smallest.
    editor->setSize (635, 271);
    MessagePump::run (1500);
    const auto smallest = screenshot (*editor, "editor-smallest");
    ASSERT_TRUE (smallest.isValid());
    EXPECT_NEAR (smallest.getWidth(), 635, 2);
    EXPECT_NEAR (smallest.getHeight(), 271, 1);
    EXPECT_GT (brightnessSpread (smallest), 8.0);

    editor.reset();
    MessagePump::run (200);
}

TEST (EditorWindow, AHostsResizeKeepsTheAspectBetween635x272And1269x542)
{
    LUTORA_REQUIRE_DISPLAY();
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);
    auto editor = openEditorWindow (*loaded.instance);
    ASSERT_NE (editor, nullptr);

    // The size a host asks for, and the size the plug-in's view agrees to: the fixed aspect
    // (2539 / 1085) meets neither corner of the limits exactly.
    struct Case { int width, height, expectedWidth, expectedHeight; };
    const Case cases[] { { 5000, 3000, 1269, 542 }, { 1270, 542, 1269, 542 }, { 100, 50, 635, 272 },
                         { 635, 271, 635, 272 }, { 952, 407, 952, 407 } };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        MessagePump::run (300);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (editor->getHeight(), c.expectedHeight) << c.width << " x " << c.height;
    }

    editor.reset();
    MessagePump::run (200);
}

//==============================================================================
#include "support/TemporaryHome.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/FileChooserComponent.h"
#include "ui/lookandfeel/PluginBarLookAndFeel.h"

namespace
{
    // Where the plug-in's Save As chooser puts its file name box and its Save button: the same
    // chooser class with the same look, laid out here at the editor's size.
    struct ChooserLayout
    {
        juce::Rectangle<int> fileNameBox, saveButton, newFolderButton;
        // The overwrite question's "Overwrite" and the New Folder dialog's "Cancel".
        juce::Rectangle<int> overwriteAnswer, newFolderCancel;
    };

    ChooserLayout chooserLayout (const juce::File& root, int width, int height)
    {
        CA::PluginBarLookAndFeel look;
        CA::FileChooserComponent chooser ({}, {}, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                          root, {}, nullptr, "*.xml");
        chooser.setLookAndFeel (&look);
        chooser.setSize (width, height);

        ChooserLayout layout;
        auto& browser = chooser.getBrowser();

        for (auto* child : browser.getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                layout.fileNameBox = box->getBounds() + browser.getPosition();

        chooser.getBrowser().setFileName ("x");   // enabled buttons fit the same text
        layout.saveButton = chooser.getOkButton().getBounds();
        layout.newFolderButton = chooser.getNewFolderButton().getBounds();

        const auto buttonOf = [&] (int index)
        {
            auto* dialog = dynamic_cast<CA::DialogComponent*> (chooser.getDialog());
            auto* button = dialog->getView()->getButton (index);
            return chooser.getLocalArea (button, button->getLocalBounds());
        };

        chooser.showQuestion (2, "question", "Overwrite", "Cancel", nullptr, nullptr);
        layout.overwriteAnswer = buttonOf (1);
        chooser.askNewFolder();
        layout.newFolderCancel = buttonOf (0);
        chooser.closeDialog();
        chooser.setLookAndFeel (nullptr);
        return layout;
    }

    bool clickAt (juce::Point<int> screen)
    {
        return mouse ({ "mousemove", "--sync", juce::String (screen.x), juce::String (screen.y) })
            && mouse ({ "click", "1" });
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    bool key (const juce::String& name)
    {
        return mouse ({ "key", "--delay", "30", name });
    }

    // Save As with the mouse: the bar's button, then the name typed into the chooser's box.
    void typeIntoSaveAs (juce::Point<int> editorOrigin, int editorWidth, const ChooserLayout& chooser, const juce::String& name)
    {
        EXPECT_TRUE (clickAt (editorOrigin + juce::Point<int> (editorWidth - 24 - 109 + 25, 11)));
        MessagePump::run (1500);
        EXPECT_TRUE (clickAt (editorOrigin + chooser.fileNameBox.getCentre()));
        MessagePump::run (300);
        EXPECT_TRUE (mouse ({ "type", "--delay", "30", name }));
        MessagePump::run (500);
    }

    // Presses the chooser's Save and waits for the file.
    bool saveWithTheMouse (juce::Point<int> editorOrigin, const ChooserLayout& chooser, const juce::File& expected)
    {
        return clickAt (editorOrigin + chooser.saveButton.getCentre())
            && MessagePump::until ([&] { return expected.existsAsFile(); }, 10000);
    }
}

TEST (EditorWindow, SavesAPresetWithTheMouseAndLoadsItBackFromTheBrowser)
{
    LUTORA_REQUIRE_DISPLAY();

    TemporaryHome home;   // the plug-in's preset folders land in here
    const auto userFolder = home.documents().getChildFile ("Corvella Audio/CA Lutora");
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 512);

    auto editor = openEditorWindow (plugin);
    ASSERT_NE (editor, nullptr);

    auto* comp = parameterNamed (plugin, LutoraParameters::find ("Comp")->name);
    ASSERT_NE (comp, nullptr);
    comp->setValueNotifyingHost (0.8f);
    MessagePump::run (300);

    const auto origin = editor->getScreenPosition();
    const auto width = editor->getWidth();
    const auto bar = [&] (int x) { return origin + juce::Point<int> (x, 11); };

    // Save As: the chooser covers the editor; type a name and press Save.
    ASSERT_TRUE (clickAt (bar (width - 24 - 109 + 25)));
    MessagePump::run (1500);   // a slow (sanitized, busy) build needs its time to lay the chooser out
    const auto layout = chooserLayout (userFolder, width, editor->getHeight());
    ASSERT_FALSE (layout.fileNameBox.isEmpty());
    ASSERT_TRUE (clickAt (origin + layout.fileNameBox.getCentre()));
    MessagePump::run (300);
    ASSERT_TRUE (mouse ({ "type", "--delay", "30", "Window Preset" }));
    MessagePump::run (1000);
    screenshot (*editor, "preset-save-as");
    ASSERT_TRUE (clickAt (origin + layout.saveButton.getCentre()));

    const auto saved = userFolder.getChildFile ("Window Preset.xml");
    ASSERT_TRUE (MessagePump::until ([&] { return saved.existsAsFile(); }, 10000)) << "the chooser did not save the preset";
    MessagePump::run (300);

    // Change the knob, then load the preset back from the browser.
    comp->setValueNotifyingHost (0.1f);
    MessagePump::run (300);
    ASSERT_TRUE (clickAt (bar (400)));   // the preset name opens the browser
    MessagePump::run (1500);

    const auto browser = screenshot (*editor, "preset-browser");
    ASSERT_TRUE (browser.isValid());
    EXPECT_GT (brightnessSpread (browser), 8.0);

    // Rows under the two-row header: "Default", "Factory Presets", then the saved preset.
    const auto presetRow = origin + juce::Point<int> (200, 1 + 60 + 2 * 25 + 12);
    ASSERT_TRUE (mouse ({ "mousemove", "--sync", juce::String (presetRow.x), juce::String (presetRow.y) }));
    MessagePump::run (200);
    ASSERT_TRUE (mouse ({ "click", "1" }));
    MessagePump::until ([&] { return std::abs (comp->getValue() - 0.8f) < 0.01f; }, 10000);

    EXPECT_NEAR (comp->getValue(), 0.8f, 0.01f) << "the preset did not bring the knob back";
    MessagePump::run (1500);   // the browser hides and the editor repaints before the picture
    screenshot (*editor, "preset-loaded");

    editor.reset();
    MessagePump::run (200);
}

namespace
{
    // The built plug-in with its editor in a window, over a temporary home whose user preset
    // folder the tests watch.
    struct PresetWindow : ::testing::Test
    {
        TemporaryHome home;
        juce::File userFolder = home.documents().getChildFile ("Corvella Audio/CA Lutora");
        LoadedVst3 loaded;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        bool open()
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                return false;

            loaded = loadBuiltVst3();

            if (loaded.instance == nullptr)
                return false;

            loaded.instance->prepareToPlay (48000.0, 512);
            editor = openEditorWindow (*loaded.instance);
            return editor != nullptr;
        }

        void TearDown() override
        {
            editor.reset();
            MessagePump::run (200);
        }
    };
}

// The overwrite question as a user meets it at the smallest size: "Rock", Return, then Backspace
// while the question is open, then "Overwrite". Only Rock.xml may change.
TEST_F (PresetWindow, AnEditBehindTheOverwriteQuestionChangesNothingAndTheDialogsAreLegible)
{
    LUTORA_REQUIRE_DISPLAY();
    ASSERT_TRUE (open());
    auto& plugin = *loaded.instance;
    editor->setSize (635, 271);
    MessagePump::run (1500);
    ASSERT_NEAR (editor->getWidth(), 635, 2);

    auto* comp = parameterNamed (plugin, LutoraParameters::find ("Comp")->name);
    ASSERT_NE (comp, nullptr);
    const auto origin = editor->getScreenPosition();
    const auto width = editor->getWidth(), height = editor->getHeight();
    const auto chooser = chooserLayout (userFolder, width, height);

    // A first Rock, saved plainly.
    comp->setValueNotifyingHost (0.2f);
    MessagePump::run (300);
    typeIntoSaveAs (origin, width, chooser, "Rock");
    const auto rock = userFolder.getChildFile ("Rock.xml");
    ASSERT_TRUE (saveWithTheMouse (origin, chooser, rock));
    MessagePump::run (500);
    const auto firstRock = bytesOf (rock);

    // The New Folder dialog, as it shows at this size.
    comp->setValueNotifyingHost (0.9f);
    MessagePump::run (300);
    typeIntoSaveAs (origin, width, chooser, "Rock");
    ASSERT_TRUE (clickAt (origin + chooser.newFolderButton.getCentre()));
    MessagePump::run (1500);
    const auto newFolder = screenshot (*editor, "new-folder-635x271");
    ASSERT_TRUE (newFolder.isValid());
    EXPECT_GT (brightnessSpread (newFolder), 8.0);
    ASSERT_TRUE (clickAt (origin + chooser.newFolderCancel.getCentre()));
    MessagePump::run (800);

    // Return asks; the Backspace typed behind the question must not reach the name.
    ASSERT_TRUE (clickAt (origin + chooser.fileNameBox.getCentre()));
    MessagePump::run (300);
    ASSERT_TRUE (key ("End"));
    ASSERT_TRUE (key ("Return"));
    MessagePump::run (1500);
    const auto question = screenshot (*editor, "overwrite-question-635x271");
    ASSERT_TRUE (question.isValid());
    EXPECT_GT (brightnessSpread (question), 8.0);
    EXPECT_EQ (bytesOf (rock), firstRock) << "written before the question was answered";

    ASSERT_TRUE (key ("BackSpace"));
    MessagePump::run (300);
    ASSERT_TRUE (clickAt (origin + chooser.overwriteAnswer.getCentre()));

    ASSERT_TRUE (MessagePump::until ([&] { return bytesOf (rock) != firstRock; }, 10000)) << "Rock.xml was not overwritten";
    MessagePump::run (500);
    EXPECT_FALSE (userFolder.getChildFile ("Roc.xml").exists()) << "the answer wrote a file nobody was asked about";
}

// A/B as a user meets it: Rock in bank A, bank B changed, the editor closed and opened again,
// then Save: Rock.xml must keep bank A's sound.
TEST_F (PresetWindow, BankBsSoundNeverLandsInBankAsPresetAcrossAnEditorReopen)
{
    LUTORA_REQUIRE_DISPLAY();
    ASSERT_TRUE (open());
    auto& plugin = *loaded.instance;

    auto* comp = parameterNamed (plugin, LutoraParameters::find ("Comp")->name);
    ASSERT_NE (comp, nullptr);
    comp->setValueNotifyingHost (0.3f);
    MessagePump::run (300);

    auto origin = editor->getScreenPosition();
    const auto width = editor->getWidth();
    const auto chooser = chooserLayout (userFolder, width, editor->getHeight());

    // Save As "Rock" in bank A.
    typeIntoSaveAs (origin, width, chooser, "Rock");
    const auto rock = userFolder.getChildFile ("Rock.xml");
    ASSERT_TRUE (saveWithTheMouse (origin, chooser, rock));
    MessagePump::run (500);
    const auto bankARock = bytesOf (rock);

    // Bank B, a change there, and the editor closed and opened again.
    ASSERT_TRUE (clickAt (origin + juce::Point<int> (208 + 15, 11)));
    MessagePump::run (500);
    comp->setValueNotifyingHost (0.95f);
    MessagePump::run (300);
    editor.reset();
    MessagePump::run (500);

    editor = openEditorWindow (plugin);
    ASSERT_NE (editor, nullptr);
    origin = editor->getScreenPosition();
    screenshot (*editor, "bank-b-reopened");
    EXPECT_NEAR (comp->getValue(), 0.95f, 0.01f);

    // Save: bank B has no preset of its own, so nothing is written.
    ASSERT_TRUE (clickAt (origin + juce::Point<int> (width - 24 - 158 + 25, 11)));
    MessagePump::run (1500);
    EXPECT_EQ (bytesOf (rock), bankARock) << "bank B's sound was saved into Rock.xml";

    // Back in bank A: Rock's sound.
    ASSERT_TRUE (clickAt (origin + juce::Point<int> (150 + 15, 11)));
    MessagePump::run (800);
    EXPECT_NEAR (comp->getValue(), 0.3f, 0.01f) << "bank A does not hold Rock any more";
}

//==============================================================================
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PresetFile.h"

// A Linux VST3 host that attaches its run loop to the editor makes its own UI thread the
// plug-in's message thread from then on. A program change arriving on that thread afterwards
// must still load the preset mapped to it.
TEST (EditorWindow, ProgramChangeLoadsItsPresetAfterTheEditorWasOpened)
{
    LUTORA_REQUIRE_DISPLAY();

    TemporaryHome home;   // the settings file with the program mapping lands in here

    // Presets and mapping written by the product's own code, as the preset bar and the
    // program-change dialog write them: program 2 before the editor opens, program 3 after.
    const auto mapPreset = [&] (int program, float comp)
    {
        const auto preset = home.documents().getChildFile ("Program " + juce::String (program) + ".xml");
        LutoraAudioProcessor author;
        auto& parameter = *author.valueTreeState.getParameter ("Comp");
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (comp));
        EXPECT_TRUE (CA::PresetFile::write (*author.createStateXml(), preset));
        author.setProgramChangePath (program, preset.getFullPathName());
    };

    mapPreset (2, 55.0f);
    mapPreset (3, 80.0f);

    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 512);

    auto* comp = parameterNamed (plugin, LutoraParameters::find ("Comp")->name);
    ASSERT_NE (comp, nullptr);
    const auto compRange = LutoraParameters::find ("Comp")->range();
    ASSERT_NEAR (comp->getValue(), compRange.convertTo0to1 (30.0f), 0.01f);

    const auto compReads = [&] (float plain)
    {
        return MessagePump::until ([&] { return std::abs (comp->getValue() - compRange.convertTo0to1 (plain)) < 0.01f; }, 5000);
    };

    // Without an editor the plug-in's own thread runs its messages, and the preset loads.
    plugin.setCurrentProgram (2);
    ASSERT_TRUE (compReads (55.0f)) << "program 2 did not load its preset; Comp reads " << comp->getValue();

    auto editor = openEditorWindow (plugin);
    ASSERT_NE (editor, nullptr);

    plugin.setCurrentProgram (3);   // on the host's UI thread, as a host's program menu does
    EXPECT_TRUE (compReads (80.0f))
        << "program 3 did not load its preset once the editor had been opened; Comp reads " << comp->getValue();

    editor.reset();
    MessagePump::run (200);
}
