#pragma once

#include "ui/dialogs/TransparentBackground.h"

#include <memory>

namespace CA
{
class ImageResizeView;
class PluginProcessor;

// The about picture fitted over the whole editor with the product version written into it at a
// fixed place of the picture. The first press anywhere on it hides it.
class AboutBox : public TransparentBackground
{
public:
    // The version label's rectangle is in picture coordinates (picture pixels divided by 2).
    AboutBox (PluginProcessor* processor, const juce::Image& picture, int x, int y, int width, int height,
              juce::Colour textColour);
    ~AboutBox() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    juce::Label& getVersionLabel() const noexcept        { return *versionLabel; }
    ImageResizeView& getPictureView() const noexcept     { return *pictureView; }

    static constexpr const char* versionText = "1.0.7";

private:
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<ImageResizeView> pictureView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};
}
