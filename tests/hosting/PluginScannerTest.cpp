/*
 * Tests the plug-in list panel's scanning and editing. The fixture builds a temporary home with a
 * settings file and a folder holding two real bundles and a fake VST3 whose binary is plain text;
 * makePanel then builds the panel over the fixture's list with a chosen thread count. Each scan
 * test calls scanFor, drives the modal chooser, warning or progress box, and pumps the message
 * loop until getCurrentScanner returns null. It then checks the list, the path remembered in the
 * settings and the failure note. Later tests run scans alongside slot loading, host teardown and
 * drops onto a second panel, to check that module loading is never entered by two threads at once.
 */
#include "HostingFixtures.h"
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "hosting/PluginListManager.h"

using namespace HostingTest;

namespace
{
    // The panel over its own list and settings, with a folder of plug-in bundles: the maker's,
    // another company's and one that only looks like a plug-in.
    struct Scanning : ::testing::Test
    {
        // Every file the fixture makes lives under home.root(), including the settings file and
        // the plug-in folder.
        TemporaryHome home;
        juce::AudioPluginFormatManager formats;
        juce::KnownPluginList list;
        juce::File settingsFile = home.root().getChildFile ("scan.settings");
        // Created in SetUp and handed to the panel as a raw pointer, so it must outlive the panel.
        std::unique_ptr<juce::PropertiesFile> settings;
        juce::File folder = home.root().getChildFile ("plugins");
        // Left empty until makePanel, so each test picks its thread count; reset in TearDown.
        std::unique_ptr<CA::PluginListManager> panel;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
            installHostXErrorHandler();
            // vst3() relies on the first format added here sitting at index 0; tests that add
            // their own formats append after it.
            formats.addDefaultFormats();
            juce::PropertiesFile::Options options;
            settings = std::make_unique<juce::PropertiesFile> (settingsFile, options);

            folder.createDirectory();
            makerPluginBundle().copyDirectoryTo (folder.getChildFile (makerPluginBundle().getFileName()));
            otherPluginBundle().copyDirectoryTo (folder.getChildFile (otherPluginBundle().getFileName()));
            // A file where a Linux VST3 bundle keeps its binary, holding text instead of a
            // library, so the scan meets a plug-in file that fails and has something to report.
            auto broken = folder.getChildFile ("Broken.vst3/Contents/x86_64-linux/Broken.so");
            broken.getParentDirectory().createDirectory();
            broken.replaceWithText ("not a shared library");
        }

        void TearDown() override
        {
            // Modal boxes are closed while the panel still exists, and only then is the panel
            // destroyed.
            closeModalBoxes();
            panel.reset();
        }

        void makePanel (int threads)
        {
            panel = std::make_unique<CA::PluginListManager> (formats, list, home.root().getChildFile ("pedal"), settings.get(), threads);
        }

        juce::AudioPluginFormat& vst3()     { return *formats.getFormat (0); }

        static juce::Component* topModal()  { return juce::Component::getCurrentlyModalComponent(); }

        static void closeModalBoxes()
        {
            // Loops rather than closing once: closing one box can open another, such as the report
            // that follows the progress window, and pump(20) gives it time to appear.
            while (auto* box = topModal())
            {
                box->exitModalState (0);
                pump (20);
            }
        }

        bool waitForScanEnd()
        {
            // The scanner pointer goes back to null once a scan ends, whether it finished, was
            // cancelled or never started; callers assert on the result so a scan that never ends
            // fails instead of hanging.
            return pumpUntil ([&] { return panel->getCurrentScanner() == nullptr; });
        }

        juce::StringArray knownNames() const
        {
            juce::StringArray names;
            for (const auto& type : list.getTypes())
                names.add (type.name);
            // Sorted so comparisons do not depend on the order in which scan threads finished.
            names.sort (true);
            return names;
        }
    };

    // The parameter is the thread count passed to makePanel.
    struct ScanningWithThreads : Scanning, ::testing::WithParamInterface<int> {};
}

