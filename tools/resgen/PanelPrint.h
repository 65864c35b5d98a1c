#pragma once

#include "ui/LutoraPanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

// What the panel picture prints and where, in view units, placed around the main view's own
// control table. The generator prints these texts; the resource tests set them with the same
// arrangement and measure them against the controls, so a change of the table that would make a
// caption run into a control fails there rather than on screen.
namespace ResGen::PanelPrint
{
    enum class Ink { title, maker, section, control, scale };

    // Letter spacing that keeps small capitals apart when the panel is shown small.
    constexpr float kerning = 0.08f;

    struct Text
    {
        juce::String text;
        juce::Rectangle<float> area;
        float height;
        juce::Justification justification;
        Ink ink;
        float letterSpacing = kerning;
    };

    // Type heights in view units. At the smallest window (635 x 271) a unit shows as 0.96
    // pixels, and the face's capitals are three quarters of its height: 7.1 units give capitals
    // of 5 pixels there, the least that stays readable.
    constexpr float legibleHeight = 7.1f;
    constexpr float sectionHeight = 7.6f;

    // The marks around a knob end at this share of its size from its centre.
    constexpr float knobMarkOuter = 0.54f;

    // The main view's level meters span -54 to 0 dB over their height less a margin of 2.
    constexpr float meterFloorDb = -54.0f, meterMargin = 2.0f;
    constexpr int meterScaleStepDb = 6, meterLabelStepDb = 12;

    inline juce::Rectangle<float> toFloat (const LutoraPanelLayout::Rect& r)
    {
        return juce::Rectangle<int> (r.x, r.y, r.w, r.h).toFloat();
    }

    // The knob picture fills (x - 1, y - 1, size, size) of the knob.
    inline juce::Rectangle<float> knobArea (const LutoraPanelLayout::Knob& k)
    {
        return { (float) k.x - 1.0f, (float) k.y - 1.0f, (float) k.size, (float) k.size };
    }

    inline float meterY (const LutoraPanelLayout::Rect& meter, float decibels)
    {
        const auto span = (float) meter.h - 2.0f * meterMargin;
        return (float) meter.y + meterMargin + span * decibels / meterFloorDb;
    }

    // The recess a meter sits in, a little tighter below where the level knob's caption follows,
    // and its scale marks' length beside it.
    inline juce::Rectangle<float> meterSlot (const LutoraPanelLayout::Rect& meter)
    {
        const auto r = toFloat (meter);
        return r.expanded (1.5f).withBottom (r.getBottom() + 0.5f);
    }

    constexpr float meterMarkLength = 2.6f;

    // A shallow readout under each value label, so its white figures sit on an even dark ground.
    // The guitar and microphone names have their displays instead, and knobs that share a place
    // share their readout.
    inline std::vector<juce::Rectangle<float>> readouts()
    {
        std::vector<juce::Rectangle<float>> out;

        for (const auto& label : LutoraPanelLayout::valueLabels)
        {
            const juce::String id (label.id);

            if (id == "GtType" || id == "MicType")
                continue;

            const auto width = (float) juce::jmin (label.w, 36) - 2.0f;
            const juce::Rectangle<float> r ((float) label.x + (float) label.w * 0.5f - width * 0.5f, (float) label.y + 0.5f,
                                            width, (float) LutoraPanelLayout::valueLabelHeight - 0.5f);

            if (std::find (out.begin(), out.end(), r) == out.end())
                out.push_back (r);
        }

        return out;
    }

    inline juce::Font font (juce::Typeface::Ptr typeface, float height, float letterSpacing = kerning)
    {
        juce::Font f (typeface);
        f.setHeight (height);
        f.setExtraKerningFactor (letterSpacing);
        return f;
    }

