// The preset browser over a real preset tree: where it opens, what it ticks, its search over
// the whole tree, its header buttons, and choosing a preset.
#include "PresetFixture.h"

#include "ui/presets/ListPresetsView.h"

#include <clocale>
#include <string>

using namespace PresetTest;

namespace
{
    struct PresetBrowser : PresetFixture
    {
        void SetUp() override
        {
            writePreset (factoryFolder().getChildFile ("Jumbo.xml"), 21.0f);
            writePreset (factoryFolder().getChildFile ("Sub/rock one.xml"), 22.0f);
            writePreset (userFolder().getChildFile ("Hard ROCK.xml"), 23.0f);
            writePreset (userFolder().getChildFile ("Rock Folder/inside.xml"), 24.0f);
            writePreset (userFolder().getChildFile ("clean.xml"), 25.0f);
        }

        CA::ListPresetsView& open()
        {
            bar().openPresetBrowser();
            auto* browser = dynamic_cast<CA::ListPresetsView*> (editor->getDialog());
            EXPECT_NE (browser, nullptr);
            return *browser;
        }

        static juce::StringArray rowNames (CA::ListPresetsView& browser)
        {
            juce::StringArray names;
            for (int row = 0; row < browser.getNumRows(); ++row)
            {
                auto* item = browser.searchResults.isEmpty() ? browser.currentFolder->children[row] : browser.searchResults[row];
                names.add (browser.searchResults.isEmpty() ? item->name : CA::ListPresetsView::getPathText (item, true));
            }
            return names;
        }

        static CA::ListTreeViewItem* ticked (CA::ListPresetsView& browser)
        {
            for (auto* item : browser.currentFolder->children)
                if (item->selected)
                    return item;
            return nullptr;
        }

        static juce::String title (CA::ListPresetsView& browser)    { return browser.getHeader().titleLabel.getText(); }

        void type (CA::ListPresetsView& browser, const juce::String& text)
        {
            browser.getHeader().searchBox.setText (text, true);
            pumpMessages();   // the text editor reports changes asynchronously
        }

        static void press (CA::ListPresetsView& browser, int row)
        {
            browser.listBoxItemClicked (row, EditorTest::mouseEventOn (browser, {}));
        }

        static int rowOf (CA::ListPresetsView& browser, const juce::String& name)
        {
            return rowNames (browser).indexOf (name);
        }

        // What typing `text` finds, as sorted result paths joined by " | ", typed while the
        // process runs in the C locale, as a host may, where the C library folds ASCII letters only.
        std::string found (CA::ListPresetsView& browser, const char* text)
        {
            const std::string previous = std::setlocale (LC_ALL, nullptr);
            std::setlocale (LC_ALL, "C");
            type (browser, juce::CharPointer_UTF8 (text));
            std::setlocale (LC_ALL, previous.c_str());

            juce::StringArray paths;
            for (auto* item : browser.searchResults)
                paths.add (CA::ListPresetsView::getPathText (item, true));
            paths.sort (false);

            return paths.joinIntoString (" | ").toStdString();
        }
    };
}

TEST_F (PresetBrowser, OpensAtHomeWithNothingTickedForTheDefaultPreset)
{
    openEditor();
    auto& browser = open();

    EXPECT_EQ (browser.currentFolder, &browser.root);
    EXPECT_EQ (title (browser), "Home");
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "Default", "Factory Presets", "Rock Folder", "Hard ROCK", "clean" }));
    EXPECT_EQ (ticked (browser), nullptr);
    EXPECT_EQ (browser.getHeader().searchBox.getTextToShowWhenEmpty(), "search presets");
}

