#include "Pictures.h"

#include "GuitarBodies.h"
#include "PanelLayout.h"
#include "Prng.h"
#include "engine/ImpulseResponseNames.h"

#include <cmath>
#include <functional>

namespace ResGen
{
    namespace
    {
        using juce::Colour;
        using juce::Graphics;
        using juce::Image;
        using juce::Path;

        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        constexpr float knobStartAngle = -0.75f * juce::MathConstants<float>::pi;   // 0 is up, clockwise
        constexpr float knobEndAngle = 0.75f * juce::MathConstants<float>::pi;

        const Colour panelTop (0xff1f2125), panelBottom (0xff131417);
        const Colour frameFill (0xff1a1c1f), frameStroke (0xff34373d);
        const Colour textColour (0xffd9dbdf), dimText (0xff8e939a);
        const Colour accent (0xffff2f2f);

        struct Fonts
        {
            juce::Typeface::Ptr typeface;

            juce::Font operator() (float height, float kerning = 0.0f) const
            {
                juce::Font f (typeface);
                f.setHeight (height);
                f.setExtraKerningFactor (kerning);
                return f;
            }
        };

        Image makeImage (int width, int height)
        {
            return Image (Image::ARGB, width, height, true, juce::SoftwareImageType());
        }

        // Draws frame k of an n-frame vertical strip with the given painter.
        Image drawStrip (int width, int frameHeight, int frames, const std::function<void (Graphics&, int)>& paintFrame)
        {
            auto strip = makeImage (width, frameHeight * frames);
            Graphics g (strip);

            for (int k = 0; k < frames; ++k)
            {
                Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (0, k * frameHeight, width, frameHeight);
                g.setOrigin (0, k * frameHeight);
                paintFrame (g, k);
            }

            return strip;
        }

        juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
        {
            return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
        }

        void brushedTexture (Graphics& g, int width, int height, std::uint64_t seed, float strength)
        {
            Prng rng (seed);

            for (int i = 0; i < height / 2; ++i)
            {
                const auto y = (float) (rng.uniform() * height);
                const auto light = rng.uniform() < 0.5;
                g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha ((float) (strength * (0.3 + 0.7 * rng.uniform()))));
                g.fillRect (0.0f, y, (float) width, 1.0f);
            }
        }

        void vignette (Graphics& g, juce::Rectangle<float> area, float strength)
        {
            juce::ColourGradient shade (juce::Colours::transparentBlack, area.getCentre(),
                                        juce::Colours::black.withAlpha (strength), area.getTopLeft(), true);
            g.setGradientFill (shade);
            g.fillRect (area);
        }

