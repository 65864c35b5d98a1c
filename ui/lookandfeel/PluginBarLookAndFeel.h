#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
// The editor's dark look: colours, the one embedded face, the alert icons and the window
// buttons. The frame, the preset bar and the overlay dialogs use it.
class PluginBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PluginBarLookAndFeel();
    ~PluginBarLookAndFeel() override;

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;

    // The icon an alert of this type shows: warnings their own, every other type the question
    // mark; none without an icon type.
    const juce::Drawable* getAlertIcon (juce::MessageBoxIconType iconType) const;

    juce::Colour windowButtonBackground { 0xFF000000 };
    std::unique_ptr<juce::Drawable> questionIcon;
    std::unique_ptr<juce::Drawable> warningIcon;
    std::unique_ptr<juce::Drawable> infoIcon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginBarLookAndFeel)
};
}