TEST_F (PresetBrowser, OpensInTheFolderOfTheCurrentPresetWithItTicked)
{
    openEditor();

    struct Case { const char* preset; const char* title; };
    const Case cases[] { { "Sub/rock one.xml", "Home/Factory Presets/Sub" },
                         { "Jumbo.xml", "Home/Factory Presets" },
                         { "clean.xml", "Home" },
                         { "Rock Folder/inside.xml", "Home/Rock Folder" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        auto file = factoryFolder().getChildFile (c.preset);
        if (! file.existsAsFile())
            file = userFolder().getChildFile (c.preset);

        bar().loadPresetByIndex (bar().indexOfPath (file.getFullPathName()));
        auto& browser = open();

        EXPECT_EQ (title (browser), c.title);
        auto* item = ticked (browser);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->name, file.getFileNameWithoutExtension());
    }
}

TEST_F (PresetBrowser, SearchFindsPresetsAndFoldersAnywhereIgnoringCase)
{
    openEditor();
    auto& browser = open();
    press (browser, rowOf (browser, "Factory Presets"));
    ASSERT_EQ (title (browser), "Home/Factory Presets");

    // Found from inside the factory folder too: the whole tree is searched, in tree order,
    // and the rows show paths without "Home".
    type (browser, "ROCK");
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "Factory Presets/Sub/rock one", "Rock Folder", "Hard ROCK" }));

    type (browser, "default");
    EXPECT_EQ (rowNames (browser), juce::StringArray ("Default"));

    // Nothing found: the current folder's rows come back.
    type (browser, "zzz");
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "Sub", "Jumbo" }));

    // Deleting the text, or "Clear", does the same.
    type (browser, "o");
    EXPECT_GT (browser.searchResults.size(), 0);
    type (browser, {});
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "Sub", "Jumbo" }));

    type (browser, "o");
    browser.getHeader().clearButton.triggerClick();
    pumpMessages();
    EXPECT_TRUE (browser.searchResults.isEmpty());
    EXPECT_EQ (browser.getHeader().searchBox.getText(), "");
}

TEST_F (PresetBrowser, AFolderInTheResultsIsEnteredAndAPresetIsLoaded)
{
    openEditor();
    auto& browser = open();

    type (browser, "rock");
    press (browser, rowOf (browser, "Rock Folder"));
    pumpMessages();
    EXPECT_EQ (title (browser), "Home/Rock Folder");
    EXPECT_EQ (browser.getHeader().searchBox.getText(), "");
    EXPECT_EQ (rowNames (browser), juce::StringArray ("inside"));

    type (browser, "ROCK ONE");
    press (browser, 0);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (label(), "> rock one");
    EXPECT_NEAR (plain ("Grit"), 22.0f, 1e-4f);
    EXPECT_EQ (currentPreset(), factoryFolder().getChildFile ("Sub/rock one.xml").getFullPathName());
}

TEST_F (PresetBrowser, ChoosingAPresetInAFolderLoadsItAndHidesTheBrowser)
{
    openEditor();
    auto& browser = open();
    press (browser, rowOf (browser, "clean"));

    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (editor->getDialog(), &browser);   // hidden, still the editor's overlay
    EXPECT_EQ (label(), "> clean");
    EXPECT_NEAR (plain ("Grit"), 25.0f, 1e-4f);

    // "Default" loads the defaults.
    auto& again = open();
    press (again, rowOf (again, "Default"));
    EXPECT_NEAR (plain ("Grit"), 10.0f, 1e-4f);
    EXPECT_EQ (label(), "> Default");
}

TEST_F (PresetBrowser, BackHomeAndCloseMoveAroundTheTree)
{
    openEditor();
    auto& browser = open();
    auto& header = browser.getHeader();

    press (browser, rowOf (browser, "Factory Presets"));
    press (browser, rowOf (browser, "Sub"));
    EXPECT_EQ (title (browser), "Home/Factory Presets/Sub");

    header.backButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (title (browser), "Home/Factory Presets");

    header.homeButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (browser.currentFolder, &browser.root);
    EXPECT_EQ (title (browser), "Home");

    header.backButton.triggerClick();   // the root keeps the root
    pumpMessages();
    EXPECT_EQ (browser.currentFolder, &browser.root);

    header.closeButton.triggerClick();
    pumpMessages();
    EXPECT_FALSE (browser.isVisible());
}

