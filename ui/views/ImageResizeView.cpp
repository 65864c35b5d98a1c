/*
 * Fits a picture-based view into its parent in one of two ways. setScaledBounds keeps the view at
 * the picture's size divided by the scale and scales it with a component transform.
 * rescaleChildren leaves the view unscaled and moves each child by the change from the previous
 * fit, which it keeps in currentTransform.
 */
#include "ui/views/ImageResizeView.h"

namespace CA
{
ImageResizeView::ImageResizeView (juce::LookAndFeel* lookAndFeelToUse, PluginProcessor* processorToUse, float scale)
    : ParametersComponent (processorToUse),
      pictureScale (scale),
      viewLookAndFeel (lookAndFeelToUse)
{
}

void ImageResizeView::setScaledBounds (float x, float y, float width, float height, juce::RectanglePlacement placement)
{
    const auto pictureWidth = picture.isValid() ? (float) picture.getWidth() : 0.0f;
    const auto pictureHeight = picture.isValid() ? (float) picture.getHeight() : 0.0f;
    // Example: a 1000x600 picture at scale 2 gives a 500x300 source, so children keep their
    // coordinates at any window size.
    const juce::Rectangle<float> source { 0.0f, 0.0f, pictureWidth / pictureScale, pictureHeight / pictureScale };

    const auto transform = placement.getTransformToFit (source, { x, y, width, height });

    // Bounds sit at the origin so that the transform alone does all placement and scaling.
    setBounds (0, 0, juce::roundToInt (source.getWidth()), juce::roundToInt (source.getHeight()));
    setTransform (transform);
}

void ImageResizeView::rescaleChildren (juce::RectanglePlacement placement)
{
    const auto pictureBounds = picture.isValid() ? picture.getBounds().toFloat() : juce::Rectangle<float>();
    const auto fit = placement.getTransformToFit (pictureBounds, getLocalBounds().toFloat());
    // Undoing the last fit before applying the new one keeps repeated calls from compounding; the
    // first call applies only the fit.
    const auto step = currentTransform.inverted().followedBy (fit);

    for (auto* child : getChildren())
        child->setBounds (child->getBounds().toFloat().transformedBy (step).getSmallestIntegerContainer());

    currentTransform = fit;
}

void ImageResizeView::paint (juce::Graphics& g)
{
    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat(), picturePlacement, false);
}

void ImageResizeView::paintPictureAtScale (juce::Graphics& g)
{
    if (picture.isValid())
        g.drawImage (picture, { 0.0f, 0.0f, (float) picture.getWidth() / pictureScale, (float) picture.getHeight() / pictureScale },
                     juce::RectanglePlacement::stretchToFit, false);
}
}
