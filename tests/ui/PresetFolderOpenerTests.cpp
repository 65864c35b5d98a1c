// "Open Presets Folder" in the preset browser shows the user preset folder through the
// desktop's opener.
#include "PresetFixture.h"

#include "platform/DesktopOpener.h"
#include "ui/presets/ListPresetsView.h"

using namespace PresetTest;

namespace
{
    // Records each file it is asked to open instead of handing it to the desktop, and reports
    // success, so the test can check what the button would have shown.
    struct RecordingOpener : CA::DesktopOpener
    {
        juce::Array<juce::File> opened;
        bool open (const juce::File& file) override { opened.add (file); return true; }
    };

    struct PresetFolderOpener : PresetFixture {};
}

TEST_F (PresetFolderOpener, OpenPresetsFolderOpensTheUserFolderThroughTheDesktopOpener)
{
    RecordingOpener opener;
    // The recorder stays installed until the end of the test, so the browser's button opens
    // through it.
    const CA::DesktopOpener::ScopedReplacement replacement (opener);
    openEditor();

    bar().openPresetBrowser();
    auto* browser = dynamic_cast<CA::ListPresetsView*> (editor->getDialog());
    ASSERT_NE (browser, nullptr);

    click (browser->getHeader().openFolderButton);
    ASSERT_EQ (opener.opened.size(), 1);
    EXPECT_EQ (opener.opened[0], userFolder());
}