TEST_F (PresetBrowser, PathTextsWithAndWithoutTheRoot)
{
    openEditor();
    auto& browser = open();
    auto* factory = browser.root.children[1];
    auto* sub = factory->children[0];
    auto* rock = sub->children[0];

    EXPECT_EQ (CA::ListPresetsView::getPathText (factory, false), "Home/Factory Presets");
    EXPECT_EQ (CA::ListPresetsView::getPathText (rock, true), "Factory Presets/Sub/rock one");
    EXPECT_EQ (CA::ListPresetsView::getPathText (&browser.root, false), "Home");
    EXPECT_EQ (CA::ListPresetsView::getPathText (&browser.root, true), "");
    EXPECT_EQ (CA::ListPresetsView::getPathText (browser.root.children[0], true), "Default");
}

TEST_F (PresetBrowser, HeaderHasTwoRowsWithTheButtonsAtTheRight)
{
    openEditor();
    auto& header = open().getHeader();
    header.setSize (600, 60);

    EXPECT_EQ (header.closeButton.getBounds(), juce::Rectangle<int> (500, 0, 100, 30));
    EXPECT_EQ (header.homeButton.getBounds(), juce::Rectangle<int> (400, 0, 100, 30));
    EXPECT_EQ (header.backButton.getBounds(), juce::Rectangle<int> (0, 0, 100, 30));
    EXPECT_EQ (header.titleLabel.getBounds(), juce::Rectangle<int> (100, 0, 300, 30));
    EXPECT_EQ (header.openFolderButton.getBounds(), juce::Rectangle<int> (400, 30, 200, 30));
    EXPECT_EQ (header.clearButton.getBounds(), juce::Rectangle<int> (300, 30, 100, 30));
    EXPECT_EQ (header.searchBox.getBounds(), juce::Rectangle<int> (0, 30, 300, 30));
}

TEST_F (PresetBrowser, SearchFoldsLettersBeyondAsciiWhateverTheLocale)
{
    struct Case { const char* preset; const char* typed; };
    const Case cases[]
    {
        { "\xc3\x89t\xc3\xa9 Strum", "\xc3\xa9t\xc3\xa9" },                            // "été" finds "Été Strum"
        { "\xc3\x89t\xc3\xa9 Strum", "\xc3\x89T\xc3\x89 STRUM" },                      // "ÉTÉ STRUM"
        { "\xc5\x81\xc3\xb3" "d\xc5\xba Blues", "\xc5\x82\xc3\x93\x44\xc5\xb9" },         // "łÓDŹ" finds "Łódź Blues"
        { "\xd0\x9c\xd0\xbe\xd1\x80\xd0\xb5", "\xd0\xbc\xd0\x9e\xd0\xa0\xd0\x95" },     // "мОРЕ" finds "Море"
        { "\xce\x86\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7 Pad",                     // "άνοιξη" finds "Άνοιξη Pad"
          "\xce\xac\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7" },
        { "\xce\x9f\xce\x94\xce\x9f\xce\xa3", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82" },     // "οδος" (final sigma) finds "ΟΔΟΣ"
        { "\xce\x9b\xcf\x8c\xce\xb3\xce\xbf\xcf\x82 Keys",                             // "ΛΌΓΟΣ" finds "Λόγος Keys"
          "\xce\x9b\xce\x8c\xce\x93\xce\x9f\xce\xa3" },
        { "\xce\xaa\xcf\x81\xce\xb9\xce\xb4\xce\xb1", "\xcf\x8a\xcf\x81\xce\xb9\xce\xb4\xce\xb1" }, // "ϊριδα" finds "Ϊριδα"
        { "\xd2\x90\xd1\x96\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0",                        // "ґітара" finds "Ґітара"
          "\xd2\x91\xd1\x96\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0" },
        { "\xc8\x98oapt\xc4\x83", "\xc8\x99oapt\xc4\x83" },                             // "șoaptă" finds "Șoaptă"
        { "\xe1\xba\xa4m", "\xe1\xba\xa5m" },                                          // "ấm" finds "Ấm"
    };

    auto grit = 26.0f;
    for (const auto& c : cases)
    {
        const auto file = userFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (c.preset)) + ".xml");
        if (! file.existsAsFile())
            writePreset (file, grit++);
    }

    openEditor();
    auto& browser = open();

    // A host may run in the C locale, where the C library folds ASCII letters only.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    std::setlocale (LC_ALL, "C");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        type (browser, juce::CharPointer_UTF8 (c.typed));
        EXPECT_EQ (rowNames (browser).joinIntoString (" | ").toStdString(), std::string (c.preset));
    }

    std::setlocale (LC_ALL, previous.c_str());
}