    // The glyphs of a text as the picture prints them; a text too wide for its area loses its end.
    inline juce::GlyphArrangement arrange (const Text& t, juce::Typeface::Ptr typeface)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font (typeface, t.height, t.letterSpacing), t.text, 0.0f, 0.0f, t.area.getWidth(), false);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), t.area.getX(), t.area.getY(),
                              t.area.getWidth(), t.area.getHeight(), t.justification);
        return glyphs;
    }

    // A caption wider than its area is set smaller rather than cut short.
    inline Text fitted (Text t, juce::Typeface::Ptr typeface)
    {
        while (font (typeface, t.height, t.letterSpacing).getStringWidthFloat (t.text) > t.area.getWidth() && t.height > 3.0f)
            t.height *= 0.96f;

        return t;
    }

    inline juce::Rectangle<float> inkBounds (const Text& t, juce::Typeface::Ptr typeface)
    {
        juce::Path outline;
        arrange (t, typeface).createPath (outline);
        return outline.getBounds();
    }

    // Moves a text up or down so that its ink, descenders included, ends at the given height.
    inline Text justAbove (Text t, float bottom, juce::Typeface::Ptr typeface)
    {
        t.area = t.area.translated (0.0f, bottom - inkBounds (t, typeface).getBottom());
        return t;
    }

    inline std::vector<Text> texts (juce::Typeface::Ptr typeface)
    {
        using namespace LutoraPanelLayout;
        using J = juce::Justification;
        std::vector<Text> out;
        auto add = [&] (Text t) { out.push_back (fitted (std::move (t), typeface)); };

        add ({ "LUTORA", { 10, 6, 120, 16 }, 14.0f, J::centredLeft, Ink::title });
        add ({ "CORVELLA AUDIO", { 470, 8, 155, 11 }, legibleHeight, J::centredRight, Ink::maker });

        for (const auto& s : sections)
        {
            // The bottom three lie under their power labels: a click on the words switches the
            // section. Those labels are narrow, so their words are set without extra spacing.
            const bool underPowerLabel = s.frame.y > 100;
            const bool column = s.frame.w < 50;
            add ({ s.caption, toFloat (s.captionArea), underPowerLabel ? legibleHeight : sectionHeight,
                   column ? J::centred : J::centredLeft, Ink::section, underPowerLabel ? 0.0f : kerning });
        }

        for (const auto& k : knobs)
        {
            if (k.caption == nullptr)   // shares its place with a knob that prints the caption
                continue;

            const auto area = knobArea (k);

            if (k.size < 32)   // the small notch knobs stand one above the other: caption beside
                add ({ k.caption, { area.getRight() + 1.5f, area.getCentreY() - 4.0f, 14.0f, 8.0f },
                       legibleHeight, J::centredLeft, Ink::control });
            else
                add (justAbove (fitted ({ k.caption, { area.getCentreX() - 22.0f, area.getY() - 8.0f, 44.0f, 8.0f },
                                          legibleHeight, J::centred, Ink::control, 0.0f }, typeface),
                                area.getCentreY() - area.getHeight() * knobMarkOuter - 0.8f, typeface));
        }

        // Switch captions stand above their switches (or under their LEDs), as wide as the room up
        // to the next switch in the row so neighbours stay apart.
        for (const auto& s : switches)
        {
            const auto body = toFloat (s.body);
            auto width = 30.0f;

            for (const auto& other : switches)
                if (&other != &s && other.body.y == s.body.y)
                    width = juce::jmin (width, std::abs (toFloat (other.body).getCentreX() - body.getCentreX()) - 1.0f);

            const auto top = s.captionBelow ? toFloat (s.led).getBottom() + 5.6f : body.getY() - 8.5f;
            add ({ s.caption, { body.getCentreX() - width * 0.5f, top, width, 8.0f },
                   legibleHeight, J::centred, Ink::control, 0.04f });
        }

        for (const auto& c : groupCaptions)
            add ({ c.text, toFloat (c.area), legibleHeight, J::centred, Ink::control });

        // Decibel figures on the outer side of each meter, beyond its scale marks; figures need
        // no extra spacing.
        for (const auto* meter : { &inputMeter, &outputMeter })
        {
            const bool left = meter->x < widthUnits / 2;
            const auto slot = meterSlot (*meter);

            for (int db = 0; db > (int) meterFloorDb; db -= meterLabelStepDb)
            {
                const auto y = meterY (*meter, (float) db);
                const auto x = left ? slot.getX() - meterMarkLength - 14.0f : slot.getRight() + meterMarkLength + 0.6f;
                add ({ juce::String (db), { x, y - 4.0f, 13.4f, 8.0f }, legibleHeight,
                       left ? J::centredRight : J::centredLeft, Ink::scale, 0.0f });
            }
        }

        return out;
    }
}