        // A dark plate for a whole picture: a top-to-bottom gradient, brushed grain and
        // darkened edges.
        void brushedPlate (Graphics& g, const Image& image, Colour top, Colour bottom,
                           std::uint64_t grainSeed, float grain, float edgeShade)
        {
            const auto area = image.getBounds().toFloat();

            g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, area.getHeight(), false));
            g.fillRect (area);
            brushedTexture (g, image.getWidth(), image.getHeight(), grainSeed, grain);
            vignette (g, area, edgeShade);
        }

        //==============================================================================
        Image background()
        {
            auto image = makeImage (2539, 1025);
            Graphics g (image);
            brushedPlate (g, image, Colour (0xff1c1e21), Colour (0xff0e0f11), 0xbac6ull, 0.035f, 0.55f);
            return image;
        }

        //==============================================================================
        void knobMarks (Graphics& g, const PanelLayout::Knob& knob)
        {
            // The knob picture fills (x - 1, y - 1, size, size); the marks ring it just outside its cap.
            const auto size = (float) knob.size;
            const juce::Point<float> centre ((float) knob.x - 1 + size / 2, (float) knob.y - 1 + size / 2);
            const auto inner = size * 0.47f, outer = size * 0.53f;
            constexpr int ticks = 11;

            for (int i = 0; i < ticks; ++i)
            {
                const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) i / (ticks - 1);
                const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
                g.setColour (major ? textColour.withAlpha (0.8f) : dimText.withAlpha (0.6f));
                g.drawLine ({ onCircle (centre, inner, angle), onCircle (centre, major ? outer + 0.6f : outer, angle) },
                            major ? 0.55f : 0.4f);
            }
        }

        void caption (Graphics& g, const Fonts& font, const char* text, juce::Rectangle<float> area, float height,
                       Colour colour, juce::Justification justification = juce::Justification::centred)
        {
            g.setColour (colour);
            g.setFont (font (height, 0.08f));
            g.drawText (text, area, justification, false);
        }

        Image layout (const Fonts& font)
        {
            using namespace PanelLayout;
            auto image = makeImage (2539, 1025);
            Graphics g (image);
            const auto pixels = image.getBounds().toFloat();

            g.setGradientFill (juce::ColourGradient (panelTop, 0, 0, panelBottom, 0, pixels.getHeight(), false));
            g.fillRect (pixels);
            brushedTexture (g, image.getWidth(), image.getHeight(), 0x1a40ull, 0.025f);

            g.addTransform (juce::AffineTransform::scale (image.getWidth() / (float) widthUnits,
                                                          image.getHeight() / (float) heightUnits));

            // Name plate across the top.
            caption (g, font, "LUTORA", { 10, 6, 120, 16 }, 14.0f, textColour, juce::Justification::centredLeft);
            caption (g, font, "CORVELLA AUDIO", { 470, 9, 155, 10 }, 6.0f, dimText, juce::Justification::centredRight);
            g.setColour (accent);
            g.fillRoundedRectangle (11, 22.5f, 18, 1.2f, 0.6f);

            for (const auto& section : sections)
            {
                const auto frame = juce::Rectangle<int> (section.frame.x, section.frame.y, section.frame.w, section.frame.h).toFloat();
                g.setGradientFill (juce::ColourGradient (frameFill.brighter (0.08f), 0, frame.getY(), frameFill.darker (0.15f), 0, frame.getBottom(), false));
                g.fillRoundedRectangle (frame, 3.0f);
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawRoundedRectangle (frame.translated (0, 0.35f), 3.0f, 0.6f);
                g.setColour (frameStroke);
                g.drawRoundedRectangle (frame, 3.0f, 0.45f);

                const auto area = juce::Rectangle<int> (section.captionArea.x, section.captionArea.y,
                                                        section.captionArea.w, section.captionArea.h).toFloat();
                const bool besidePower = section.frame.y > 100;
                const bool column = section.frame.w < 50;
                caption (g, font, section.caption, besidePower ? area.withWidth (area.getWidth() + 8) : area,
                         besidePower ? 5.6f : 6.8f, textColour,
                         column ? juce::Justification::centred : juce::Justification::centredLeft);
            }

            // Wells behind the guitar and microphone pictures and their names.
            auto well = [&g] (juce::Rectangle<float> r, float corner)
            {
                g.setColour (juce::Colour (0xff0d0e10));
                g.fillRoundedRectangle (r, corner);
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                g.drawRoundedRectangle (r.translated (0, 0.3f), corner, 0.4f);
            };

            well (juce::Rectangle<int> (guitarView.x, guitarView.y, guitarView.w, guitarView.h).toFloat().expanded (1.0f), 2.5f);
            well (juce::Rectangle<int> (micView.x, micView.y, micView.w, micView.h).toFloat().expanded (2.0f, 3.0f), 2.5f);

            for (const auto& d : choiceDisplays)
                well (juce::Rectangle<int> (d.x, d.y, d.w, d.h).toFloat(), 2.0f);

            // Bezels of the level meters, which paint their own black bars inside.
            for (const auto& m : meters)
            {
                g.setColour (juce::Colours::white.withAlpha (0.07f));
                g.drawRoundedRectangle (juce::Rectangle<int> (m.x, m.y, m.w, m.h).toFloat().expanded (1.0f), 3.5f, 0.45f);
            }

            for (const auto& knob : knobs)
            {
                knobMarks (g, knob);
                const auto size = (float) knob.size;
                const auto left = (float) knob.x - 1, top = (float) knob.y - 1;

                if (knob.size < 32)   // the two small notch knobs carry their caption to the right
                    caption (g, font, knob.caption, { left + size + 1, top + size / 2 - 3, 14, 6 }, 4.4f, dimText,
                             juce::Justification::centredLeft);
                else
                    caption (g, font, knob.caption, { left - 6, top - 8, size + 12, 6 }, 4.6f, dimText);
            }

            for (const auto& s : switches)
                caption (g, font, s.caption, { (float) s.body.x - 8, (float) s.body.y - 7, (float) s.body.w + 16, 5 }, 4.0f, dimText);

            for (const auto& c : groupCaptions)
                caption (g, font, c.text, juce::Rectangle<int> (c.area.x, c.area.y, c.area.w, c.area.h).toFloat(), 4.6f, dimText);

            // Sockets under the switch LEDs, the power LEDs and the compressor LED.
            auto socket = [&g] (const Rect& r)
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawEllipse (juce::Rectangle<int> (r.x, r.y, r.w, r.h).toFloat().expanded (0.5f), 0.5f);
            };

            for (const auto& s : switches)
                socket (s.led);

            for (const auto& r : powerLeds)
                socket (r);

            socket (compLed);
            return image;
        }

        //==============================================================================
        void knobFrame (Graphics& g, float size, float proportion)
        {
            const juce::Point<float> c (size / 2, size / 2);
            const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * proportion;
            const auto trackRadius = size * 0.43f, trackWidth = size * 0.045f;

            Path track;
            track.addCentredArc (c.x, c.y, trackRadius, trackRadius, 0, knobStartAngle, knobEndAngle, true);
            g.setColour (Colour (0xff0b0c0d));
            g.strokePath (track, juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            if (proportion > 0.0f)
            {
                Path value;
                value.addCentredArc (c.x, c.y, trackRadius, trackRadius, 0, knobStartAngle, angle, true);
                g.setColour (accent);
                g.strokePath (value, juce::PathStrokeType (trackWidth * 0.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            const auto capRadius = size * 0.34f;
            Path cap;
            cap.addEllipse (c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius);
            juce::DropShadow (juce::Colours::black.withAlpha (0.75f), (int) (size * 0.07f), { 0, (int) (size * 0.03f) }).drawForPath (g, cap);

            g.setGradientFill (juce::ColourGradient (Colour (0xff4a4d53), c.x, c.y - capRadius, Colour (0xff17181a), c.x, c.y + capRadius, false));
            g.fillPath (cap);

            // Knurled rim, turning with the knob.
            g.setColour (juce::Colours::black.withAlpha (0.35f));

            for (int i = 0; i < 40; ++i)
            {
                const auto a = angle + twoPi * (float) i / 40.0f;
                g.drawLine ({ onCircle (c, capRadius * 0.84f, a), onCircle (c, capRadius * 0.98f, a) }, size * 0.008f);
            }

            const auto faceRadius = capRadius * 0.8f;
            g.setGradientFill (juce::ColourGradient (Colour (0xff222427), c.x, c.y - faceRadius, Colour (0xff34373b), c.x, c.y + faceRadius, false));
            g.fillEllipse (c.x - faceRadius, c.y - faceRadius, 2 * faceRadius, 2 * faceRadius);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawEllipse (c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius, size * 0.008f);

            g.setColour (Colour (0xfff2f2f2));
            g.drawLine ({ onCircle (c, capRadius * 0.3f, angle), onCircle (c, capRadius * 0.92f, angle) }, size * 0.035f);
        }

        Image knobStrip()
        {
            constexpr int size = 160, frames = 65;
            return drawStrip (size, size, frames, [] (Graphics& g, int k)
            {
                knobFrame (g, (float) size, (float) k / (float) (frames - 1));
            });
        }

        Image buttonStrip()
        {
            constexpr int size = 196;
            return drawStrip (size, size, 2, [] (Graphics& g, int k)
            {
                const bool pressed = k == 1;
                auto body = juce::Rectangle<float> (0, 0, (float) size, (float) size).reduced (pressed ? 22.0f : 18.0f);
                Path shape;
                shape.addRoundedRectangle (body, 26.0f);

                if (! pressed)
                    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 14, { 0, 6 }).drawForPath (g, shape);

                g.setGradientFill (juce::ColourGradient (pressed ? Colour (0xff1d1f22) : Colour (0xff4b4e54), 0, body.getY(),
                                                         pressed ? Colour (0xff2e3034) : Colour (0xff222427), 0, body.getBottom(), false));
                g.fillPath (shape);
                g.setColour (juce::Colours::black);
                g.strokePath (shape, juce::PathStrokeType (4.0f));
                g.setColour (juce::Colours::white.withAlpha (pressed ? 0.04f : 0.14f));
                g.drawRoundedRectangle (body.reduced (5.0f), 22.0f, 3.0f);
            });
        }

        void ledFrame (Graphics& g, float size, float brightness)
        {
            const juce::Point<float> c (size / 2, size / 2);
            const auto bezel = size * 0.40f, lens = size * 0.31f;

            if (brightness > 0.0f)
            {
                juce::ColourGradient glow (accent.withAlpha (0.55f * brightness), c, accent.withAlpha (0.0f), { c.x + size / 2, c.y }, true);
                g.setGradientFill (glow);
                g.fillEllipse (0, 0, size, size);
            }

            g.setGradientFill (juce::ColourGradient (Colour (0xff3a3c40), c.x, c.y - bezel, Colour (0xff0a0a0b), c.x, c.y + bezel, false));
            g.fillEllipse (c.x - bezel, c.y - bezel, 2 * bezel, 2 * bezel);

            const auto off = Colour (0xff3a0f0d), on = accent;
            const auto body = off.interpolatedWith (on, brightness);
            juce::ColourGradient dome (body.brighter (0.15f + 0.35f * brightness), { c.x - lens * 0.25f, c.y - lens * 0.3f },
                                       body.darker (0.6f), { c.x + lens, c.y + lens }, true);
            g.setGradientFill (dome);
            g.fillEllipse (c.x - lens, c.y - lens, 2 * lens, 2 * lens);

            g.setColour (juce::Colours::white.withAlpha (0.12f + 0.25f * brightness));
            g.fillEllipse (c.x - lens * 0.55f, c.y - lens * 0.75f, lens * 0.8f, lens * 0.5f);
        }

        Image ledStrip()
        {
            return drawStrip (120, 120, 2, [] (Graphics& g, int k) { ledFrame (g, 120.0f, k == 1 ? 1.0f : 0.0f); });
        }

        // Compressor LED: frame trunc(gain * 62); lit by the gain reduction, dark at unity and above.
        Image ledAnimatedStrip()
        {
            return drawStrip (120, 120, 72, [] (Graphics& g, int k)
            {
                const auto reduction = juce::jlimit (0.0f, 1.0f, (62.0f - (float) k) / 62.0f);
                ledFrame (g, 120.0f, std::sqrt (reduction));
            });
        }

        // Drawn in a 258 x 258 square and stretched to the 359-pixel frame height, because the
        // main view shows each frame in a square.
        Image arrowStrip (bool pointsRight)
        {
            constexpr int width = 258, frameHeight = 359;
            return drawStrip (width, frameHeight, 2, [pointsRight] (Graphics& g, int k)
            {
                g.addTransform (juce::AffineTransform::scale (1.0f, (float) frameHeight / (float) width));
                const bool pressed = k == 1;
                const auto inset = pressed ? 8.0f : 0.0f;

                Path triangle;
                triangle.addTriangle (78 + inset, 52 + inset, 78 + inset, 206 - inset, 200 - inset, 129);
                triangle = triangle.createPathWithRoundedCorners (18.0f);

                if (! pointsRight)
                    triangle.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, width / 2.0f, 0.0f));

                juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 16, { 0, 5 }).drawForPath (g, triangle);
                g.setGradientFill (juce::ColourGradient (pressed ? accent : Colour (0xffd4d7dc), 0, 52,
                                                         pressed ? accent.darker (0.5f) : Colour (0xff8c9096), 0, 206, false));
                g.fillPath (triangle);
            });
        }

        //==============================================================================
        void rosette (Graphics& g, juce::Point<float> c, float radius)
        {
            const float rings[] { 1.0f, 0.93f, 0.80f, 0.76f, 0.60f };

            for (size_t i = 0; i < std::size (rings); ++i)
            {
                const auto r = radius * rings[i];
                g.setColour (i == 1 ? accent.withAlpha (0.9f) : juce::Colours::white.withAlpha (0.12f + 0.05f * (float) i));
                g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, radius * (i == 1 ? 0.02f : 0.008f));
            }

            const auto hole = radius * 0.52f;
            g.setGradientFill (juce::ColourGradient (Colour (0xff050506), c, Colour (0xff111215), { c.x + hole, c.y }, true));
            g.fillEllipse (c.x - hole, c.y - hole, 2 * hole, 2 * hole);
        }

        Image about (const Fonts& font)
        {
            auto image = makeImage (2212, 850);
            Graphics g (image);
            brushedPlate (g, image, Colour (0xff1d1f23), Colour (0xff0d0e10), 0xab0a7ull, 0.03f, 0.5f);

            rosette (g, { 400.0f, 400.0f }, 290.0f);

            // The about box writes the version into (670, 764, 300, 36): kept clear.
            caption (g, font, "CA LUTORA", { 820, 170, 1300, 220 }, 200.0f, textColour, juce::Justification::centredLeft);
            g.setColour (accent);
            g.fillRect (828.0f, 410.0f, 160.0f, 8.0f);
            caption (g, font, "ACOUSTIC GUITAR PREAMP", { 826, 450, 1300, 70 }, 58.0f, dimText, juce::Justification::centredLeft);
            caption (g, font, "CORVELLA AUDIO", { 1300, 740, 820, 70 }, 50.0f, textColour.withAlpha (0.8f), juce::Justification::centredRight);
            return image;
        }

        Image appIcon()
        {
            auto image = makeImage (512, 512);
            Graphics g (image);
            const auto area = image.getBounds().toFloat().reduced (16.0f);

            Path tile;
            tile.addRoundedRectangle (area, 96.0f);
            juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 14, { 0, 6 }).drawForPath (g, tile);
            g.setGradientFill (juce::ColourGradient (Colour (0xff2a2c31), 0, area.getY(), Colour (0xff101113), 0, area.getBottom(), false));
            g.fillPath (tile);
            rosette (g, area.getCentre(), 170.0f);
            return image;
        }

        //==============================================================================
        // An upright acoustic guitar, tail on the bottom edge, headstock up. The outline is the
        // soft union of two ellipses (upper and lower bout), which gives a natural waist.
        Image guitar (int index)
        {
            const auto& body = guitarBodies[(size_t) index];
            constexpr int width = 250, height = 400;
            auto image = makeImage (width, height);
            Graphics g (image);

            const auto bodyLength = 196.0f * (float) body.bodyLength;
            const auto lowerWidth = 158.0f * (float) body.bodyWidth;
            const auto cx = width / 2.0f;
            const auto bodyBottom = height - 3.0f, bodyTop = bodyBottom - bodyLength;

            auto halfWidth = [&] (float t)   // t = 0 at the neck joint, 1 at the tail
            {
                auto bout = [] (float at, float centre, float reach, float w)
                {
                    const auto d = (at - centre) / reach;
                    return d * d >= 1.0f ? 0.0f : w * std::sqrt (1.0f - d * d);
                };
                const auto upper = bout (t, 0.25f, 0.25f, 0.80f), lower = bout (t, 0.655f, 0.345f, 1.0f);
                return lowerWidth / 2 * std::pow (std::pow (upper, 6.0f) + std::pow (lower, 6.0f), 1.0f / 6.0f);
            };

            constexpr float neckWidth = 22.0f, neckLength = 150.0f;
            Path outline;
            constexpr int steps = 160;

            for (int i = 0; i <= steps; ++i)     // bass side, down
            {
                const auto t = (float) i / steps;
                const juce::Point<float> p (cx - halfWidth (t), bodyTop + t * bodyLength);
                i == 0 ? outline.startNewSubPath (p) : outline.lineTo (p);
            }

            for (int i = steps; i >= 0; --i)     // treble side, up, with the cutaway carved out
            {
                const auto t = (float) i / steps;
                auto w = halfWidth (t);

                // Venetian cutaway: a concave arc from the neck heel out to the upper bout.
                if (body.cutaway)
                {
                    const auto radius = 0.3f * bodyLength, depth = t * bodyLength;

                    if (depth < radius)
                        w = std::min (w, neckWidth / 2 + radius - std::sqrt (radius * radius - depth * depth));
                }

                outline.lineTo (cx + w, bodyTop + t * bodyLength);
            }

            outline.closeSubPath();

            // Neck and headstock.
            const auto headTop = bodyTop - neckLength - 44.0f;
            juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 3 }).drawForPath (g, outline);

            const Colour rim (body.rimColour);
            Path head;
            head.addRoundedRectangle (cx - 17, headTop, 34, 48, 6.0f);
            g.setColour (rim.darker (0.4f));
            g.fillPath (head);
            g.setColour (juce::Colour (0xffc8c8c8));

            for (int i = 0; i < 3; ++i)
            {
                const auto y = headTop + 10 + 13.0f * (float) i;
                g.fillEllipse (cx - 23, y - 3, 7, 6);
                g.fillEllipse (cx + 16, y - 3, 7, 6);
            }

            g.setColour (Colour (0xff221812));
            g.fillRect (cx - neckWidth / 2, bodyTop - neckLength - 2, neckWidth, neckLength + 30);
            g.setColour (Colour (0xffe8e2d0));
            g.fillRect (cx - neckWidth / 2, bodyTop - neckLength - 2, neckWidth, 2.5f);   // nut

            for (int fret = 1; fret <= 14; ++fret)
            {
                const auto y = bodyTop - neckLength + neckLength * (1.0f - std::pow (2.0f, -(float) fret / 12.0f)) * 1.95f;
                g.setColour (Colour (0xff9a9a9a).withAlpha (0.8f));
                g.fillRect (cx - neckWidth / 2, y, neckWidth, 1.0f);
            }

            // Top: natural wood with a soft grain, or a sunburst.
            g.setColour (rim);
            g.fillPath (outline);
            Path top (outline);
            top.applyTransform (juce::AffineTransform::scale (0.975f, 0.985f, cx, bodyTop + bodyLength / 2));
            const Colour wood (body.topColour);
            const juce::Point<float> topCentre (cx, bodyTop + bodyLength * 0.62f);

            if (body.sunburst)
                g.setGradientFill (juce::ColourGradient (wood.brighter (0.35f), topCentre, Colour (0xff1c0d07), { cx + lowerWidth * 0.62f, topCentre.y }, true));
            else
                g.setGradientFill (juce::ColourGradient (wood.brighter (0.1f), topCentre, wood.darker (0.35f), { cx + lowerWidth * 0.7f, topCentre.y }, true));

            g.fillPath (top);
            {
                Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (top);
                Prng rng (mixSeed (0x97a1ull, (std::uint64_t) index));

                for (int i = 0; i < 70; ++i)
                {
                    const auto x = cx - lowerWidth / 2 + (float) rng.uniform() * lowerWidth;
                    g.setColour (juce::Colours::black.withAlpha ((float) (0.03 + 0.05 * rng.uniform())));
                    g.fillRect (x, bodyTop, 0.7f, bodyLength);
                }
            }

            g.setColour (Colour (0xfff0e6d0).withAlpha (0.85f));   // binding
            g.strokePath (outline, juce::PathStrokeType (1.4f));

            // Sound hole with rosette, pickguard, bridge and strings.
            const juce::Point<float> hole (cx, bodyTop + bodyLength * 0.33f);
            const auto holeRadius = lowerWidth * 0.135f;
            g.setColour (Colour (0xff2a1a10).withAlpha (0.85f));
            g.drawEllipse (hole.x - holeRadius - 4, hole.y - holeRadius - 4, 2 * holeRadius + 8, 2 * holeRadius + 8, 2.5f);
            g.setColour (Colour (0xff070505));
            g.fillEllipse (hole.x - holeRadius, hole.y - holeRadius, 2 * holeRadius, 2 * holeRadius);

            Path guard;
            guard.addEllipse (hole.x + holeRadius * 0.35f, hole.y + holeRadius * 0.2f, holeRadius * 1.45f, holeRadius * 1.9f);
            g.setColour (Colour (0xff1a0f0a).withAlpha (0.85f));
            g.fillPath (guard);

            const auto bridgeY = bodyTop + bodyLength * 0.70f;
            g.setColour (Colour (0xff1e130d));
            g.fillRoundedRectangle (cx - lowerWidth * 0.2f, bridgeY - 6, lowerWidth * 0.4f, 12, 4.0f);
            g.setColour (Colour (0xffeae4d2));
            g.fillRect (cx - 14.0f, bridgeY - 3.5f, 28.0f, 1.6f);

            for (int s = 0; s < 6; ++s)
            {
                const auto x = cx - 8.5f + 3.4f * (float) s;
                g.setColour (Colour (0xffd9d6cc).withAlpha (0.85f));
                g.fillRect (x, bodyTop - neckLength - 2, 0.7f, neckLength + 2 + (bridgeY - bodyTop));
            }

            return image;
        }

        // A side view, capsule to the left, facing the guitar beside it on the panel.
        Image microphone (int index)
        {
            constexpr int width = 297, height = 83;
            auto image = makeImage (width, height);
            Graphics g (image);
            const auto cy = height / 2.0f;

            auto metal = [&] (juce::Rectangle<float> r, Colour base, float corner)
            {
                g.setGradientFill (juce::ColourGradient (base.brighter (0.5f), 0, r.getY(), base.darker (0.7f), 0, r.getBottom(), false));
                g.fillRoundedRectangle (r, corner);
                g.setColour (juce::Colours::white.withAlpha (0.18f));
                g.fillRect (r.getX() + corner, r.getY() + r.getHeight() * 0.18f, r.getWidth() - 2 * corner, 1.2f);
            };

            auto grille = [&] (Path shape, juce::Rectangle<float> bounds)
            {
                g.setGradientFill (juce::ColourGradient (Colour (0xff8e9297), 0, bounds.getY(), Colour (0xff2b2d30), 0, bounds.getBottom(), false));
                g.fillPath (shape);
                Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (shape);
                g.setColour (juce::Colours::black.withAlpha (0.35f));

                for (auto x = bounds.getX(); x < bounds.getRight(); x += 3.0f)
                    g.fillRect (x, bounds.getY(), 1.0f, bounds.getHeight());

                for (auto y = bounds.getY(); y < bounds.getBottom(); y += 3.0f)
                    g.fillRect (bounds.getX(), y, bounds.getWidth(), 1.0f);
            };

            Path all;

            switch (index)
            {
                case 1:  // slim hypercardioid dynamic: long slotted head, one diameter throughout
                {
                    const juce::Rectangle<float> head (10, cy - 17, 92, 34), body (100, cy - 17, 178, 34);
                    all.addRoundedRectangle (head.getUnion (body), 6.0f);
                    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 0, 3 }).drawForPath (g, all);
                    metal (body, Colour (0xff2c2d30), 5.0f);
                    Path h; h.addRoundedRectangle (head, 6.0f);
                    g.setColour (Colour (0xff1a1b1d));
                    g.fillPath (h);
                    g.setColour (Colour (0xff6a6e73));

                    for (int i = 0; i < 12; ++i)
                        g.fillRoundedRectangle (18.0f + 6.5f * (float) i, cy - 12, 3.0f, 24, 1.5f);

                    metal ({ 98, cy - 18, 6, 36 }, Colour (0xff808488), 1.0f);
                    metal ({ 272, cy - 14, 16, 28 }, Colour (0xff6f7377), 2.0f);
                    break;
                }
                case 2:  // cardioid dynamic: tapered grille head on a slim body
                {
                    Path head;
                    head.startNewSubPath (14, cy - 21);
                    head.lineTo (88, cy - 16);
                    head.lineTo (88, cy + 16);
                    head.lineTo (14, cy + 21);
                    head.closeSubPath();
                    head = head.createPathWithRoundedCorners (6.0f);
                    const juce::Rectangle<float> body (86, cy - 15, 190, 30);
                    all = head;
                    all.addRoundedRectangle (body, 5.0f);
                    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 0, 3 }).drawForPath (g, all);
                    metal (body, Colour (0xff2a2b2e), 5.0f);
                    grille (head, head.getBounds());
                    metal ({ 84, cy - 17, 8, 34 }, Colour (0xff3a3b3e), 1.5f);
                    metal ({ 268, cy - 13, 16, 26 }, Colour (0xff6f7377), 2.0f);
                    break;
                }
                default: // pencil condenser: slim tube, short mesh head, thin ring
                {
                    const juce::Rectangle<float> head (12, cy - 14, 58, 28), body (68, cy - 13, 214, 26);
                    Path h; h.addRoundedRectangle (head, 7.0f);
                    all = h;
                    all.addRoundedRectangle (body, 4.0f);
                    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 0, 3 }).drawForPath (g, all);
                    metal (body, Colour (0xff303236), 4.0f);
                    grille (h, head);
                    metal ({ 68, cy - 14.5f, 5, 29 }, Colour (0xffb0b4b8), 1.0f);
                    g.setColour (accent);
                    g.fillEllipse (150, cy - 2.5f, 5, 5);
                    break;
                }
            }

            return image;
        }
    }

    std::vector<Picture> drawPictures (juce::Typeface::Ptr typeface)
    {
        const Fonts font { typeface };
        std::vector<Picture> pictures {
            { "About.png", about (font) },
            { "AppIcon.png", appIcon() },
            { "ArrowDX.png", arrowStrip (true) },
            { "ArrowSX.png", arrowStrip (false) },
            { "Background.png", background() },
            { "Button.png", buttonStrip() },
            { "Knob.png", knobStrip() },
            { "Layout.png", layout (font) },
            { "Led.png", ledStrip() },
            { "LedAnimated.png", ledAnimatedStrip() },
        };

        for (int i = 0; i < ImpulseResponseNames::numGuitars; ++i)
            pictures.push_back ({ std::string (ImpulseResponseNames::guitarResourcePrefixes[(size_t) i]) + ".png", guitar (i) });

        for (int i = 0; i < ImpulseResponseNames::numMics; ++i)
            pictures.push_back ({ std::string (ImpulseResponseNames::micResourceNames[(size_t) i]) + ".png", microphone (i) });

        return pictures;
    }
}