TEST_F (PresetBrowser, SearchComparesNamesInOneNormalFormWithoutTheAccentsOfGreekLetters)
{
    // Names made on other systems, or unpacked from their archives, may keep accents as separate
    // combining marks: the same "Été Strum" twice, precomposed and decomposed.
    const char* precomposed = "\xc3\x89t\xc3\xa9 Strum";
    const char* decomposed = "E\xcc\x81te\xcc\x81 Strum";
    const std::string both = std::string (decomposed) + " | " + precomposed;   // in code point order

    for (const auto* name : { precomposed, decomposed,
                              "Stra\xc3\x9f" "e",                                      // "Straße"
                              "\xce\x9b\xcf\x8c\xce\xb3\xce\xbf\xcf\x82",                // "Λόγος"
                              "ILIK",
                              "\xc4\xb0stanbul",                                       // "İstanbul"
                              "\xce\x86\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7 Pad" })  // "Άνοιξη Pad"
        writePreset (userFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (name)) + ".xml"), 26.0f);

    struct Case { const char* typed; std::string found; };
    const Case cases[]
    {
        { "\xc3\xa9t\xc3\xa9", both },                                                // "été", precomposed
        { "e\xcc\x81te\xcc\x81", both },                                              // "été", decomposed
        { "E\xcc\x81TE\xcc\x81", both },                                              // "ÉTÉ", decomposed
        { "ete", "" },                                                                // a Latin accent counts
        { "strasse", "Stra\xc3\x9f" "e" },
        { "STRASSE", "Stra\xc3\x9f" "e" },
        { "stra\xc3\x9f", "Stra\xc3\x9f" "e" },                                         // "straß"
        { "\xce\x9b\xce\x9f\xce\x93\xce\x9f\xce\xa3", "\xce\x9b\xcf\x8c\xce\xb3\xce\xbf\xcf\x82" },  // "ΛΟΓΟΣ"
        { "\xce\xbb\xce\xbf\xce\xb3\xce\xbf\xcf\x82", "\xce\x9b\xcf\x8c\xce\xb3\xce\xbf\xcf\x82" },  // "λογος"
        { "\xce\x9b\xce\x8c\xce\x93\xce\x9f\xce\xa3", "\xce\x9b\xcf\x8c\xce\xb3\xce\xbf\xcf\x82" },  // "ΛΌΓΟΣ"
        { "\xc4\xb1l\xc4\xb1k", "ILIK" },                                              // "ılık"
        { "ilik", "ILIK" },
        { "istanbul", "\xc4\xb0stanbul" },
        { "ISTANBUL", "\xc4\xb0stanbul" },
        { "\xce\xb1\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7",                          // "ανοιξη"
          "\xce\x86\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7 Pad" },
        { "\xce\x91\xce\x9d\xce\x9f\xce\x99\xce\x9e\xce\x97",                          // "ΑΝΟΙΞΗ"
          "\xce\x86\xce\xbd\xce\xbf\xce\xb9\xce\xbe\xce\xb7 Pad" },
        { "\xce\xac\xce\xbd\xce\xbf\xce\xb9\xce\xb3\xce\xbc\xce\xb1", "" },             // "άνοιγμα"
    };

    openEditor();
    auto& browser = open();

    for (const auto& c : cases)
        EXPECT_EQ (found (browser, c.typed), c.found) << c.typed;
}