TEST_P (ScanningWithThreads, ScanFindsThePluginsOfTheChosenFolderAndNamesTheOneThatFailed)
{
    makePanel (GetParam());
    panel->scanFor (vst3());

    auto* scanner = panel->getCurrentScanner();
    ASSERT_NE (scanner, nullptr);
    // The chooser is modal before any scanning starts, because VST3 has default search folders.
    ASSERT_EQ (topModal(), &scanner->getFolderChooser()) << "the format has default folders: the user chooses first";
    EXPECT_EQ (scanner->getFolderChooser().getName(), "Select folders");

    scanner->getFolderList().setPath (juce::FileSearchPath (folder.getFullPathName()));
    // Exit code 1 confirms the chooser, which starts the scan over the path set just above.
    scanner->getFolderChooser().exitModalState (1);
    ASSERT_TRUE (waitForScanEnd());

    EXPECT_EQ (knownNames(), juce::StringArray ("CA Test Gain", "Other Test Gain"));
    // The chosen path is stored under a key that carries the format name, so each format remembers
    // its own folder.
    EXPECT_EQ (settings->getValue ("lastPluginScanPath_VST3"), folder.getFullPathName());

    // Broken.vst3 failed to load, so a note is left modal when the scan ends.
    auto* report = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (report, nullptr) << "a scan with a failed file ends with a note";
    EXPECT_EQ (report->getName(), "Scan complete");

    // A second scan of the same folder starts at the remembered folder and finds nothing new.
    closeModalBoxes();
    panel->scanFor (vst3());
    // The new chooser starts from the stored path, not from the format's defaults.
    EXPECT_EQ (panel->getCurrentScanner()->getFolderList().getPath().toString(), folder.getFullPathName());
}

// Runs the scan test once with 0 threads and once with 2.
INSTANTIATE_TEST_SUITE_P (Threads, ScanningWithThreads, ::testing::Values (0, 2));

TEST_F (Scanning, TheNoteNamesFailedFilesByFileNameOnly)
{
    // An empty failure list gives an empty note. Otherwise the header is followed by file names
    // only, joined by ", ": both the backslash path and the slash path lose their folders.
    EXPECT_EQ (CA::PluginListManager::scanReportText ({}), "");
    EXPECT_EQ (CA::PluginListManager::scanReportText ({ "C:\\Plugins\\Bad.dll", "/usr/lib/vst3/Broken.vst3" }),
               "Note that the following files appeared to be plugin files, but failed to load correctly:\n\nBad.dll, Broken.vst3");
}

TEST_F (Scanning, AFolderThatHoldsTheHomeFolderAsksFirstAndNoEndsTheScanQuietly)
{
    const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The home folder, its parent and the root all hold the home folder and count as risky; the
    // test's plug-in folder does not.
    EXPECT_TRUE (CA::PluginListManager::Scanner::isRiskyFolder (homeFolder));
    EXPECT_TRUE (CA::PluginListManager::Scanner::isRiskyFolder (homeFolder.getParentDirectory()));
    EXPECT_TRUE (CA::PluginListManager::Scanner::isRiskyFolder (juce::File ("/")));
    EXPECT_FALSE (CA::PluginListManager::Scanner::isRiskyFolder (folder));
    EXPECT_TRUE (CA::PluginListManager::Scanner::riskyFolderWarning (homeFolder)
                     .endsWith ("Are you sure you want to scan the folder \"" + homeFolder.getFullPathName() + "\"?"));

    makePanel (0);
    panel->scanFor (vst3());
    auto* scanner = panel->getCurrentScanner();
    ASSERT_NE (scanner, nullptr);
    scanner->getFolderList().setPath (juce::FileSearchPath (homeFolder.getFullPathName()));
    scanner->getFolderChooser().exitModalState (1);
    // Gives the warning time to open after the chooser closes.
    pump (50);

    auto* warning = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Plugin Scanning");
    // The warning comes before any scanning, so nothing has started yet.
    EXPECT_FALSE (scanner->isScanning());

    // Exit code 0 answers no, which ends the scan without scanning: no note, no types found, and
    // no path stored.
    warning->exitModalState (0);
    ASSERT_TRUE (waitForScanEnd());
    EXPECT_EQ (topModal(), nullptr) << "no note after a scan that never ran";
    EXPECT_EQ (list.getNumTypes(), 0);
    EXPECT_FALSE (settings->containsKey ("lastPluginScanPath_VST3"));
}

