/*
 * Tests the windows the host editor opens for hosted plug-ins. The fixture builds a SlotHost,
 * loads the maker's test plug-in into one slot through "guessPlugin<n>" extension-state text and
 * waits until it is pending, optionally installs it, then creates the host editor. Tests check
 * window titles, one window per slot, and what the window shows on screen, using an ImageMagick
 * grab and a colour count. They also check how windows are replaced when a slot reloads, and how
 * position and visibility persist in the host state under "pluiginWindowPos<n>" and
 * "pluiginWindowShow<n>". Further tests cover the list window, the menu and the mobile window's
 * layout. TearDown destroys the editor before the host.
 */
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "HostingFixtures.h"
#include "hosting/PluginListWindow.h"
#include "hosting/PluginMobileWindow.h"
#include "hosting/PluginWindow.h"

using namespace HostingTest;

namespace
{
    // The colour the test plug-ins' editor paints itself in.
    const juce::Colour testEditorColour (0xff1e90a0);

    juce::File screenshotFolder()
    {
        // Called before every grab; createDirectory leaves an existing folder as it is.
        auto folder = juce::File (LUTORA_BINARY_DIR).getChildFile ("screenshots");
        folder.createDirectory();
        return folder;
    }

    // Grabs a screen area with ImageMagick, as a user's screenshot would, and keeps the file.
    juce::Image screenshot (juce::Rectangle<int> area, const juce::String& name)
    {
        const auto file = screenshotFolder().getChildFile (name + ".png");
        // Deleting the old file first means a failed grab cannot load a picture left by an earlier
        // run.
        file.deleteFile();

        // ImageMagick geometry WxH+X+Y: a 320 x 200 area at (40, 60) becomes "320x200+40+60".
        // +repage drops the offset from the saved image.
        const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                          + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY());
        juce::ChildProcess import;

        // A failure to start, a run past 20 seconds or a non-zero exit each return an invalid
        // image, which the caller asserts on.
        if (! import.start ({ "import", "-window", "root", "-crop", crop, "+repage", file.getFullPathName() }, 0)
            || ! import.waitForProcessToFinish (20000) || import.getExitCode() != 0)
            return {};

        return juce::ImageFileFormat::loadFrom (file);
    }

    // The share of the picture's pixels within a few steps of the colour.
    double shareOfColour (const juce::Image& image, juce::Colour colour)
    {
        int matching = 0, all = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x, ++all)
            {
                const auto p = image.getPixelAt (x, y);
                // A pixel matches when each of red, green and blue is within 6 of the colour;
                // alpha is ignored.
                matching += std::abs (p.getRed() - colour.getRed()) <= 6 && std::abs (p.getGreen() - colour.getGreen()) <= 6
                            && std::abs (p.getBlue() - colour.getBlue()) <= 6 ? 1 : 0;
            }

        // An empty image gives 0 rather than dividing by zero.
        return all > 0 ? (double) matching / all : 0.0;
    }

    // A host with the maker's test plug-in running in slot 0 and its editor open.
    struct PluginWindows : ::testing::Test
    {
        TemporaryHome home;
        std::unique_ptr<SlotHost> host;
        // Owns the editor; editor is the same object cast, or null if it is not a host editor.
        std::unique_ptr<juce::AudioProcessorEditor> editorOwner;
        CA::PluginHostEditor* editor = nullptr;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
        }

        // With install false the instance stays pending, so a window opened afterwards shows the
        // pending instance.
        void open (int slots, int loadedSlot = 0, bool install = true)
        {
            host = std::make_unique<SlotHost> (slots);
            prepare (*host, 48000.0, 128);
            host->knownPlugins.addType (describe (makerPluginBundle()));
            host->extensionState.setValue ("guessPlugin" + juce::String (loadedSlot), slotTextFor (describe (makerPluginBundle())));
            ASSERT_TRUE (pumpUntil ([&] { return host->isSlotPending (loadedSlot); }));

            if (install)
                host->installPendingInstances();

            installHostXErrorHandler();
            editorOwner.reset (host->createEditorIfNeeded());
            editor = dynamic_cast<CA::PluginHostEditor*> (editorOwner.get());
            ASSERT_NE (editor, nullptr);
        }

        void TearDown() override
        {
            installHostXErrorHandler();
            // The editor goes first and pending messages run while the host still exists; only
            // then is the host destroyed.
            editorOwner.reset();
            pump (50);
            host.reset();
            installHostXErrorHandler();
        }

        juce::var stateProperty (const juce::String& id) const    { return host->stateTree().getProperty (id); }
    };
}