TEST_F (PresetBrowser, SearchNeverSplitsAnAccentFromItsLetterYetFindsEveryPrefixOfAWord)
{
    // "Le̱x Pad": an e with a macron below, which has no precomposed form and so stays an e
    // followed by a generic combining accent. The Devanagari, Thai, Bengali, Tamil and Sinhala
    // names write their vowel signs and tone marks as combining marks of their own script, which
    // a prefix typed letter by letter ends in front of.
    const char* macronBelow = "Le\xcc\xb1x Pad";
    const char* sitar = "\xe0\xa4\xb8\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xb0";                  // "सितार"
    const char* guitarRaga = "\xe0\xa4\x97\xe0\xa4\xbf\xe0\xa4\x9f\xe0\xa4\xbe\xe0\xa4\xb0 "
                             "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\x97";                                   // "गिटार राग"
    const char* thaiGuitar = "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c"
                             "\xe0\xb9\x82\xe0\xb8\x9b\xe0\xb8\xa3\xe0\xb9\x88\xe0\xb8\x87";          // "กีตาร์โปร่ง"
    const char* bengaliSong = "\xe0\xa6\x97\xe0\xa6\xbe\xe0\xa6\xa8";                                  // "গান"
    const char* tamilVeena = "\xe0\xae\xb5\xe0\xaf\x80\xe0\xae\xa3\xe0\xaf\x88";                       // "வீணை"
    const char* sinhalaSong = "\xe0\xb6\x9c\xe0\xb7\x93\xe0\xb6\xad\xe0\xb6\xba";                      // "ගීතය"
    // Vowel signs in two parts, stored whole ("ো" is "ে" and "া") and typed part by part.
    const char* bengaliChorus = "\xe0\xa6\x95\xe0\xa7\x8b\xe0\xa6\xb0\xe0\xa6\xbe\xe0\xa6\xb8";          // "কোরাস"
    const char* tamilGuitar = "\xe0\xae\x95\xe0\xaf\x8a\xe0\xae\x9e\xe0\xaf\x8d\xe0\xae\x9a\xe0\xae\xae\xe0\xaf\x8d "
                              "\xe0\xae\x95\xe0\xae\xbf\xe0\xae\x9f\xe0\xaf\x8d\xe0\xae\x9f\xe0\xae\xbe\xe0\xae\xb0\xe0\xaf\x8d"; // "கொஞ்சம் கிட்டார்"
    const char* sinhalaColombo = "\xe0\xb6\x9a\xe0\xb7\x9c\xe0\xb7\x85\xe0\xb6\xb9";                     // "කොළඹ"
    const char* korean = "\xed\x95\x9c\xea\xb5\xad";                                                     // "한국"

    for (const auto* name : { macronBelow, sitar, guitarRaga, thaiGuitar, bengaliSong, tamilVeena, sinhalaSong,
                              bengaliChorus, tamilGuitar, sinhalaColombo, korean })
        writePreset (userFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (name)) + ".xml"), 26.0f);

    struct Case { const char* typed; std::string found; };
    const Case cases[]
    {
        { "le", "clean" },                                                   // the bare e is not "e̱"
        { "le\xcc\xb1", macronBelow },                                       // "le̱", the whole letter
        { "LE\xcc\xb1X", macronBelow },                                      // "LE̱X"
        { "\xcc\xb1x", "" },                                                 // a match never starts on the mark
        { "x pad", macronBelow },
        { "\xe0\xa4\xb8", sitar },                                           // "स" begins "सि"
        { "\xe0\xa4\xb8\xe0\xa4\xbf", sitar },                              // "सि"
        { "\xe0\xa4\xa4", sitar },                                           // "त" begins "ता"
        { "\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe", "" },                    // "िता" starts on a vowel sign
        { "\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xb0", sitar },                 // "तार"
        { "\xe0\xa4\x97\xe0\xa4\xbf\xe0\xa4\x9f", guitarRaga },            // "गिट"
        { "\xe0\xb8\x81", thaiGuitar },                                      // "ก"
        { "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3", thaiGuitar },    // "กีตาร"
        { "\xe0\xb9\x82\xe0\xb8\x9b\xe0\xb8\xa3", thaiGuitar },            // "โปร", before a tone mark
        { "\xe0\xa6\x97", bengaliSong },                                     // "গ"
        { "\xe0\xae\xb5", tamilVeena },                                      // "வ"
        { "\xe0\xb6\x9c", sinhalaSong },                                     // "ග"
        { "\xe0\xa6\x95\xe0\xa7\x87", bengaliChorus },                       // "কে", the first part of "কো"
        { "\xe0\xa6\x95\xe0\xa7\x8b", bengaliChorus },                       // "কো", written whole
        { "\xe0\xa6\x95\xe0\xa7\x87\xe0\xa6\xbe", bengaliChorus },           // "কো" written in its two parts
        { "\xe0\xae\x95\xe0\xaf\x86", tamilGuitar },                         // "கெ"
        { "\xe0\xae\x95\xe0\xaf\x8a", tamilGuitar },                         // "கொ"
        { "\xe0\xb6\x9a\xe0\xb7\x99", sinhalaColombo },                      // "කෙ"
        { "\xe0\xb6\x9a\xe0\xb7\x9c", sinhalaColombo },                      // "කො"
        { "\xed\x95\x98", korean },                                          // "하", begins "한"
        { "\xe3\x85\x8f", "" },                                              // "ㅏ", never inside a syllable
    };

    openEditor();
    auto& browser = open();

    for (const auto& c : cases)
        EXPECT_EQ (found (browser, c.typed), c.found) << c.typed;

    // Typed into the search box one code point at a time, as a keyboard sends them (a vowel sign
    // in two parts as its parts), the name stays in the results after every key.
    struct Typing { const char* name; const char* keys; };
    const Typing typings[]
    {
        { thaiGuitar, thaiGuitar },
        { guitarRaga, guitarRaga },
        { bengaliChorus, "\xe0\xa6\x95\xe0\xa7\x87\xe0\xa6\xbe\xe0\xa6\xb0\xe0\xa6\xbe\xe0\xa6\xb8" },
        { tamilGuitar, "\xe0\xae\x95\xe0\xaf\x86\xe0\xae\xbe\xe0\xae\x9e\xe0\xaf\x8d\xe0\xae\x9a\xe0\xae\xae\xe0\xaf\x8d" },
        { sinhalaColombo, "\xe0\xb6\x9a\xe0\xb7\x99\xe0\xb7\x8f\xe0\xb7\x85\xe0\xb6\xb9" },
    };

    for (const auto& [name, keys] : typings)
    {
        auto& searchBox = browser.getHeader().searchBox;
        searchBox.clear();
        juce::String typed;

        for (auto c : juce::String (juce::CharPointer_UTF8 (keys)))
        {
            typed += juce::String::charToString (c);
            searchBox.insertTextAtCaret (juce::String::charToString (c));
            pumpMessages();

            juce::StringArray results;
            for (auto* item : browser.searchResults)
                results.add (item->name);

            EXPECT_TRUE (results.contains (juce::CharPointer_UTF8 (name))) << typed << " finds " << results.joinIntoString (" | ");
        }
    }
}