TEST_F (Scanning, AFormatWithoutDefaultFoldersScansAtOnceAndPathsStayWithTheirFormat)
{
    // A VST3 path is stored up front, to show that it does not leak into another format's chooser.
    settings->setValue ("lastPluginScanPath_VST3", folder.getFullPathName());
    auto* bare = new RecordingFormat ("Bare");
    auto* withDefaults = new RecordingFormat ("Listed", juce::FileSearchPath (home.root().getFullPathName()));
    // The format manager takes ownership of formats added to it, so the raw new pointers are never
    // deleted here.
    formats.addFormat (bare);
    formats.addFormat (withDefaults);
    makePanel (0);

    // Bare has no default search path, so the scan skips the chooser and shows the progress window
    // at once.
    panel->scanFor (*bare);
    ASSERT_NE (panel->getCurrentScanner(), nullptr);
    EXPECT_TRUE (panel->getCurrentScanner()->isScanning()) << "no chooser";
    EXPECT_EQ (topModal(), &panel->getCurrentScanner()->getProgressWindow());
    ASSERT_TRUE (waitForScanEnd());
    EXPECT_EQ (topModal(), nullptr) << "every file loaded: no note";

    panel->scanFor (*withDefaults);
    // Listed's chooser opens at Listed's own default path, even though a VST3 path is stored.
    EXPECT_EQ (panel->getCurrentScanner()->getFolderList().getPath().toString(), home.root().getFullPathName())
        << "the path stored for VST3 is not used for another format";
}

TEST_F (Scanning, CancellingTheProgressEndsTheScanQuietly)
{
    auto* format = new RecordingFormat ("Bare");
    formats.addFormat (format);
    makePanel (0);

    // Passing files directly skips the chooser; exit code 0 on the progress window cancels the
    // scan, which then ends with no note.
    panel->scanFor (*format, { "/nowhere/a.plug", "/nowhere/b.plug" });
    auto* scanner = panel->getCurrentScanner();
    ASSERT_NE (scanner, nullptr);
    scanner->getProgressWindow().exitModalState (0);
    ASSERT_TRUE (waitForScanEnd());
    EXPECT_EQ (topModal(), nullptr);
}

TEST_F (Scanning, PanelLaysOutItsButtonsAndEditsTheList)
{
    makePanel (0);
    panel->setSize (700, 400);

    const std::initializer_list<juce::Button*> buttons { &panel->optionsButton, &panel->clearButton, &panel->removeButton,
                                                         &panel->removeMissingButton, &panel->showFolderButton };
    int i = 0;
    for (auto* b : buttons)
    {
        // Buttons sit in one row at panel->top, each buttonWidth wide with gap before it. For i =
        // 2 the x is 2 * buttonWidth + 3 * gap.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (i * panel->buttonWidth + (i + 1) * panel->gap, panel->top,
                                                         panel->buttonWidth, panel->buttonHeight));
        ++i;
    }
    // The table starts 10 below the buttons and is inset 2 on every side. At 700 x 400 that gives
    // width 696 and height 400 - 2 - (T + 2) = 396 - T.
    const auto T = panel->top + panel->buttonHeight + 10;
    EXPECT_EQ (panel->getTable().getBounds(), juce::Rectangle<int> (2, T + 2, 696, 396 - T));

    // Dropped files are scanned and added; missing ones go; rows past the plug-ins are failures.
    panel->filesDropped ({ makerPluginBundle().getFullPathName(), otherPluginBundle().getFullPathName() }, 0, 0);
    EXPECT_EQ (list.getNumTypes(), 2);
    // A blacklisted file shows as a row after the plug-in rows, so with two types it is row 2.
    list.addToBlacklist ("/gone/Bad.vst3");
    pump();

    // A failed-file row has no folder to show, while a plug-in row does.
    panel->getTable().selectRow (2);
    EXPECT_FALSE (panel->canShowSelectedFolder());
    panel->getTable().selectRow (0);
    EXPECT_TRUE (panel->canShowSelectedFolder());

    juce::SparseSet<int> rows;
    // Range {1, 3} selects rows 1 and 2, the second plug-in and the failed file. Removing them
    // leaves one type and empties the blacklist.
    rows.addRange ({ 1, 3 });
    panel->getTable().setSelectedRows (rows);
    panel->removeSelected();
    EXPECT_EQ (list.getNumTypes(), 1);
    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty());

    // The remaining type is copied with a path that does not exist and added back next to the real
    // maker bundle, so removeMissing drops only the copy.
    auto gone = list.getTypes()[0];
    list.clear();
    gone.fileOrIdentifier = "/gone/Gone.vst3";
    list.addType (gone);
    list.addType (describe (makerPluginBundle()));
    panel->removeMissing();
    EXPECT_EQ (knownNames(), juce::StringArray ("CA Test Gain"));

    panel->clearList();
    EXPECT_EQ (list.getNumTypes(), 0);
}