TEST_F (PluginWindows, TitleNamesTheSlotOnlyWhenTheHostHasSeveral)
{
    // Each case gives slots, slot and title. "Slot n" appears only with more than one slot and is
    // one-based: slot 2 of 3 shows "Slot 3".
    const struct { int slots, slot; const char* title; } cases[] = {
        { 1, 0, "Test Host - CA Test Gain" },
        { 2, 0, "Test Host Slot 1 - CA Test Gain" },
        { 3, 2, "Test Host Slot 3 - CA Test Gain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        open (c.slots, c.slot);
        auto* window = editor->getOrCreatePluginWindow (c.slot);
        installHostXErrorHandler();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), c.title);
        // Resets between cases by hand; when the framework calls TearDown again at the end, both
        // pointers are already null.
        TearDown();
    }
}

TEST_F (PluginWindows, AWindowShowsTheHostedEditorOncePerSlotAndNoneForAnEmptySlot)
{
    open (2);
    // An empty slot gets no window, and no show flag is written for it.
    EXPECT_EQ (editor->getOrCreatePluginWindow (1), nullptr);
    EXPECT_EQ (editor->getPluginWindow (1), nullptr);
    EXPECT_FALSE (host->stateTree().hasProperty ("pluiginWindowShow1"));

    auto* window = editor->getOrCreatePluginWindow (0);
    ASSERT_NE (window, nullptr);
    // Asking again returns the same window rather than a second one.
    EXPECT_EQ (editor->getOrCreatePluginWindow (0), window);
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getDesktopScaleFactor(), 1.0f);
    ASSERT_NE (window->getContentComponent(), nullptr);
    EXPECT_EQ (window->getContentComponent(), host->runningInstance (0)->getActiveEditor());
    // The window takes the hosted editor's width of 320.
    EXPECT_EQ (window->getContentComponent()->getWidth(), 320) << "the window fits the hosted editor";
    EXPECT_EQ (stateProperty ("pluiginWindowShow0"), juce::var (true));
    EXPECT_EQ (&window->getLookAndFeel(), &editor->getLookAndFeel());

    editor->showPluginWindow (0);
    EXPECT_EQ (editor->getPluginWindow (0), window);

    // What the user sees: the hosted editor's own colour fills the window's content.
    ASSERT_TRUE (pumpUntil ([&] { return window->isShowing(); }));
    // Gives the window time to paint before the screen is grabbed.
    pump (500);
    const auto shot = screenshot (window->getContentComponent()->getScreenBounds(), "plugin-window");
    ASSERT_TRUE (shot.isValid()) << "ImageMagick's import could not grab the screen";
    // More than 80% of the grabbed pixels must be close to the editor's colour.
    EXPECT_GT (shareOfColour (shot, testEditorColour), 0.8) << "the window does not show the hosted editor";
}

TEST_F (PluginWindows, ASecondLoadIntoASlotWhoseWindowIsOpenLetsTheWindowGoOfTheReplacedEditorFirst)
{
    open (1, 0, false);   // the window shows the pending instance
    auto* window = editor->getOrCreatePluginWindow (0);
    installHostXErrorHandler();
    ASSERT_NE (window, nullptr);
    ASSERT_EQ (window->getContentComponent(), host->getSlotInstance (0)->getActiveEditor());
    pump (200);

    // Loading again with gain state 1.5; the wait ends once the slot's instance reports that gain.
    host->extensionState.setValue ("guessPlugin0", slotTextFor (describe (makerPluginBundle()), gainStateBase64 (1.5f)));
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (gainOf (*host->getSlotInstance (0)) - 1.5f) < 1.0e-4f; }));
    installHostXErrorHandler();
    pump (300);   // the window paints

    auto* shown = editor->getPluginWindow (0);
    ASSERT_NE (shown, nullptr) << "the slot's window stays open";
    ASSERT_NE (shown->getContentComponent(), nullptr);
    // The window is kept, but its content is now the new instance's editor.
    EXPECT_EQ (shown->getContentComponent(), host->getSlotInstance (0)->getActiveEditor()) << "it shows the new instance";
    EXPECT_TRUE (shown->isAlwaysOnTop());

    // The running instance replaced in turn: its window goes first as well.
    host->installPendingInstances();
    host->extensionState.setValue ("guessPlugin0", slotTextFor (describe (makerPluginBundle()), gainStateBase64 (0.5f)));
    ASSERT_TRUE (pumpUntil ([&] { return host->isSlotPending (0); }));
    // Installing over the running instance removes the slot's window rather than leaving it on the
    // old editor.
    host->installPendingInstances();
    EXPECT_EQ (editor->getPluginWindow (0), nullptr);
    pump (100);
}

