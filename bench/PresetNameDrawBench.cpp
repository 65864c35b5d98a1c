// Drawing a preset name as a browser row does: a Latin name in the embedded face; a Greek and a
// Thai name in the system face chosen for them once and then remembered; and, for comparison,
// a name seen for the first time, whose face is chosen through fontconfig.

#include <benchmark/benchmark.h>

#include "ui/lookandfeel/EmbeddedTypeface.h"
#include "ui/lookandfeel/FaceForText.h"

namespace
{
    void drawRow (juce::Image& image, const juce::String& name)
    {
        juce::Graphics g (image);
        g.setFont (CA::FaceForText::fontFor (name, juce::Font (CA::getEmbeddedTypeface()).withHeight (16.0f)));
        g.drawFittedText (name, 6, 0, image.getWidth() - 12, image.getHeight(), juce::Justification::centredLeft, 1, 0.0f);
    }

    void drawRemembered (benchmark::State& state, const char* utf8)
    {
        const juce::String name (juce::CharPointer_UTF8 { utf8 });
        juce::Image image (juce::Image::ARGB, 400, 24, true);
        drawRow (image, name);

        for (auto _ : state)
            drawRow (image, name);
    }

    void BM_PresetNameRowLatin (benchmark::State& state)
    {
        drawRemembered (state, "Clean Strum");
    }

    void BM_PresetNameRowGreekRemembered (benchmark::State& state)
    {
        drawRemembered (state, "\xce\x9b\xce\x9f\xce\x93\xce\x9f\xce\xa3 Pad");
    }

    void BM_PresetNameRowThaiRemembered (benchmark::State& state)
    {
        drawRemembered (state, "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb8\x95\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb9\x8c"
                               "\xe0\xb9\x82\xe0\xb8\x9b\xe0\xb8\xa3\xe0\xb9\x88\xe0\xb8\x87");
    }

    // Each pass draws a Greek name not seen before.
    void BM_PresetNameRowGreekFirstSeen (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, 400, 24, true);
        int serial = 0;

        for (auto _ : state)
            drawRow (image, juce::String (juce::CharPointer_UTF8 ("\xce\x9b\xce\x9f\xce\x93\xce\x9f\xce\xa3 ")) + juce::String (serial++));
    }
}

BENCHMARK (BM_PresetNameRowLatin)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PresetNameRowGreekRemembered)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PresetNameRowThaiRemembered)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PresetNameRowGreekFirstSeen)->Unit (benchmark::kMicrosecond);
