#pragma once

#include "ui/views/ParametersComponent.h"

namespace CA
{
// A view drawn on a picture. Its coordinate space is the picture in pixels divided by the
// scale; a component transform fits it into whatever rectangle the parent gives, so its
// children never move when the window is resized.
class ImageResizeView : public ParametersComponent
{
public:
    ImageResizeView (juce::LookAndFeel* lookAndFeelToUse, PluginProcessor* processor, float scale);

    // Bounds := the scaled picture size; transform := the fit of that size into the given
    // rectangle of the parent. Without a picture the view gets empty bounds.
    virtual void setScaledBounds (float x, float y, float width, float height, juce::RectanglePlacement placement);

    // Moves the children instead of transforming the view: from the last fit to the fit of the
    // whole picture into the current bounds.
    virtual void rescaleChildren (juce::RectanglePlacement placement);

    void paint (juce::Graphics& g) override;

    // Draws the whole picture into its size divided by the scale, at the view's origin.
    void paintPictureAtScale (juce::Graphics& g);

    juce::Image picture;
    // 16: on the bottom edge; with no horizontal flag the framework centres horizontally.
    juce::RectanglePlacement picturePlacement { juce::RectanglePlacement::yBottom };
    juce::AffineTransform currentTransform;
    float pictureScale;
    juce::LookAndFeel* viewLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageResizeView)
};
}