TEST_F (PluginWindows, PositionAndVisibilityAreKeptInTheHostState)
{
    open (1);
    auto* window = dynamic_cast<CA::PluginWindow*> (editor->getOrCreatePluginWindow (0));
    ASSERT_NE (window, nullptr);
    pump (50);

    // Moving a visible window writes its state string under "pluiginWindowPos0".
    window->setTopLeftPosition (210, 170);
    pump (50);
    const auto stored = stateProperty ("pluiginWindowPos0").toString();
    EXPECT_EQ (stored, window->getWindowStateAsString());
    EXPECT_TRUE (stored.isNotEmpty());

    // A hidden window has no position worth keeping.
    window->setVisible (false);
    // Moves made while the window is hidden are not stored.
    window->setTopLeftPosition (400, 300);
    EXPECT_EQ (stateProperty ("pluiginWindowPos0").toString(), stored);
    window->setVisible (true);
    window->setTopLeftPosition (210, 170);

    // The close button remembers the window as closed; a new one opens where it was.
    window->closeButtonPressed();
    EXPECT_EQ (editor->getPluginWindow (0), nullptr);
    EXPECT_EQ (stateProperty ("pluiginWindowShow0"), juce::var (false));

    auto* reopened = editor->getOrCreatePluginWindow (0);
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getWindowStateAsString(), stored);
    EXPECT_EQ (stateProperty ("pluiginWindowShow0"), juce::var (true));

    // Closing from the host keeps the last position too, and leaves the slot's window empty.
    reopened->setTopLeftPosition (260, 190);
    pump (50);
    const auto moved = reopened->getWindowStateAsString();
    // closeAllPluginWindows stores the latest position before removing the window.
    editor->closeAllPluginWindows();
    EXPECT_EQ (editor->getPluginWindow (0), nullptr);
    EXPECT_EQ (stateProperty ("pluiginWindowPos0").toString(), moved);
}

TEST_F (PluginWindows, TheListWindowOpensAtItsPlaceAgainAfterBeingClosed)
{
    open (1);

    // Each round moves the window to (300, 200) before closing it, yet the next round still
    // expects it at (60, 60) with size 300 x 400.
    for (int round = 0; round < 2; ++round)
    {
        editor->showPluginListWindow();
        auto* window = editor->getPluginListWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Available Plugins");
        EXPECT_EQ (window->getPosition(), juce::Point<int> (60, 60));
        EXPECT_EQ (window->getWidth(), 300);
        EXPECT_EQ (window->getHeight(), 400);
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_TRUE (window->isResizable());
        // The list window has no minimise button.
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);

        window->setTopLeftPosition (300, 200);
        window->closeButtonPressed();
        EXPECT_EQ (editor->getPluginListWindow(), nullptr);
    }
}

TEST_F (PluginWindows, MenuListsTheKnownPlugins)
{
    open (1);
    host->knownPlugins.addType (describe (otherPluginBundle()));

    juce::PopupMenu menu;
    editor->addPluginsToMenu (menu);
    // Two known types give two menu items.
    EXPECT_EQ (menu.getNumItems(), 2);
}

TEST (PluginMobileWindow, LaysOutTitleCloseAndContentAndCloseDropsTheContent)
{
    CA::PluginMobileWindow window;
    window.setTitle ("Slot 1");
    window.setSize (300, 200);
    auto* content = new juce::Component();
    window.setContent (content);

    // The title strip runs across the full width at height 20, and the close button sits in it at
    // x = 10, 100 wide. The content starts at y = 20 with the full 200 height.
    EXPECT_EQ (window.titleLabel.getBounds(), juce::Rectangle<int> (0, 0, 300, 20));
    EXPECT_EQ (window.closeButton.getBounds(), juce::Rectangle<int> (10, 0, 100, 20));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 20, 300, 200));
    EXPECT_EQ (window.titleLabel.getText(), "Slot 1");

    window.setVisible (true);
    window.closeButton.triggerClick();
    // The click is pumped through; closing drops the content and hides the window.
    pump();
    EXPECT_EQ (window.getContent(), nullptr);
    EXPECT_FALSE (window.isVisible());
}
