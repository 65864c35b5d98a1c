/*
 * Declares the editor's fixed size rules and the hooks through which the base editor asks for its
 * main view and side view.
 */
#pragma once

#include "ui/editor/PluginEditor.h"
#include "ui/lookandfeel/PluginLookAndFeel.h"

#include <memory>

class LutoraAudioProcessor;

// The product's editor: its size limits, its picture-drawn look and its main view.
class LutoraProcessorEditor : public CA::PluginEditor
{
public:
    static constexpr int defaultWidth = 952, defaultHeight = 407;
    // The minimum width equals the layout's 635 view units. The default is 1.5 times the minimum
    // (635 × 1.5 = 952.5, 271 × 1.5 = 406.5), and the maximum is twice the minimum.
    static constexpr int minimumWidth = 635, minimumHeight = 271;
    static constexpr int maximumWidth = 1270, maximumHeight = 542;
    static constexpr double aspectRatio = 2539.0 / 1085.0;
    static constexpr const char* makerWebAddress = "https://www.corvellaaudio.com";

    explicit LutoraProcessorEditor (LutoraAudioProcessor& processor);
    ~LutoraProcessorEditor() override;

    void initialise (int width, int height) override;
    CA::ImageResizeView* createContentView() override;
    juce::Component* createSideView() override;

private:
    LutoraAudioProcessor& lutoraProcessor;
    std::unique_ptr<CA::PluginLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LutoraProcessorEditor)
};