namespace
{
    // A format that takes a while to look into each file and records how many threads were
    // inside at once: a plug-in binary's module loading, as the scan threads meet it.
    class SlowLookingFormat : public RecordingFormat
    {
    public:
        SlowLookingFormat() : RecordingFormat ("Slow") {}

        void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& file) override
        {
            // Counts this thread in, then raises mostInside to the new count. On failure
            // compare_exchange_weak reloads seen, and the loop stops once mostInside is already at
            // least now. With two threads inside, now is 2 and mostInside becomes 2.
            const auto now = ++inside;
            for (auto seen = mostInside.load(); now > seen && ! mostInside.compare_exchange_weak (seen, now);) {}
            // The sleep holds each thread inside long enough that any overlap would be recorded.
            juce::Thread::sleep (5);
            RecordingFormat::findAllTypesForFile (results, file);
            --inside;
        }

        // Atomics because scan threads update them concurrently.
        std::atomic<int> inside { 0 }, mostInside { 0 };
    };
}

TEST_F (Scanning, ScanThreadsLookIntoPluginFilesOneAtATimeAndFindThemAll)
{
    auto* format = new SlowLookingFormat();
    formats.addFormat (format);
    makePanel (2);

    juce::StringArray files;
    for (int i = 0; i < 16; ++i)
        files.add ("/nowhere/Plugin" + juce::String (i) + ".plug");

    panel->scanFor (*format, files);
    ASSERT_NE (panel->getCurrentScanner(), nullptr);
    // hasPool shows that the two threads are in use, so the check below tests real concurrency.
    EXPECT_TRUE (panel->getCurrentScanner()->hasPool());
    ASSERT_TRUE (waitForScanEnd());

    // A peak of 1 means file lookups never overlapped, even with two scan threads.
    EXPECT_EQ (format->mostInside.load(), 1) << "two scan threads loaded modules at once";
    EXPECT_EQ (list.getNumTypes(), 16);
}

TEST_F (Scanning, AFailedFileShowsItsNameAndTheFailureWhereTheyFitAndItsPathBeside)
{
    makePanel (0);
    panel->setSize (900, 400);
    const juce::String path = "/home/someone/.vst3/a rather deep/folder of many plug-ins/from years ago/Broken Delay.vst3";
    list.addToBlacklist (path);
    pump();

    constexpr int nameColumn = 1, descriptionColumn = 5;
    const auto name = panel->getCellText (0, nameColumn);
    const auto description = panel->getCellText (0, descriptionColumn);
    // The name column shows the file name only; the description pairs the failure text with the
    // full path.
    EXPECT_EQ (name, "Broken Delay.vst3");
    EXPECT_EQ (description, "Failed to load: " + path);

    // Drawn at the row's font, the name fits its column whole, and the failure leads the
    // description, ahead of any cut.
    const auto& header = panel->getTable().getHeader();
    // Uses the same font size as the row drawing, 0.7 of the row height, with 6 pixels of padding.
    // The failure prefix must fit in half the description column, so it shows before any cut.
    const juce::Font font ((float) panel->getTable().getRowHeight() * 0.7f);
    EXPECT_LE (font.getStringWidthFloat (name), (float) (header.getColumnWidth (nameColumn) - 6));
    EXPECT_LE (font.getStringWidthFloat ("Failed to load: "), (float) (header.getColumnWidth (descriptionColumn) - 6) / 2.0f);
}

