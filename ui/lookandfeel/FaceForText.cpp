#include "ui/lookandfeel/FaceForText.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace CA::FaceForText
{
namespace
{
    // No font maps this noncharacter, so every face draws it as its missing-glyph shape.
    constexpr juce::juce_wchar unmappedCharacter = 0x10FFFF;

    // Font files are a few megabytes; anything far larger is not loaded into memory.
    constexpr juce::int64 largestFaceFile = 64 * 1024 * 1024;

    // Texts remembered before the list starts again; a preset tree rarely has more names.
    constexpr size_t rememberedTexts = 4096;

    struct FcDeleter
    {
        void operator() (FcCharSet* set) const   { FcCharSetDestroy (set); }
        void operator() (FcPattern* p) const     { FcPatternDestroy (p); }
        void operator() (FcFontSet* set) const   { FcFontSetDestroy (set); }
    };

    template <typename T>
    using FcPtr = std::unique_ptr<T, FcDeleter>;

    FcPtr<FcCharSet> charSetOf (const juce::Array<juce::juce_wchar>& characters)
    {
        FcPtr<FcCharSet> set (FcCharSetCreate());

        if (set != nullptr)
            for (auto c : characters)
                FcCharSetAddChar (set.get(), (FcChar32) c);

        return set;
    }

    // The file of the scalable system face that has the most of `characters` (all of them if
    // one does) and at least one of `missing`, in fontconfig's order for a sans-serif face.
    juce::String findFaceFile (const juce::Array<juce::juce_wchar>& characters, const juce::Array<juce::juce_wchar>& missing)
    {
        if (FcInit() == FcFalse)
            return {};

        const auto wanted = charSetOf (characters);
        const auto needed = charSetOf (missing);
        const FcPtr<FcPattern> pattern (FcPatternCreate());

        if (wanted == nullptr || needed == nullptr || pattern == nullptr)
            return {};

        FcPatternAddString (pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
        FcPatternAddCharSet (pattern.get(), FC_CHARSET, wanted.get());
        FcPatternAddBool (pattern.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute (nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute (pattern.get());

        auto result = FcResultNoMatch;
        const FcPtr<FcFontSet> fonts (FcFontSort (nullptr, pattern.get(), FcFalse, nullptr, &result));

        if (fonts == nullptr)
            return {};

        juce::String best;
        FcChar32 bestCount = 0;
        const auto total = FcCharSetCount (wanted.get());

        for (int i = 0; i < fonts->nfont && bestCount < total; ++i)
        {
            auto* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* has = nullptr;
            FcBool scalable = FcFalse;
            int index = 0;

            if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch
                || FcPatternGetCharSet (font, FC_CHARSET, 0, &has) != FcResultMatch
                || FcPatternGetBool (font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable == FcFalse)
                continue;

            // JUCE loads the first face of a file only.
            if (FcPatternGetInteger (font, FC_INDEX, 0, &index) == FcResultMatch && index != 0)
                continue;

            if (FcCharSetIntersectCount (needed.get(), has) == 0)
                continue;

            if (const auto count = FcCharSetIntersectCount (wanted.get(), has); count > bestCount)
            {
                best = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
                bestCount = count;
            }
        }

        return best;
    }

    juce::Typeface::Ptr loadFace (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() > largestFaceFile)
            return {};

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.isEmpty())
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    float capitalHeight (juce::Typeface& face)
    {
        juce::Path shape;

        if (! hasGlyph (face, 'H') || ! face.getOutlineForGlyph ('H', shape))
            return 0.0f;

        return shape.getBounds().getHeight();
    }

    // The factor on the font height that makes the system face's letters as tall as those of
    // `face`: faces made for stacked vowel signs and tone marks keep more room above and below,
    // and at the same font height would draw a name smaller than its neighbours.
    float heightFactor (juce::Typeface& face, juce::Typeface& system)
    {
        const auto own = capitalHeight (face), other = capitalHeight (system);
        const auto factor = own > 0.0f && other > 0.0f ? own / other
                          : system.getAscent() > 0.0f ? face.getAscent() / system.getAscent() : 1.0f;

        return juce::jlimit (0.8f, 1.5f, factor);
    }

    int glyphCount (juce::Typeface& face, const juce::Array<juce::juce_wchar>& characters)
    {
        int count = 0;

        for (auto c : characters)
            if (hasGlyph (face, c))
                ++count;

        return count;
    }

    struct Choice
    {
        juce::Typeface::Ptr face;   // null: the text's own face draws it
        float heightFactor = 1.0f;
    };

    class SystemFaces
    {
    public:
        // The system face to draw `text` with instead of `face`, or none when `face` draws it all
        // or no system face draws what it lacks.
        Choice faceFor (juce::Typeface& face, const juce::String& text)
        {
            const std::lock_guard<std::mutex> hold (lock);
            const auto key = face.getName() + "\n" + face.getStyle() + "\n" + text;

            if (const auto known = byText.find (key); known != byText.end())
                return known->second;

            if (byText.size() >= rememberedTexts)
                byText.clear();

            return byText[key] = choose (face, text);
        }

    private:
        Choice choose (juce::Typeface& face, const juce::String& text)
        {
            std::set<juce::juce_wchar> distinct;

            for (auto c : text)
                distinct.insert (c);

            juce::Array<juce::juce_wchar> characters, missing;

            for (auto c : distinct)
            {
                characters.add (c);

                if (! hasGlyph (face, c))
                    missing.add (c);
            }

            if (missing.isEmpty())
                return {};

            const auto path = findFaceFile (characters, missing);

            if (path.isEmpty())
                return {};

            auto& loaded = byFile[path];

            if (loaded == nullptr)
                loaded = loadFace (juce::File (path));

            // Fontconfig may list letters that JUCE's loading of the face does not reach: the face is
            // taken only where it draws more of the text than `face` does, even if not all of it.
            if (loaded == nullptr || glyphCount (*loaded, characters) <= characters.size() - missing.size())
                return {};

            return { loaded, heightFactor (face, *loaded) };
        }

        std::mutex lock;
        std::map<juce::String, Choice> byText;
        std::map<juce::String, juce::Typeface::Ptr> byFile;   // each file read once
    };

    SystemFaces& systemFaces()
    {
        static SystemFaces faces;
        return faces;
    }
}

bool hasGlyph (juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path missingShape, shape;
    face.getOutlineForGlyph ((int) unmappedCharacter, missingShape);

    // A face whose missing-glyph shape is empty draws nothing for what it lacks: no box.
    if (missingShape.isEmpty())
        return true;

    face.getOutlineForGlyph ((int) character, shape);
    return shape != missingShape;
}

juce::Font fontFor (const juce::String& text, const juce::Font& font)
{
    const auto face = font.getTypefacePtr();

    if (face == nullptr || text.isEmpty())
        return font;

    if (const auto system = systemFaces().faceFor (*face, text); system.face != nullptr)
        return juce::Font (system.face).withHeight (font.getHeight() * system.heightFactor)
                                  .withHorizontalScale (font.getHorizontalScale())
                                  .withExtraKerningFactor (font.getExtraKerningFactor());

    return font;
}

void applyToEditor (juce::TextEditor& editor)
{
    // The editor's own height, kept from the first call: a system face may be drawn larger.
    static const juce::Identifier ownHeight ("faceForTextHeight");
    auto& properties = editor.getProperties();

    if (! properties.contains (ownHeight))
        properties.set (ownHeight, editor.getFont().getHeight());

    const juce::Font font ((float) properties[ownHeight]);

    if (const auto wanted = fontFor (editor.getText(), font); wanted != editor.getFont())
        editor.applyFontToAllText (wanted);
}
}
