// Preset names as the user sees them drawn: the preset bar's label, the browser's row and search
// box, the file chooser's row and a message naming the preset; none shows a missing-glyph box.
#include "PresetFixture.h"

#include "ui/dialogs/MessageLabel.h"
#include "ui/lookandfeel/EmbeddedTypeface.h"
#include "ui/presets/ListPresetsView.h"

#include <functional>
#include <vector>

using namespace PresetTest;

namespace
{
    // Renders into an image like the screen does, and keeps the face and glyph of every glyph drawn.
    struct GlyphRecorder : juce::LowLevelGraphicsSoftwareRenderer
    {
        explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

        void drawGlyph (int glyph, const juce::AffineTransform& transform) override
        {
            drawn.push_back ({ getFont().getTypefacePtr(), glyph });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, transform);
        }

        std::vector<std::pair<juce::Typeface::Ptr, int>> drawn;
    };

    struct Drawn
    {
        juce::Image image;
        std::vector<std::pair<juce::Typeface::Ptr, int>> glyphs;
    };

    Drawn draw (int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        Drawn result { juce::Image (juce::Image::ARGB, width, height, true), {} };
        GlyphRecorder recorder (result.image);
        juce::Graphics g (recorder);
        paint (g);
        result.glyphs = recorder.drawn;
        return result;
    }

    // Whether the face draws this glyph as the shape it draws for a character it lacks (no font
    // maps the noncharacter U+10FFFF): the box the user reads as a missing letter.
    bool isMissingGlyphBox (juce::Typeface& face, int glyph)
    {
        juce::Path shape, missing;
        face.getOutlineForGlyph (glyph, shape);
        face.getOutlineForGlyph (0x10FFFF, missing);
        return ! missing.isEmpty() && shape == missing;
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    struct PresetNamesDrawn : PresetFixture {};
}