namespace
{
    // A bundle reached through a link of its own under the home folder: a path the process has
    // not opened yet, as a plug-in in a fresh folder is.
    inline juce::String freshPathTo (const juce::File& home, const juce::String& folder, int index, const juce::File& bundle)
    {
        // Each index gets its own folder, so every call returns a path not seen before;
        // createSymbolicLink replaces an existing link.
        auto link = home.getChildFile (folder + "/" + juce::String (index) + "/" + bundle.getFileName());
        link.getParentDirectory().createDirectory();
        bundle.createSymbolicLink (link, true);
        return link.getFullPathName();
    }
}

TEST_F (Scanning, SlotsLoadWhileAScanThreadLooksIntoOtherPluginFiles)
{
    // Both threads add modules to the framework's module cache: every file and plug-in is new.
    constexpr int rounds = 6;
    const auto maker = describe (makerPluginBundle());
    ASSERT_NE (maker.uniqueId, 0);

    juce::StringArray scanned;
    juce::Array<juce::PluginDescription> loadable;

    for (int i = 0; i < rounds; ++i)
    {
        // The scan looks at links to the other bundle while slots load links to the maker bundle,
        // so the two threads touch different new files.
        scanned.add (freshPathTo (home.root(), "scanned", i, otherPluginBundle()));
        auto description = maker;
        description.fileOrIdentifier = freshPathTo (home.root(), "loaded", i, makerPluginBundle());
        loadable.add (description);
    }

    SlotHost host (1);
    prepare (host, 48000.0, 64);
    for (const auto& description : loadable)
        host.knownPlugins.addType (description);

    makePanel (1);
    panel->scanFor (vst3(), scanned);
    ASSERT_NE (panel->getCurrentScanner(), nullptr);
    ASSERT_TRUE (panel->getCurrentScanner()->hasPool());

    for (const auto& description : loadable)
    {
        SCOPED_TRACE (description.fileOrIdentifier);
        // Each round points slot 0 at a new path and waits until that exact description is
        // pending, or the slot has failed.
        host.extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (description));
        ASSERT_TRUE (pumpUntil ([&] { return host.hasSlotFailed (0)
                                             || (host.isSlotPending (0)
                                                 && host.getSlotDescription (0).fileOrIdentifier == description.fileOrIdentifier); }));
        ASSERT_FALSE (host.hasSlotFailed (0));
        // The manufacturer name shows that the loaded instance really came from the maker bundle.
        EXPECT_EQ (host.getSlotInstance (0)->getPluginDescription().manufacturerName, "Corvella Audio");
    }

    ASSERT_TRUE (waitForScanEnd());
    EXPECT_EQ (list.getNumTypes(), rounds) << "the scan found every file it looked into";
}

namespace
{
    // The framework's VST3 format, taking a while over each file as a large plug-in does.
    class SlowVst3Format : public juce::VST3PluginFormat
    {
    public:
        // Runs the real lookup, then sleeps 20 ms so each file keeps the scan busy while hosts
        // come and go.
        void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& file) override
        {
            juce::VST3PluginFormat::findAllTypesForFile (results, file);
            juce::Thread::sleep (20);
        }
    };
}

