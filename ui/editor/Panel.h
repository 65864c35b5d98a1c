#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
class ImageResizeView;
class PluginEditor;

// The strip between the preset bar and the content view, with an optional title strip whose
// button moves the panel under the bar or down to the content. This product gives it no height.
class Panel : public juce::Component,
              public juce::Button::Listener
{
public:
    explicit Panel (PluginEditor& editor);
    ~Panel() override;

    void initialise();
    void setView (ImageResizeView* newView);
    ImageResizeView* getView() const noexcept        { return view.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::Image image;
    juce::Colour fillColour { 0xffff0000 };
    float marginXFraction = 0.0f;
    float marginYFraction = 0.0f;
    int buttonWidth = 100;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::TextButton> toggleButton;
    juce::RectanglePlacement viewPlacement { juce::RectanglePlacement::centred };
    int toolBarHeight;
    float heightFraction;

private:
    int titleHeight() const;

    PluginEditor* editor;
    std::unique_ptr<ImageResizeView> view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
}