TEST_F (PresetNamesDrawn, EveryCharacterOfANameIsDrawnWithAFaceThatHasIt)
{
    // Boxes allowed: the letters of a script that no face installed here has (Kannada), where
    // the face that has the most of the rest draws the rest.
    struct Case { const char* name; bool embeddedFace; int boxesAllowed = 0; };
    const Case cases[]
    {
        { "\xce\x9b\xce\x9f\xce\x93\xce\x9f\xce\xa3", false },                                  // "ΛΟΓΟΣ"
        { "Le\xcc\xb1x Pad", false },                                                          // "Le̱x Pad", macron below
        { "Cafe\xcc\x81", false },                                                             // "Café", e and U+0301
        { "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c"
          "\xe0\xb9\x82\xe0\xb8\x9b\xe0\xb8\xa3\xe0\xb9\x88\xe0\xb8\x87", false },             // "กีตาร์โปร่ง"
        { "\xe0\xa4\x97\xe0\xa4\xbf\xe0\xa4\x9f\xe0\xa4\xbe\xe0\xa4\xb0", false },             // "गिटार"
        { "Clean Strum", true },
        { "\xd0\x9c\xd0\xbe\xd1\x80\xd0\xb5", true },                                          // "Море": the face has Cyrillic
        // "Crème Λύρα กีตาร์": a Latin, a Greek and a Thai word
        { "Cr\xc3\xa8me "
          "\xce\x9b\xcf\x8d\xcf\x81\xce\xb1 "
          "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c", false },
        // "Jazz Λύρα กีตาร์ सितार": and a Devanagari one
        { "Jazz "
          "\xce\x9b\xcf\x8d\xcf\x81\xce\xb1 "
          "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c "
          "\xe0\xa4\xb8\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xb0", false },
        // "গান கிட்டார் ගීතය Лето": Bengali, Tamil, Sinhala, Cyrillic
        { "\xe0\xa6\x97\xe0\xa6\xbe\xe0\xa6\xa8 "
          "\xe0\xae\x95\xe0\xae\xbf\xe0\xae\x9f\xe0\xaf\x8d\xe0\xae\x9f\xe0\xae\xbe\xe0\xae\xb0\xe0\xaf\x8d "
          "\xe0\xb6\x9c\xe0\xb7\x93\xe0\xb6\xad\xe0\xb6\xba "
          "\xd0\x9b\xd0\xb5\xd1\x82\xd0\xbe", false },
        // "Sol กีตาร์ ಗಿಟಾರ್": no face here has Kannada, one has all the rest
        { "Sol "
          "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c "
          "\xe0\xb2\x97\xe0\xb2\xbf\xe0\xb2\x9f\xe0\xb2\xbe\xe0\xb2\xb0\xe0\xb3\x8d", false, 6 },
    };

    for (const auto& c : cases)
        writePreset (userFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (c.name)) + ".xml"), 26.0f);

    openEditor();
    // JUCE keeps the face it found for the default font until told otherwise, also across a change
    // of the default look; earlier tests in this process may have drawn with another look.
    juce::Typeface::clearTypefaceCache();
    auto& lookAndFeel = bar().getLookAndFeel();
    const auto embedded = CA::getEmbeddedTypeface();

    bar().openPresetBrowser();
    auto* browser = dynamic_cast<CA::ListPresetsView*> (editor->getDialog());
    ASSERT_NE (browser, nullptr);
    auto& searchBox = browser->getHeader().searchBox;
    const auto searchTextHeight = searchBox.getFont().getHeight();

    for (const auto& c : cases)
    {
        const juce::String name (juce::CharPointer_UTF8 (c.name));
        SCOPED_TRACE (c.name);

        auto& label = bar().getPresetLabel();
        label.setPresetName (name);

        searchBox.setText (name, true);
        pumpMessages();
        ASSERT_EQ (browser->searchResults.size(), 1);

        CA::MessageLabel message;
        message.setText ("Couldn't load the preset " + name, juce::dontSendNotification);
        message.setSize (400, 60);

        juce::TimeSliceThread listThread ("file list");
        juce::DirectoryContentsList contents (nullptr, listThread);
        juce::FileListComponent fileList (contents);

        const std::pair<const char*, Drawn> surfaces[]
        {
            { "preset bar label", draw (label.getWidth(), label.getHeight(),
                                        [&] (juce::Graphics& g) { label.paintEntireComponent (g, false); }) },
            { "browser row", draw (400, 24, [&] (juce::Graphics& g) { browser->paintListBoxItem (0, g, 400, 24, false); }) },
            { "search box", draw (searchBox.getWidth(), searchBox.getHeight(),
                                  [&] (juce::Graphics& g) { searchBox.paintEntireComponent (g, false); }) },
            { "file chooser row", draw (400, 24, [&] (juce::Graphics& g)
                                        {
                                            lookAndFeel.drawFileBrowserRow (g, 400, 24, userFolder().getChildFile (name + ".xml"), name,
                                                                            nullptr, {}, {}, false, false, 0, fileList);
                                        }) },
            { "message", draw (400, 60, [&] (juce::Graphics& g) { message.paintEntireComponent (g, false); }) },
        };

        for (const auto& [surface, drawn] : surfaces)
        {
            SCOPED_TRACE (surface);
            EXPECT_FALSE (drawn.glyphs.empty());

            juce::StringArray boxes;

            for (const auto& [face, glyph] : drawn.glyphs)
            {
                ASSERT_NE (face, nullptr);

                if (isMissingGlyphBox (*face, glyph))
                    boxes.add ("U+" + juce::String::toHexString (glyph) + " in " + face->getName());

                if (c.embeddedFace)
                    EXPECT_EQ (face, embedded) << "U+" << juce::String::toHexString (glyph) << " in " << face->getName() << " " << face->getStyle();
            }

            EXPECT_LE (boxes.size(), c.boxesAllowed) << boxes.joinIntoString (", ");
        }

        // Names in other faces before this one leave the box's own face and size to a Latin name.
        if (c.embeddedFace)
            EXPECT_EQ (searchBox.getFont().getHeight(), searchTextHeight);

        // What the label shows differs from the same number of boxes.
        const auto shown = surfaces[0].second.image;
        label.setPresetName (juce::String::repeatedString (juce::String::charToString (0x10FFFF), name.length()));
        const auto boxes = draw (label.getWidth(), label.getHeight(),
                                 [&] (juce::Graphics& g) { label.paintEntireComponent (g, false); });
        EXPECT_FALSE (sameImage (shown, boxes.image));
    }
}
