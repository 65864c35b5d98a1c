/*
 * Draws every picture the generator embeds: the brushed background, the printed panel layout, film
 * strips for knobs, buttons, LEDs and arrows, the about box, the app icon, and one picture per
 * guitar and microphone. drawPictures is the only entry point. It calls each local painter and
 * pairs the result with a resource file name. Film strips go through drawStrip, which paints and
 * blurs each frame on its own with soften. The layout picture is printed from the
 * LutoraPanelLayout table and PanelPrint's texts, then blurred as a whole. All painters share the
 * colour constants, and grain comes from Prng instances seeded with fixed constants.
 */
#include "Pictures.h"

#include "GuitarBodies.h"
#include "PanelPrint.h"
#include "Prng.h"
#include "engine/ImpulseResponseNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace ResGen
{
    namespace
    {
        using juce::Colour;
        using juce::Graphics;
        using juce::Image;
        using juce::Path;

        // Used only to space the knurled skirt lines evenly round the knob cap.
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        // The sweep runs from -135 to +135 degrees, 270 degrees in all, which leaves the bottom
        // quarter open. onCircle and JUCE's addCentredArc both read angles this way, so ticks,
        // arcs and pointers line up.
        constexpr float knobStartAngle = -0.75f * juce::MathConstants<float>::pi;   // 0 is up, clockwise
        constexpr float knobEndAngle = 0.75f * juce::MathConstants<float>::pi;

        // accent red serves as the value arc, the lit LEDs, the pressed keys and arrows, the title
        // underline and the rosette ring.
        const Colour panelTop (0xff1f2125), panelBottom (0xff131417);
        const Colour frameFill (0xff1a1c1f), frameStroke (0xff34373d);
        const Colour textColour (0xffd9dbdf), dimText (0xff8e939a);
        const Colour accent (0xffff2f2f);

        // Wraps the one typeface so painters can ask for a font by height and extra kerning. The
        // kerning defaults to none; caption asks for 0.08, the same figure as PanelPrint::kerning.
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

        // The true argument clears the image to transparent black. The software image type gives
        // soften direct pixel access through BitmapData.
        Image makeImage (int width, int height)
        {
            return Image (Image::ARGB, width, height, true, juce::SoftwareImageType());
        }

        // Gaussian blur of a premultiplied ARGB image within one area, its edges held. The editor
        // draws every picture shrunk by bilinear sampling of single pixels, so detail finer than
        // the sampling step would break up or flicker between frames.
        void soften (Image& image, juce::Rectangle<int> area, float sigmaX, float sigmaY)
        {
            // The bitmap data covers only the given area, so the lambdas below address pixels
            // relative to it and nothing outside it changes.
            const Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          Image::BitmapData::readWrite);

            // One separable one-dimensional pass. A pass along rows followed by one along columns
            // gives the two-dimensional Gaussian at a fraction of the cost.
            auto pass = [&data] (float sigma, bool alongRows)
            {
                // A zero or negative sigma leaves that direction unblurred, so a Softening can
                // blur along one axis only.
                if (sigma <= 0.0f)
                    return;

                // The kernel reaches three sigmas each way. For example, sigma 1.5 gives radius
                // ceil(4.5) = 5, which makes 11 taps.
                const auto radius = (int) std::ceil (3.0f * sigma);
                std::vector<float> kernel ((size_t) (2 * radius + 1));
                float total = 0.0f;

                // The raw weights are divided by their total below so that they sum to one; flat
                // areas then keep their exact level.
                for (int i = -radius; i <= radius; ++i)
                    total += kernel[(size_t) (i + radius)] = std::exp (-0.5f * (float) (i * i) / (sigma * sigma));

                for (auto& w : kernel)
                    w /= total;

                const auto length = alongRows ? data.width : data.height;
                const auto lines = alongRows ? data.height : data.width;
                // Each line is copied out before it is blurred. Writing back in place would feed
                // already blurred pixels into the sums for the pixels after them.
                std::vector<float> line ((size_t) length * 4);

                // Maps (line, position along the line) to (x, y) for either direction, so the same
                // loop serves both passes.
                auto pixel = [&data, alongRows] (int across, int along)
                {
                    return reinterpret_cast<juce::PixelARGB*> (alongRows ? data.getPixelPointer (along, across) : data.getPixelPointer (across, along));
                };

                for (int l = 0; l < lines; ++l)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        const auto* p = pixel (l, i);
                        auto* out = &line[(size_t) i * 4];
                        // Channels are stored A, R, G, B as floats. Because the image is
                        // premultiplied, blurring them alike is correct at transparent edges.
                        out[0] = p->getAlpha(); out[1] = p->getRed(); out[2] = p->getGreen(); out[3] = p->getBlue();
                    }

                    for (int i = 0; i < length; ++i)
                    {
                        float sum[4] {};

                        for (int j = -radius; j <= radius; ++j)
                        {
                            // The index is clamped, so taps past either end repeat the edge pixel.
                            // This is how the edges are held, without pulling in pixels from
                            // outside the area.
                            const auto* in = &line[(size_t) juce::jlimit (0, length - 1, i + j) * 4];
                            const auto w = kernel[(size_t) (j + radius)];

                            for (int c = 0; c < 4; ++c)
                                sum[c] += w * in[c];
                        }

                        // Rounds to the nearest integer and clamps to 0..255.
                        auto value = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) (v + 0.5f)); };
                        const auto alpha = value (sum[0]);
                        // Each colour channel is capped at the alpha. This keeps the premultiplied
                        // rule that colour never exceeds alpha, which rounding could otherwise
                        // break.
                        pixel (l, i)->setARGB (alpha, std::min (alpha, value (sum[1])), std::min (alpha, value (sum[2])),
                                               std::min (alpha, value (sum[3])));
                    }
                }
            };

            pass (sigmaX, true);
            pass (sigmaY, false);
        }

        // The guitar and microphone pictures are shown at about a quarter of their size.
        Image softened (Image image, float sigma)
        {
            // Blurs the whole image with the same sigma in both directions and returns it.
            soften (image, image.getBounds(), sigma, sigma);
            return image;
        }

        // The single-value constructor is implicit, so callers can pass a plain float such as 1.2f
        // for a round blur, or a braced pair for different sigmas, as arrowStrip does.
        struct Softening
        {
            float x, y;
            Softening (float both) : x (both), y (both) {}
            Softening (float sx, float sy) : x (sx), y (sy) {}
        };

        // Draws each frame of a vertical strip on its own and softens it there, so that no frame
        // bleeds into the next and equal frames come out identical wherever they lie in the strip.
        Image drawStrip (int width, int frameHeight, int frames, Softening softening,
                         const std::function<void (Graphics&, int)>& paintFrame)
        {
            // Frames are stacked top to bottom, with frame k at y = k * frameHeight. The knob
            // strip, for example, is 65 frames of 160 pixels, 10400 pixels tall.
            auto strip = makeImage (width, frameHeight * frames);
            Graphics stripGraphics (strip);

            for (int k = 0; k < frames; ++k)
            {
                // Each frame starts on its own transparent image, so the blur at its border sees
                // only transparency and never its neighbour.
                auto frame = makeImage (width, frameHeight);

                {
                    // The Graphics context lives in its own scope, so it is gone before soften
                    // opens the pixels for reading and writing.
                    Graphics g (frame);
                    paintFrame (g, k);
                }

                soften (frame, frame.getBounds(), softening.x, softening.y);
                // The strip was cleared to transparent, so drawing the frame over it leaves the
                // frame's pixels as they are.
                stripGraphics.drawImageAt (frame, 0, k * frameHeight);
            }

            return strip;
        }

        // Draws a single line of text with 0.08 letter spacing, without ellipsis.
        void caption (Graphics& g, const Fonts& font, const char* text, juce::Rectangle<float> area, float height,
                      Colour colour, juce::Justification justification = juce::Justification::centred)
        {
            g.setColour (colour);
            g.setFont (font (height, 0.08f));
            g.drawText (text, area, justification, false);
        }

        // Angle 0 gives the point straight above the centre, and positive angles turn clockwise
        // because screen y grows downward. For example, angle pi/2 gives (centre.x + radius,
        // centre.y).
        juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
        {
            return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
        }

        // Draws height / 2 full-width lines one unit tall at random heights, each white or black
        // with equal odds and alpha between 0.3 and 1.0 times strength. A 1025-pixel plate gets
        // 512 lines.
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

        // The radial gradient is clear at the centre and reaches black at the given alpha at the
        // distance of the top-left corner, so the corners come out darkest.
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
            // The vignette is painted last so that it darkens the grain as well as the gradient.
            const auto area = image.getBounds().toFloat();

            g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, area.getHeight(), false));
            g.fillRect (area);
            brushedTexture (g, image.getWidth(), image.getHeight(), grainSeed, grain);
            vignette (g, area, edgeShade);
        }

        //==============================================================================
        Image background()
        {
            // The background gets its own grain seed and stronger edge shading than the about
            // plate.
            auto image = makeImage (2539, 1025);
            Graphics g (image);
            brushedPlate (g, image, Colour (0xff1c1e21), Colour (0xff0e0f11), 0xbac6ull, 0.035f, 0.55f);
            return image;
        }

        //==============================================================================
        // The panel, printed around the main view's control table.
        using PanelPrint::toFloat;

        // Captions and scale figures are printed in two greys, a little apart from the white of
        // titles and section names.
        const Colour controlInk (0xffaab0b8), scaleInk (0xff8d939b);

        // Translates PanelPrint's ink kinds into colours; titles and section names share
        // textColour. The return after the switch covers any value outside the listed kinds.
        Colour inkColour (PanelPrint::Ink ink)
        {
            switch (ink)
            {
                case PanelPrint::Ink::title:
                case PanelPrint::Ink::section:  return textColour;
                case PanelPrint::Ink::maker:    return dimText;
                case PanelPrint::Ink::control:  return controlInk;
                case PanelPrint::Ink::scale:    return scaleInk;
            }

            return textColour;
        }

        // Ticks spread evenly over the 270-degree sweep, with the ends and the middle marked as
        // major. With 11 ticks the majors are 0, 5 and 10; with 5 they are 0, 2 and 4. All ticks
        // start at 0.475 of the knob size. Majors reach PanelPrint::knobMarkOuter (0.54), minors
        // reach 0.02 less. PanelPrint sets each knob caption's ink to end 0.8 units above
        // knobMarkOuter, so the caption clears the longest tick.
        void knobMarks (Graphics& g, const LutoraPanelLayout::Knob& knob)
        {
            const auto area = PanelPrint::knobArea (knob);
            const auto size = area.getWidth();
            const auto centre = area.getCentre();
            const bool small = knob.size < 32;
            const int ticks = small ? 5 : 11;   // eleven marks would merge into a ring on the small knobs
            const auto inner = size * 0.475f, outer = size * (PanelPrint::knobMarkOuter - 0.02f);

            for (int i = 0; i < ticks; ++i)
            {
                // Dividing by ticks - 1 puts the first and last ticks exactly on the start and end
                // angles; ticks is always 5 or 11, so the divisor is never zero.
                const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) i / (float) (ticks - 1);
                const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
                g.setColour (major ? textColour.withAlpha (0.85f) : dimText.withAlpha (0.75f));
                g.drawLine ({ onCircle (centre, inner, angle), onCircle (centre, major ? size * PanelPrint::knobMarkOuter : outer, angle) },
                            major ? 0.75f : 0.6f);
            }
        }

        // A recess printed into the plate: darker inside, shaded along its top, lit along its bottom.
        void recess (Graphics& g, juce::Rectangle<float> r, float corner, Colour fill, float depth)
        {
            // The faint highlight is offset 0.45 down and drawn before the fill, so only the
            // sliver below the bottom edge stays visible. That sliver is the lit lower lip.
            g.setColour (juce::Colours::white.withAlpha (0.07f * depth));
            g.drawRoundedRectangle (r.translated (0, 0.45f), corner, 0.6f);
            g.setColour (fill);
            g.fillRoundedRectangle (r, corner);

            // The saved state restores the clip afterwards. Clipping to the rounded shape keeps
            // the top shading out of the corners.
            Graphics::ScopedSaveState state (g);
            Path inside;
            inside.addRoundedRectangle (r, corner);
            g.reduceClipRegion (inside);
            // Shading fades from black to clear over 3 units or half the height, whichever is
            // less; a 6-unit rectangle, for example, shades its top 3 units.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f * depth), 0, r.getY(),
                                                     juce::Colours::transparentBlack, 0, r.getY() + juce::jmin (3.0f, r.getHeight() * 0.5f), false));
            g.fillRect (r);
            g.setColour (juce::Colours::black.withAlpha (0.6f * depth));
            // A dark rim drawn 0.2 units outside the recess outlines its edge.
            g.drawRoundedRectangle (r.expanded (0.2f), corner, 0.6f);
        }

        // Prints the meter recess and its scale marks. The marks sit 0.6 units outside the slot on
        // both sides, and PanelPrint places its figures beyond meterMarkLength so they clear the
        // long marks.
        void meterSlot (Graphics& g, const LutoraPanelLayout::Rect& meter)
        {
            const auto slot = PanelPrint::meterSlot (meter);
            recess (g, slot, 4.5f, Colour (0xff07080a), 1.0f);

            // Scale marks every 6 dB on both sides, the longer ones beside the figures.
            for (int db = 0; db >= (int) PanelPrint::meterFloorDb; db -= PanelPrint::meterScaleStepDb)
            {
                // The loop runs from 0 to -54 dB inclusive in 6 dB steps, which gives ten marks
                // per side.
                const auto y = PanelPrint::meterY (meter, (float) db);
                // This matches the figure loop in PanelPrint::texts: figures stand at 0, -12, -24,
                // -36 and -48. The -54 mark gets no figure and stays short.
                const bool labelled = db % PanelPrint::meterLabelStepDb == 0 && db > (int) PanelPrint::meterFloorDb;
                // Long marks are 2.6 units and short ones 1.56.
                const auto length = labelled ? PanelPrint::meterMarkLength : PanelPrint::meterMarkLength * 0.6f;
                g.setColour ((labelled ? controlInk : scaleInk).withAlpha (0.85f));
                g.fillRect (slot.getX() - 0.6f - length, y - 0.3f, length, 0.6f);
                g.fillRect (slot.getRight() + 0.6f, y - 0.3f, length, 0.6f);
            }
        }

        // The background gradient and grain are painted in image pixels, so the grain lines stay
        // one pixel tall. The scale transform then switches to view units, and all later
        // coordinates come from the layout table. The texts are drawn last so they lie over every
        // frame, recess and socket.
        void printPanel (Image& image, const Fonts& font)
        {
            using namespace LutoraPanelLayout;
            Graphics g (image);
            const auto pixels = image.getBounds().toFloat();

            g.setGradientFill (juce::ColourGradient (panelTop, 0, 0, panelBottom, 0, pixels.getHeight(), false));
            g.fillRect (pixels);
            brushedTexture (g, image.getWidth(), image.getHeight(), 0x1a40ull, 0.025f);

            // Maps the table's widthUnits by heightUnits onto the full image.
            g.addTransform (juce::AffineTransform::scale (image.getWidth() / (float) widthUnits,
                                                          image.getHeight() / (float) heightUnits));

            g.setColour (accent);   // under the product name
            // The title's text area in PanelPrint runs from y 6 to y 22, so this 1.2-unit bar
            // starts just below it at y 22.5.
            g.fillRoundedRectangle (11, 22.5f, 18, 1.2f, 0.6f);

            for (const auto& section : sections)
            {
                const auto frame = toFloat (section.frame);
                // Each frame is filled with a slightly lit-to-shaded gradient. A black outline
                // drawn 0.35 units lower acts as a cast shadow, and the lighter stroke on top
                // marks the edge.
                g.setGradientFill (juce::ColourGradient (frameFill.brighter (0.08f), 0, frame.getY(), frameFill.darker (0.15f), 0, frame.getBottom(), false));
                g.fillRoundedRectangle (frame, 3.0f);
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawRoundedRectangle (frame.translated (0, 0.35f), 3.0f, 0.6f);
                g.setColour (frameStroke);
                g.drawRoundedRectangle (frame, 3.0f, 0.5f);
            }

            // Wells behind the guitar and microphone pictures and their names.
            recess (g, toFloat (guitarView).expanded (1.0f), 2.5f, Colour (0xff0d0e10), 1.0f);
            // The microphone well is widened by 2 and heightened by 3 units, against 1 for the
            // guitar well.
            recess (g, toFloat (micView).expanded (2.0f, 3.0f), 2.5f, Colour (0xff0d0e10), 1.0f);

            // These are the wells behind the guitar and microphone names, between their step
            // arrows.
            for (const auto& d : choiceDisplays)
                recess (g, toFloat (d), 2.0f, Colour (0xff0b0c0e), 1.0f);

            // PanelPrint::readouts already drops duplicates, so knobs that share a value label get
            // one recess. Depth 0.6 keeps these recesses shallower than the others.
            for (const auto& r : PanelPrint::readouts())
                recess (g, r, 2.0f, Colour (0xff121315), 0.6f);

            meterSlot (g, inputMeter);
            meterSlot (g, outputMeter);

            // Knobs without a caption share their place with a captioned knob, so each place gets
            // its marks only once.
            for (const auto& knob : knobs)
                if (knob.caption != nullptr)
                    knobMarks (g, knob);

            // Seats under the switch bodies and sockets under every LED.
            for (const auto& s : switches)
                recess (g, toFloat (s.body).expanded (0.9f), 2.2f, Colour (0xff08090a), 1.0f);

            // Each LED socket is a dark ellipse 0.8 units larger than the LED, with a faint
            // highlight offset 0.3 units down like the recess lip.
            auto socket = [&g] (const Rect& r)
            {
                const auto area = toFloat (r).expanded (0.8f);
                g.setColour (juce::Colours::black.withAlpha (0.7f));
                g.fillEllipse (area);
                g.setColour (juce::Colours::white.withAlpha (0.07f));
                g.drawEllipse (area.translated (0, 0.3f), 0.5f);
            };

            for (const auto& s : switches)
                socket (s.led);

            // Every power LED from the layout table gets a socket as well.
            for (const auto& p : powers)
                socket (p.led);

            socket (compLed);

            // Texts are drawn through PanelPrint::arrange rather than drawText, so the picture
            // carries exactly the glyph placement that the resource tests measure against the
            // controls.
            for (const auto& text : PanelPrint::texts (font.typeface))
            {
                g.setColour (inkColour (text.ink));
                PanelPrint::arrange (text, font.typeface).draw (g);
            }
        }

        Image layout (const Fonts& font)
        {
            using namespace LutoraPanelLayout;
            // The picture size comes from the layout table.
            auto image = makeImage (pictureWidth, pictureHeight);
            printPanel (image, font);

            // The editor shrinks this picture by plain bilinear sampling, which breaks thin strokes
            // and small letters apart; a slight blur keeps them whole down to the smallest window.
            soften (image, image.getBounds(), 1.5f, 1.5f);
            // Blurring the finished picture as a whole keeps the printed strokes and small letters
            // intact when it is shrunk.
            return image;
        }

        //==============================================================================
        // Knob frames are shown from 19 to 64 pixels: broad pointer and arc, no hairlines.
        void knobFrame (Graphics& g, float size, float proportion)
        {
            const juce::Point<float> c (size / 2, size / 2);
            // The proportion maps linearly onto the sweep: 0 is -135 degrees, 0.5 points straight
            // up and 1 is +135 degrees.
            const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * proportion;
            // For a 160-pixel frame the track has radius 66.4 and width 12.8.
            const auto trackRadius = size * 0.415f, trackWidth = size * 0.08f;

            Path track;
            track.addCentredArc (c.x, c.y, trackRadius, trackRadius, 0, knobStartAngle, knobEndAngle, true);
            g.setColour (Colour (0xff08090a));
            g.strokePath (track, juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // At proportion 0 the value arc is skipped; a zero-length arc with round caps would
            // still leave a red dot.
            if (proportion > 0.0f)
            {
                Path value;
                value.addCentredArc (c.x, c.y, trackRadius, trackRadius, 0, knobStartAngle, angle, true);
                g.setColour (accent);
                // The value stroke is 0.62 of the track width, so a dark rim of track stays
                // visible on both sides of it.
                g.strokePath (value, juce::PathStrokeType (trackWidth * 0.62f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            const auto capRadius = size * 0.33f;
            Path cap;
            cap.addEllipse (c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius);
            // The shadow radius and offset are truncated to whole pixels: for 160 pixels the
            // radius is 12 and the offset 5 (from 5.6).
            juce::DropShadow (juce::Colours::black.withAlpha (0.8f), (int) (size * 0.08f), { 0, (int) (size * 0.035f) }).drawForPath (g, cap);

            g.setGradientFill (juce::ColourGradient (Colour (0xff5c6067), c.x, c.y - capRadius, Colour (0xff151618), c.x, c.y + capRadius, false));
            g.fillPath (cap);

            // Knurled skirt, turning with the knob.
            g.setColour (juce::Colours::black.withAlpha (0.3f));

            for (int i = 0; i < 36; ++i)
            {
                const auto a = angle + twoPi * (float) i / 36.0f;
                g.drawLine ({ onCircle (c, capRadius * 0.84f, a), onCircle (c, capRadius * 0.98f, a) }, size * 0.012f);
            }

            // The face is 0.8 of the cap, and its gradient runs the other way (dark top, light
            // bottom) so it reads as a dished centre.
            const auto faceRadius = capRadius * 0.8f;
            g.setGradientFill (juce::ColourGradient (Colour (0xff1e2023), c.x, c.y - faceRadius, Colour (0xff383b40), c.x, c.y + faceRadius, false));
            g.fillEllipse (c.x - faceRadius, c.y - faceRadius, 2 * faceRadius, 2 * faceRadius);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawEllipse (c.x - faceRadius, c.y - faceRadius, 2 * faceRadius, 2 * faceRadius, size * 0.012f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawEllipse (c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius, size * 0.012f);

            // The pointer runs out over the skirt, dark-edged so it reads on any part of the cap.
            const juce::Line<float> pointer (onCircle (c, capRadius * 0.15f, angle), onCircle (c, capRadius * 0.97f, angle));
            // The dark stroke is 0.11 of the size and the white one on top 0.07, which leaves a
            // dark edge of 0.02 of the size on each side.
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawLine (pointer, size * 0.11f);
            g.setColour (Colour (0xfff5f5f5));
            g.drawLine (pointer, size * 0.07f);
        }

        Image knobStrip()
        {
            // Frame k shows proportion k / 64: frame 0 is the minimum, frame 32 the middle and
            // frame 64 the maximum.
            constexpr int size = 160, frames = 65;
            return drawStrip (size, size, frames, 1.2f, [] (Graphics& g, int k)
            {
                knobFrame (g, (float) size, (float) k / (float) (frames - 1));
            });
        }

        // Shown at 10 x 10 units: up is a raised grey key, pressed sinks in, darkens and lights
        // its edge.
        Image buttonStrip()
        {
            // Frame 0 is the key up and frame 1 pressed.
            constexpr int size = 196;
            return drawStrip (size, size, 2, 3.0f, [] (Graphics& g, int k)
            {
                const bool pressed = k == 1;
                // The pressed key is inset by 27 instead of 20, so it is 142 pixels wide instead
                // of 156 and looks sunk.
                const auto body = juce::Rectangle<float> (0, 0, (float) size, (float) size).reduced (pressed ? 27.0f : 20.0f);
                Path shape;
                shape.addRoundedRectangle (body, 28.0f);

                // A pressed key glows red with no offset; a key that is up casts a black shadow 8
                // pixels down.
                if (pressed)
                    juce::DropShadow (accent.withAlpha (0.75f), 22, {}).drawForPath (g, shape);
                else
                    juce::DropShadow (juce::Colours::black.withAlpha (0.85f), 16, { 0, 8 }).drawForPath (g, shape);

                g.setGradientFill (juce::ColourGradient (pressed ? Colour (0xff111214) : Colour (0xff62666d), 0, body.getY(),
                                                         pressed ? Colour (0xff272a2e) : Colour (0xff25272b), 0, body.getBottom(), false));
                g.fillPath (shape);

                if (pressed)
                {
                    g.setColour (accent);
                    g.strokePath (shape, juce::PathStrokeType (9.0f));
                    g.setColour (juce::Colours::black.withAlpha (0.6f));   // shade inside the top edge
                    // A dark band 14 pixels tall inside the top edge of the sunk key.
                    g.fillRoundedRectangle (body.reduced (5.0f).withHeight (14.0f), 10.0f);
                }
                else
                {
                    g.setColour (juce::Colours::black);
                    g.strokePath (shape, juce::PathStrokeType (7.0f));
                    g.setColour (juce::Colours::white.withAlpha (0.22f));   // light along the top edge
                    g.fillRoundedRectangle (body.reduced (10.0f).withHeight (10.0f), 5.0f);
                }
            });
        }

        // Shown at 6 x 6 units: smooth gradients only, as anything finer falls between the
        // pixels the editor samples.
        void ledFrame (Graphics& g, float size, float brightness)
        {
            // For a 120-pixel frame the bezel radius is 51.6 and the lens radius 39.6.
            const juce::Point<float> c (size / 2, size / 2);
            const auto bezel = size * 0.43f, lens = size * 0.33f;

            g.setGradientFill (juce::ColourGradient (Colour (0xff35373c), c.x, c.y - bezel, Colour (0xff060607), c.x, c.y + bezel, false));
            g.fillEllipse (c.x - bezel, c.y - bezel, 2 * bezel, 2 * bezel);

            const Colour offRim (0xff160505), offCore (0xff3a0d0b), hot (0xffffe0d4);
            // The brightness blends linearly from the off colours at 0 to lit red at 1. The
            // in-between values are used by the animated strip.
            const auto rim = offRim.interpolatedWith (accent.darker (0.3f), brightness);
            const auto core = offCore.interpolatedWith (accent.interpolatedWith (hot, 0.6f), brightness);
            // The radial core starts slightly above the centre and fades to the rim colour at the
            // lens radius.
            g.setGradientFill (juce::ColourGradient (core, { c.x, c.y - lens * 0.15f }, rim, { c.x + lens, c.y }, true));
            g.fillEllipse (c.x - lens, c.y - lens, 2 * lens, 2 * lens);

            // The glow reaches the frame edge, with a stop at 0.6 that holds half the centre's
            // alpha.
            if (brightness > 0.0f)   // light spilling over the bezel
            {
                juce::ColourGradient glow (accent.withAlpha (0.6f * brightness), c, accent.withAlpha (0.0f), { c.x + size * 0.5f, c.y }, true);
                glow.addColour (0.6, accent.withAlpha (0.3f * brightness));
                g.setGradientFill (glow);
                g.fillEllipse (0, 0, size, size);
            }

            // The lens highlight grows from alpha 0.05 when dark to 0.35 when fully lit.
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.3f * brightness));
            g.fillEllipse (c.x - lens * 0.5f, c.y - lens * 0.78f, lens * 0.9f, lens * 0.55f);
        }

        Image ledStrip()
        {
            // Frame 0 is off and frame 1 on.
            return drawStrip (120, 120, 2, 4.0f, [] (Graphics& g, int k) { ledFrame (g, 120.0f, k == 1 ? 1.0f : 0.0f); });
        }

        // Compressor LED: frame trunc(gain * 62); lit by the gain reduction, dark at unity and above.
        Image ledAnimatedStrip()
        {
            // The reduction for frame k is (62 - k) / 62, clamped: frame 0 gives 1 and frame 31
            // gives 0.5. Frames 62 to 71 are all dark.
            return drawStrip (120, 120, 72, 4.0f, [] (Graphics& g, int k)
            {
                // The least reduction already glows faintly, so the lamp never hides that it works.
                const auto reduction = juce::jlimit (0.0f, 1.0f, (62.0f - (float) k) / 62.0f);
                // The square root lifts small reductions. Frame 61 (reduction about 0.016) gives
                // brightness about 0.26, and frame 31 gives about 0.75.
                ledFrame (g, 120.0f, reduction > 0.0f ? 0.15f + 0.85f * std::sqrt (reduction) : 0.0f);
            });
        }

        // Drawn in a 258 x 258 square and stretched to the 359-pixel frame height, because the
        // main view shows each frame in a square. Up is a light arrow; pressed sinks in and lights.
        Image arrowStrip (bool pointsRight)
        {
            // The stretch is about 1.39. The vertical blur is scaled by it, so once the frame is
            // shown squashed into a square the blur looks round.
            constexpr int width = 258, frameHeight = 359;
            constexpr float stretch = (float) frameHeight / (float) width;
            return drawStrip (width, frameHeight, 2, { 5.0f, 5.0f * stretch }, [pointsRight] (Graphics& g, int k)
            {
                // Everything below is drawn in the 258-pixel square's coordinates and stretched
                // vertically by this transform.
                g.addTransform (juce::AffineTransform::scale (1.0f, stretch));
                const bool pressed = k == 1;
                // The pressed inset pulls in all three corners: the base moves to x 88 between y
                // 60 and 198, and the tip to x 194.
                const auto inset = pressed ? 12.0f : 0.0f;

                Path triangle;
                // The tip's y of 129 is midway between 48 and 210, so the arrow is symmetric about
                // its horizontal centre line, both up and pressed.
                triangle.addTriangle (76 + inset, 48 + inset, 76 + inset, 210 - inset, 206 - inset, 129);
                triangle = triangle.createPathWithRoundedCorners (20.0f);

                // The mirror is about x = 129, so a left arrow's base sits at x 182 and its tip at
                // x 52.
                if (! pointsRight)
                    triangle.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, width / 2.0f, 0.0f));

                if (pressed)
                    juce::DropShadow (accent.withAlpha (0.7f), 26, {}).drawForPath (g, triangle);
                else
                    juce::DropShadow (juce::Colours::black.withAlpha (0.85f), 18, { 0, 7 }).drawForPath (g, triangle);

                // The gradient spans y 48 to 210, the unpressed triangle's height.
                g.setGradientFill (juce::ColourGradient (pressed ? accent.brighter (0.2f) : Colour (0xffdfe2e6), 0, 48,
                                                         pressed ? accent.darker (0.45f) : Colour (0xff8a8e94), 0, 210, false));
                g.fillPath (triangle);
                g.setColour (juce::Colours::black.withAlpha (pressed ? 0.35f : 0.5f));
                g.strokePath (triangle, juce::PathStrokeType (7.0f));
            });
        }

        //==============================================================================
        void rosette (Graphics& g, juce::Point<float> c, float radius)
        {
            // Ring index 1 (0.93) is drawn in red and thicker (0.02 of the radius against 0.008).
            // The white rings grow more opaque inward, from alpha 0.12 to 0.32.
            const float rings[] { 1.0f, 0.93f, 0.80f, 0.76f, 0.60f };

            for (size_t i = 0; i < std::size (rings); ++i)
            {
                const auto r = radius * rings[i];
                g.setColour (i == 1 ? accent.withAlpha (0.9f) : juce::Colours::white.withAlpha (0.12f + 0.05f * (float) i));
                g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, radius * (i == 1 ? 0.02f : 0.008f));
            }

            // The hole's radius is 0.52, inside the innermost ring at 0.60.
            const auto hole = radius * 0.52f;
            g.setGradientFill (juce::ColourGradient (Colour (0xff050506), c, Colour (0xff111215), { c.x + hole, c.y }, true));
            g.fillEllipse (c.x - hole, c.y - hole, 2 * hole, 2 * hole);
        }

        Image about (const Fonts& font)
        {
            auto image = makeImage (2212, 850);
            Graphics g (image);
            // A seed of its own gives the about plate a grain unlike the background's.
            brushedPlate (g, image, Colour (0xff1d1f23), Colour (0xff0d0e10), 0xab0a7ull, 0.03f, 0.5f);

            // Centred at 400 with radius 290, the rosette spans x 110 to 690, clear of the text,
            // which starts at 820.
            rosette (g, { 400.0f, 400.0f }, 290.0f);

            // The about box writes the version into (670, 764, 300, 36): kept clear.
            caption (g, font, "CA LUTORA", { 820, 170, 1300, 220 }, 200.0f, textColour, juce::Justification::centredLeft);
            // A red bar 160 wide under the product name, between it and the subtitle.
            g.setColour (accent);
            g.fillRect (828.0f, 410.0f, 160.0f, 8.0f);
            caption (g, font, "ACOUSTIC GUITAR PREAMP", { 826, 450, 1300, 70 }, 58.0f, dimText, juce::Justification::centredLeft);
            // This text is right-aligned within x 1300 to 2120, well to the right of the version's
            // area, which ends at x 970.
            caption (g, font, "CORVELLA AUDIO", { 1300, 740, 820, 70 }, 50.0f, textColour.withAlpha (0.8f), juce::Justification::centredRight);
            return image;
        }

        Image appIcon()
        {
            // The tile is 480 pixels square with a corner of 96, and the rosette of radius 170
            // sits at its centre.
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
            // guitarBodies must hold an entry for every index passed in; its length, width,
            // cutaway, colours and sunburst fields shape the drawing.
            const auto& body = guitarBodies[(size_t) index];
            constexpr int width = 250, height = 400;
            auto image = makeImage (width, height);
            Graphics g (image);

            // With a length factor of 1 the body is 196 pixels long, and bodyTop is 397 - 196 =
            // 201.
            const auto bodyLength = 196.0f * (float) body.bodyLength;
            const auto lowerWidth = 158.0f * (float) body.bodyWidth;
            const auto cx = width / 2.0f;
            const auto bodyBottom = height - 3.0f, bodyTop = bodyBottom - bodyLength;

            // Each bout is a half-ellipse profile along t. Raising both to the sixth power,
            // summing and taking the sixth root comes close to the larger of the two but rounds
            // the join into a waist. At t = 0.25 only the upper bout counts, giving 0.4 of
            // lowerWidth. At t = 0.5 the upper bout is 0 and the lower about 0.89, giving 0.89 of
            // the half width. At t = 0.655 the half width is full. At t = 0 and t = 1 both bouts
            // are 0, so the outline closes on the centre line.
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

            // The bass side runs from the neck joint to the tail at cx minus the half width.
            for (int i = 0; i <= steps; ++i)     // bass side, down
            {
                const auto t = (float) i / steps;
                const juce::Point<float> p (cx - halfWidth (t), bodyTop + t * bodyLength);
                i == 0 ? outline.startNewSubPath (p) : outline.lineTo (p);
            }

            // Coming back up the treble side closes the loop, and closeSubPath joins it at the
            // neck joint.
            for (int i = steps; i >= 0; --i)     // treble side, up, with the cutaway carved out
            {
                const auto t = (float) i / steps;
                auto w = halfWidth (t);

                // Venetian cutaway: a concave arc from the neck heel out to the upper bout.
                if (body.cutaway)
                {
                    // The cutaway is a circle of radius 0.3 of the body length, and depth is the
                    // distance below the body top. The limit starts at the neck's half width (11)
                    // and widens to 11 + radius at depth = radius. For a 196-pixel body the radius
                    // is 58.8; at depth 29.4 the limit is about 18.9.
                    const auto radius = 0.3f * bodyLength, depth = t * bodyLength;

                    if (depth < radius)
                        w = std::min (w, neckWidth / 2 + radius - std::sqrt (radius * radius - depth * depth));
                }

                outline.lineTo (cx + w, bodyTop + t * bodyLength);
            }

            outline.closeSubPath();

            // Neck and headstock.
            const auto headTop = bodyTop - neckLength - 44.0f;
            // The body's shadow goes down first, then the head, neck and frets. The body is filled
            // afterwards and covers the neck's 30-pixel run below bodyTop.
            juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 3 }).drawForPath (g, outline);

            const Colour rim (body.rimColour);
            Path head;
            head.addRoundedRectangle (cx - 17, headTop, 34, 48, 6.0f);
            g.setColour (rim.darker (0.4f));
            g.fillPath (head);
            g.setColour (juce::Colour (0xffc8c8c8));

            // Three tuner pegs on each side, 13 pixels apart.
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
                // Each fret lies 1 - 2^(-n/12) of the way along a scale of 1.95 neck lengths, so
                // fret 12 falls at 146 of the neck's 150 pixels. Frets 13 and 14 land below
                // bodyTop and are painted over when the body is filled.
                const auto y = bodyTop - neckLength + neckLength * (1.0f - std::pow (2.0f, -(float) fret / 12.0f)) * 1.95f;
                g.setColour (Colour (0xff9a9a9a).withAlpha (0.8f));
                g.fillRect (cx - neckWidth / 2, y, neckWidth, 1.6f);
            }

            // Top: natural wood with a soft grain, or a sunburst.
            g.setColour (rim);
            g.fillPath (outline);
            Path top (outline);
            // The top is scaled to 97.5% by 98.5% about the body's middle, which leaves a band of
            // the rim colour showing round it.
            top.applyTransform (juce::AffineTransform::scale (0.975f, 0.985f, cx, bodyTop + bodyLength / 2));
            const Colour wood (body.topColour);
            const juce::Point<float> topCentre (cx, bodyTop + bodyLength * 0.62f);

            // A sunburst fades from lightened wood to near black at 0.62 of lowerWidth. Natural
            // wood only darkens toward 0.7 of it.
            if (body.sunburst)
                g.setGradientFill (juce::ColourGradient (wood.brighter (0.35f), topCentre, Colour (0xff1c0d07), { cx + lowerWidth * 0.62f, topCentre.y }, true));
            else
                g.setGradientFill (juce::ColourGradient (wood.brighter (0.1f), topCentre, wood.darker (0.35f), { cx + lowerWidth * 0.7f, topCentre.y }, true));

            g.fillPath (top);
            {
                Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (top);
                // Seeding with the index gives each guitar its own grain, the same on every run
                // that uses the same Prng.
                Prng rng (mixSeed (0x97a1ull, (std::uint64_t) index));

                // Seventy faint vertical streaks, clipped to the top.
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
            // For a width factor of 1 the hole's radius is about 21.3 pixels; a dark ring 4 pixels
            // outside it stands for the rosette.
            const auto holeRadius = lowerWidth * 0.135f;
            g.setColour (Colour (0xff2a1a10).withAlpha (0.85f));
            g.drawEllipse (hole.x - holeRadius - 4, hole.y - holeRadius - 4, 2 * holeRadius + 8, 2 * holeRadius + 8, 2.5f);
            g.setColour (Colour (0xff070505));
            g.fillEllipse (hole.x - holeRadius, hole.y - holeRadius, 2 * holeRadius, 2 * holeRadius);

            Path guard;
            // The guard sits below and to the treble side of the hole.
            guard.addEllipse (hole.x + holeRadius * 0.35f, hole.y + holeRadius * 0.2f, holeRadius * 1.45f, holeRadius * 1.9f);
            g.setColour (Colour (0xff1a0f0a).withAlpha (0.85f));
            g.fillPath (guard);

            const auto bridgeY = bodyTop + bodyLength * 0.70f;
            g.setColour (Colour (0xff1e130d));
            g.fillRoundedRectangle (cx - lowerWidth * 0.2f, bridgeY - 6, lowerWidth * 0.4f, 12, 4.0f);
            g.setColour (Colour (0xffeae4d2));
            g.fillRect (cx - 14.0f, bridgeY - 3.5f, 28.0f, 1.6f);

            // Six strings 3.4 pixels apart span cx - 8.5 to cx + 8.5 within the 22-pixel neck,
            // running from the nut down to the bridge.
            for (int s = 0; s < 6; ++s)
            {
                const auto x = cx - 8.5f + 3.4f * (float) s;
                g.setColour (Colour (0xffd9d6cc).withAlpha (0.85f));
                g.fillRect (x, bodyTop - neckLength - 2, 1.2f, neckLength + 2 + (bridgeY - bodyTop));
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

            // Paints a bar as metal: a vertical gradient from light to dark, plus a highlight line
            // at 18% of its height.
            auto metal = [&] (juce::Rectangle<float> r, Colour base, float corner)
            {
                g.setGradientFill (juce::ColourGradient (base.brighter (0.5f), 0, r.getY(), base.darker (0.7f), 0, r.getBottom(), false));
                g.fillRoundedRectangle (r, corner);
                g.setColour (juce::Colours::white.withAlpha (0.18f));
                g.fillRect (r.getX() + corner, r.getY() + r.getHeight() * 0.18f, r.getWidth() - 2 * corner, 1.2f);
            };

            // Paints a mesh: a grey gradient, then dark one-unit lines every 3 units each way,
            // clipped to the shape.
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

            // Only indices 1 and 2 have their own shapes; every other index, 0 included, draws the
            // pencil condenser.
            switch (index)
            {
                case 1:  // slim hypercardioid dynamic: long slotted head, one diameter throughout
                {
                    const juce::Rectangle<float> head (10, cy - 17, 92, 34), body (100, cy - 17, 178, 34);
                    // The combined outline serves only to cast one shadow under head and body
                    // together.
                    all.addRoundedRectangle (head.getUnion (body), 6.0f);
                    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 0, 3 }).drawForPath (g, all);
                    metal (body, Colour (0xff2c2d30), 5.0f);
                    Path h; h.addRoundedRectangle (head, 6.0f);
                    g.setColour (Colour (0xff1a1b1d));
                    g.fillPath (h);
                    g.setColour (Colour (0xff6a6e73));

                    for (int i = 0; i < 12; ++i)
                        g.fillRoundedRectangle (18.0f + 6.5f * (float) i, cy - 12, 3.0f, 24, 1.5f);

                    // A bright collar over the joint between head and body.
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
                    // The combined path is the head followed by the body's rounded rectangle.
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
                    // A bright ring where the head meets the tube, and a red dot on the body.
                    metal ({ 68, cy - 14.5f, 5, 29 }, Colour (0xffb0b4b8), 1.0f);
                    g.setColour (accent);
                    g.fillEllipse (150, cy - 2.5f, 5, 5);
                    break;
                }
            }

            return image;
        }
    }

    // Returns every picture with its resource file name. The fixed pictures come first, then one
    // per guitar and one per microphone, with names built from ImpulseResponseNames.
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

        // Guitar indices run from 0 to numGuitars - 1, and each picture is softened with sigma 0.9
        // before it is stored.
        for (int i = 0; i < ImpulseResponseNames::numGuitars; ++i)
            pictures.push_back ({ std::string (ImpulseResponseNames::guitarResourcePrefixes[(size_t) i]) + ".png", softened (guitar (i), 0.9f) });

        // Microphone indices above 2 would all draw the pencil condenser shape.
        for (int i = 0; i < ImpulseResponseNames::numMics; ++i)
            pictures.push_back ({ std::string (ImpulseResponseNames::micResourceNames[(size_t) i]) + ".png", softened (microphone (i), 0.9f) });

        return pictures;
    }
}