TEST_F (Scanning, HostsLetTheirPluginsGoWhileAScanThreadLooksIntoTheSamePlugin)
{
    // Letting an instance go ends its use of its module, which the scan is opening meanwhile:
    // hosts come, load the plug-in and go, as projects are opened and closed during a scan that
    // takes a while over each file.
    constexpr int hostCount = 8, scannedCount = 32;
    const auto maker = describe (makerPluginBundle());

    juce::StringArray scanned;
    for (int i = 0; i < scannedCount; ++i)
        scanned.add (freshPathTo (home.root(), "scanned", i, makerPluginBundle()));

    auto* slow = new SlowVst3Format();
    formats.addFormat (slow);
    makePanel (1);
    panel->scanFor (*slow, scanned);
    ASSERT_NE (panel->getCurrentScanner(), nullptr);

    for (int i = 0; i < hostCount; ++i)
    {
        // The host lives only for one loop pass, so each pass loads the plug-in and then destroys
        // the host while the scan is still running over links to the same bundle.
        SlotHost host (1);
        prepare (host, 48000.0, 64);
        host.knownPlugins.addType (maker);
        host.extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (maker));
        ASSERT_TRUE (pumpUntil ([&] { return host.isSlotPending (0) || host.hasSlotFailed (0); }));
        ASSERT_NE (host.getSlotInstance (0), nullptr);
    }

    ASSERT_TRUE (waitForScanEnd());
    EXPECT_EQ (list.getNumTypes(), scannedCount);
}

TEST_F (Scanning, FilesDroppedOnAnotherPanelWhileAScanThreadLooksIntoOtherPluginFiles)
{
    // A second copy of the panel over its own list, as another instance of the plug-in in the
    // same process has; every dropped and scanned file is new to the module cache.
    constexpr int rounds = 6;
    juce::StringArray scanned, dropped;

    for (int i = 0; i < rounds; ++i)
    {
        scanned.add (freshPathTo (home.root(), "scanned", i, otherPluginBundle()));
        dropped.add (freshPathTo (home.root(), "dropped", i, makerPluginBundle()));
    }

    juce::KnownPluginList otherList;
    // Built with no settings and without the thread argument, as a second panel over its own list.
    CA::PluginListManager otherPanel (formats, otherList, home.root().getChildFile ("other pedal"), nullptr);

    makePanel (1);
    panel->scanFor (vst3(), scanned);
    ASSERT_NE (panel->getCurrentScanner(), nullptr);
    ASSERT_TRUE (panel->getCurrentScanner()->hasPool());

    for (const auto& file : dropped)
    {
        // Drops one file at a time, pumping between drops, while the first panel's scan thread is
        // busy.
        otherPanel.filesDropped ({ file }, 0, 0);
        pump (10);
    }

    // Files dropped while the scan thread held the module lock are looked into once it is free.
    ASSERT_TRUE (waitForScanEnd());
    // Polled after the scan ends, because drops that waited for the module lock can still be in
    // progress.
    EXPECT_TRUE (pumpUntil ([&] { return otherList.getNumTypes() == rounds; })) << otherList.getNumTypes() << " of " << rounds;
    EXPECT_EQ (list.getNumTypes(), rounds);
}

namespace
{
    // The parameter is the scan thread count: 2 or 4.
    struct ScanningFailuresOnThreads : Scanning, ::testing::WithParamInterface<int> {};
}

TEST_P (ScanningFailuresOnThreads, TheNoteNamesEveryFileThatFailedWhicheverThreadLookedIntoIt)
{
    // Nothing the format looks into holds a plug-in: the scan's threads fail file after file.
    auto* format = new RecordingFormat ("Bare");
    formats.addFormat (format);
    makePanel (GetParam());

    juce::StringArray files, names;
    for (int i = 0; i < 48; ++i)
    {
        // Each failed file has a distinct name, so a lost or doubled entry shows up in the
        // comparison.
        names.add ("Broken" + juce::String (i) + ".dll");
        files.add ("/nowhere/" + names[i]);
    }

    panel->scanFor (*format, files);
    ASSERT_TRUE (panel->getCurrentScanner()->hasPool());
    ASSERT_TRUE (waitForScanEnd());

    auto* report = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (report, nullptr);
    // Takes the note text after the header's ":\n\n", splits it on commas and trims the pieces.
    // Both lists are sorted before comparing, because threads finish in any order.
    auto shown = juce::StringArray::fromTokens (report->getDescription().fromFirstOccurrenceOf (":\n\n", false, false), ",", {});
    shown.trim();
    shown.sort (true);
    names.sort (true);
    EXPECT_EQ (shown.joinIntoString (", "), names.joinIntoString (", "));
}

INSTANTIATE_TEST_SUITE_P (Threads, ScanningFailuresOnThreads, ::testing::Values (2, 4));
