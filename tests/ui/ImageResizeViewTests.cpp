/*
 * Tests for parameter-bound knobs in CA::ParametersComponent, the inverted mapping of
 * CA::SliderEx, and the fitting and painting of CA::ImageResizeView. The ViewTest fixture owns a
 * real processor, and its helpers convert between the plain values a test speaks in and the
 * normalised 0 to 1 values the parameters store. Drags are driven by KnobDrag::dragUp, which sends
 * mouse down, four moves and mouse up straight to the slider. Undo tests wait on TreeFlush until
 * the processor's value tree holds a value before undoing, so each transaction is in place first.
 * ImageResizeView tests check the bounds and transform that setScaledBounds derives from the
 * picture size and the constructor's factor.
 */
#include "KnobDrag.h"
#include "TreeFlush.h"
#include "engine/LutoraAudioProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/views/ImageResizeView.h"
#include "ui/views/ParametersComponent.h"

#include <gtest/gtest.h>

using KnobDrag::dragUp;

namespace
{
class ViewTest : public ::testing::Test
{
protected:
    // Declared before processor, so by member order it is constructed before the processor and
    // destroyed after it.
    TemporaryHome home;
    LutoraAudioProcessor processor;

    // Looks a parameter up by id; a missing id is recorded as a non-fatal failure tagged with that
    // id.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes a plain value, such as 60 for Comp, whose knob spans 0 to 100, and converts it to the
    // normalised value before notifying the host.
    void setPlainValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Reads the normalised value back and converts it into the parameter's own units.
    float plainValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Returns whether the processor's value tree came to hold value for id, as TreeFlush reports
    // it.
    bool waitUntilTreeHolds (const juce::String& id, float value)
    {
        return TreeFlush::waitUntilTreeHolds (processor.valueTreeState, id, value);
    }
};

// Records, when it goes, how many bindings its view still held.
struct ProbeSlider : public CA::SliderEx
{
    ProbeSlider (CA::ParametersComponent& ownerView, int& attachmentsLeft)
        : view (ownerView), left (attachmentsLeft) {}

    // Sums both binding lists when the view deletes this slider; the destruction test expects 0,
    // which holds only if every binding was released first.
    ~ProbeSlider() override    { left = view.attachments.size() + view.spareAttachments.size(); }

    CA::ParametersComponent& view;
    int& left;
};
}

// A bound knob takes the parameter's range, here 0 to 100, and follows it in both directions: a
// host change reaches the knob, and a knob change reaches the parameter.
TEST_F (ViewTest, BoundKnob_FollowsItsParameterBothWays)
{
    CA::ParametersComponent view (&processor);
    // The last argument asks for a binding; the unbound case below passes false for it.
    auto* knob = view.createAttachedSlider ("Comp", 0, 0, 32, 32, nullptr, nullptr, true, nullptr, {}, true);

    ASSERT_EQ (view.attachments.size(), 1);
    ASSERT_NE (view.attachments[0]->attachment, nullptr);
    EXPECT_DOUBLE_EQ (knob->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 100.0);

    setPlainValue ("Comp", 60.0f);
    EXPECT_NEAR (knob->getValue(), 60.0, 1.0e-3);

    // Synchronous notification lets the attachment forward the change before the next line reads
    // the parameter.
    knob->setValue (25.0, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue ("Comp"), 25.0f, 1.0e-3f);
}

TEST_F (ViewTest, KnobDrag_IsOneUndoableTransactionOfTheProcessor)
{
    CA::ParametersComponent view (&processor);
    auto* knob = view.createAttachedSlider ("Comp", 0, 0, 32, 32, nullptr, nullptr, true, nullptr, {}, true);
    const auto compBefore = plainValue ("Comp");
    const auto gritBefore = plainValue ("Grit");

    // An earlier change in its own transaction, which the drag must not join.
    processor.undoManager.clearUndoHistory();
    // Grit changes in its own transaction first, so a drag that failed to start its own would be
    // undone together with it.
    processor.undoManager.beginNewTransaction();
    setPlainValue ("Grit", gritBefore + 20.0f);
    ASSERT_TRUE (waitUntilTreeHolds ("Grit", gritBefore + 20.0f));

    // A 100 pixel drag must move Comp by more than 10, so that the undo below is clearly told
    // apart from no change at all.
    dragUp (*knob, 100.0f);

    const auto compAfter = plainValue ("Comp");
    ASSERT_GT (compAfter, compBefore + 10.0f);
    ASSERT_TRUE (waitUntilTreeHolds ("Comp", compAfter));

    // The first undo has to revert the whole drag, all four moves included, while leaving Grit
    // alone; the second then reverts Grit, and canUndo turning false proves that exactly two
    // transactions exist.
    processor.undoManager.undo();
    EXPECT_NEAR (plainValue ("Comp"), compBefore, 1.0e-3f);
    EXPECT_NEAR (knob->getValue(), compBefore, 1.0e-3);
    EXPECT_NEAR (plainValue ("Grit"), gritBefore + 20.0f, 1.0e-3f) << "the drag joined the earlier transaction";

    processor.undoManager.undo();
    EXPECT_NEAR (plainValue ("Grit"), gritBefore, 1.0e-3f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ViewTest, UnknownParameter_SliderIsAddedButStaysUnbound)
{
    CA::ParametersComponent view (&processor);
    auto* knob = view.createAttachedSlider ("NoSuchParameter", 0, 0, 32, 32, nullptr, nullptr, true, nullptr, {}, true);
    // The same id with bind false adds a slider but, as the check below shows, no attachment
    // entry.
    auto* unboundOnPurpose = view.createAttachedSlider ("Comp", 0, 0, 32, 32, nullptr, nullptr, true, nullptr, {}, false);

    ASSERT_EQ (view.controls.size(), 2);
    EXPECT_EQ (view.controls[0], knob);
    EXPECT_EQ (view.controls[1], unboundOnPurpose);
    EXPECT_EQ (knob->getParentComponent(), &view);
    EXPECT_TRUE (knob->isVisible());

    // The unknown id still leaves an entry, but its attachment is null.
    ASSERT_EQ (view.attachments.size(), 1) << "only a bind request leaves an entry";
    EXPECT_EQ (view.attachments[0]->attachment, nullptr);

    // Free over the framework's default range.
    EXPECT_DOUBLE_EQ (knob->getMinimum(), 0.0);
    // With no parameter behind it, the knob keeps the juce::Slider default range of 0 to 10.
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 10.0);
    knob->setValue (7.0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 7.0);
}

TEST_F (ViewTest, CreateSlider_BuildsAnUnaddedRotaryKnob)
{
    struct Case { const char* id; bool enabled; const char* key; const char* expectedKey; float alpha; };
    const Case cases[] = {
        { "Comp",     true,  "",          "Comp",      1.0f },
        { "DILowCut", false, "",          "DILowCut",  0.7f },
        { "Grit",     true,  "Knob_png",  "Knob_png",  1.0f },
    };

    CA::ParametersComponent view (&processor);
    juce::LookAndFeel_V4 lookAndFeel;

    for (const auto& c : cases)
    {
        // createSlider neither parents the slider nor lists it in controls, so the test owns it
        // through unique_ptr. An empty key falls back to the id, and a disabled knob gets alpha
        // 0.7.
        std::unique_ptr<CA::SliderEx> knob (view.createSlider (c.id, 3, 4, 20, 21, nullptr, &lookAndFeel, c.enabled, nullptr, c.key));
        SCOPED_TRACE (c.id);

        EXPECT_EQ (knob->getComponentID(), c.id);
        EXPECT_EQ (knob->imageKey, c.expectedKey);
        // Alpha is stored in eight bits, so 0.7 can only come back within 1/255.
        EXPECT_NEAR (knob->getAlpha(), c.alpha, 1.0f / 255.0f);     // kept in eight bits
        EXPECT_EQ (knob->isEnabled(), c.enabled);
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (3, 4, 20, 21));
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (&knob->getLookAndFeel(), &lookAndFeel);
        EXPECT_EQ (knob->learnProcessor, &processor);
        EXPECT_EQ (knob->getParentComponent(), nullptr);
        EXPECT_TRUE (view.controls.isEmpty());
    }
}

TEST (SliderExTest, Inverted_RunsTheOtherWayOnScreenAndWhenDragged)
{
    // Worked case for range 0 to 10: the value 2 is at proportion 0.2, or 0.8 when inverted. A 50
    // pixel upward drag over the 250 pixel full range moves by 10 × 50 / 250 = 2, so from 5 to 7,
    // or to 3 when inverted.
    struct Case { bool inverted; double valueAtBottom, valueAtTop; double proportionOfTwo; double valueAfterDragUp; };
    const Case cases[] = {
        { false, 0.0, 10.0, 0.2, 5.0 + 10.0 * 50.0 / 250.0 },
        { true, 10.0, 0.0,  0.8, 5.0 - 10.0 * 50.0 / 250.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inverted ? "inverted" : "normal");
        CA::SliderEx slider;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setBounds (0, 0, 32, 32);
        slider.setRange (0.0, 10.0);
        slider.inverted = c.inverted;

        EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.0), c.valueAtBottom);
        EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (1.0), c.valueAtTop);
        EXPECT_NEAR (slider.valueToProportionOfLength (2.0), c.proportionOfTwo, 1.0e-12);

        // The framework drags 250 pixels over the whole range.
        slider.setValue (5.0);
        dragUp (slider, 50.0f);
        EXPECT_NEAR (slider.getValue(), c.valueAfterDragUp, 1.0e-9);
    }
}

TEST_F (ViewTest, SetScaledBounds_FitsThePictureInViewUnits)
{
    juce::Component parent;
    // The factor 4.0f divides the picture's pixels: 2539 × 1025 becomes 634.75 × 256.25 view
    // units, which gives bounds of 635 × 256.
    CA::ImageResizeView view (nullptr, &processor, 4.0f);
    parent.addAndMakeVisible (view);
    view.picture = juce::Image (juce::Image::RGB, 2539, 1025, true);

    view.setScaledBounds (0.0f, 24.0f, 952.0f, 383.0f, juce::RectanglePlacement::centred);

    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 635, 256));

    const auto t = view.getTransform();
    // Scale is the smaller of 952 / 634.75 ≈ 1.4998 and 383 / 256.25 ≈ 1.4946, so height limits
    // it. Horizontal centring leaves (952 − 948.70) / 2 ≈ 1.65 on each side, and y stays at 24.
    const auto scale = std::min (952.0f / 634.75f, 383.0f / 256.25f);
    EXPECT_NEAR (scale, 1.4946f, 1.0e-4f);
    EXPECT_NEAR (t.mat00, scale, 1.0e-5f);
    EXPECT_NEAR (t.mat11, scale, 1.0e-5f);
    EXPECT_NEAR (t.mat02, (952.0f - 634.75f * scale) / 2.0f, 1.0e-3f) << "centred horizontally";
    EXPECT_NEAR (t.mat12, 24.0f, 1.0e-3f) << "the height is what limits the scale";

    // A child in view units lands where the picture shows it.
    juce::Component child;
    view.addAndMakeVisible (child);
    child.setBounds (100, 50, 10, 10);
    // Maps the child's area into the parent through the view's transform, showing that children
    // are laid out in unscaled view units.
    const auto inParent = parent.getLocalArea (&child, child.getLocalBounds().toFloat());
    EXPECT_NEAR (inParent.getX(), t.mat02 + 100.0f * scale, 1.0e-3f);
    EXPECT_NEAR (inParent.getY(), 24.0f + 50.0f * scale, 1.0e-3f);
}

TEST_F (ViewTest, SetScaledBounds_WithoutPictureGivesEmptyBoundsAndPaintsNothing)
{
    // No picture is assigned, so there is nothing to fit: the bounds stay empty and paint leaves
    // the canvas fully transparent.
    CA::ImageResizeView view (nullptr, &processor, 2.0f);
    view.setScaledBounds (0.0f, 24.0f, 952.0f, 383.0f, juce::RectanglePlacement::centred);

    EXPECT_TRUE (view.getBounds().isEmpty());

    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    view.paint (g);
    EXPECT_EQ (canvas.getPixelAt (4, 4).getARGB(), 0u);
}

TEST_F (ViewTest, Paint_FillsTheScaledViewWithThePicture)
{
    CA::ImageResizeView view (nullptr, &processor, 2.0f);
    // 40 × 20 pixels at factor 2 gives 20 × 10 view units, which fit the 20 × 10 target at scale
    // 1, so every canvas pixel should be blue.
    view.picture = juce::Image (juce::Image::RGB, 40, 20, true);
    juce::Graphics (view.picture).fillAll (juce::Colours::blue);
    view.setScaledBounds (0.0f, 0.0f, 20.0f, 10.0f, juce::RectanglePlacement::centred);

    juce::Image canvas (juce::Image::ARGB, 20, 10, true);
    juce::Graphics g (canvas);
    view.paint (g);

    // Edge pixels may lose a trace of coverage to the resampler.
    for (auto [x, y] : { std::pair { 0, 0 }, { 19, 9 }, { 10, 5 }, { 0, 9 }, { 19, 0 } })
    {
        const auto pixel = canvas.getPixelAt (x, y);
        EXPECT_GE (pixel.getAlpha(), 250) << x << "," << y;
        EXPECT_GE (pixel.getBlue(), 250) << x << "," << y;
        EXPECT_EQ (pixel.getRed() + pixel.getGreen(), 0) << x << "," << y;
    }
}

TEST_F (ViewTest, RescaleChildren_MovesChildrenFromTheLastFitToTheNewOne)
{
    // A 200 × 100 picture at factor 1 is first fitted to 100 × 50 bounds, a scale of 0.5 that
    // takes the child from (10, 10, 20, 20) to (5, 5, 10, 10).
    CA::ImageResizeView view (nullptr, &processor, 1.0f);
    view.picture = juce::Image (juce::Image::RGB, 200, 100, true);
    view.setBounds (0, 0, 100, 50);

    juce::Component child;
    view.addAndMakeVisible (child);
    child.setBounds (10, 10, 20, 20);

    view.rescaleChildren (juce::RectanglePlacement::centred);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (5, 5, 10, 10));

    // Growing the view maps from the current fit, not from the picture again.
    view.setBounds (0, 0, 400, 200);
    // Going from the last fit of 100 × 50 to 400 × 200 is a scale of 4, which gives (20, 20, 40,
    // 40); mapping from the 200 × 100 picture would scale by 2 and give (10, 10, 20, 20).
    view.rescaleChildren (juce::RectanglePlacement::centred);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (20, 20, 40, 40));
}

TEST_F (ViewTest, Destruction_ReleasesEveryBindingBeforeTheControls)
{
    // Starts at −1, so a 0 can only come from the probe's destructor.
    int attachmentsLeft = -1;

    {
        auto view = std::make_unique<CA::ParametersComponent> (&processor);
        view->createAttachedSlider ("Comp", 0, 0, 32, 32, nullptr, nullptr, true, nullptr, {}, true);
        // The view takes the probe and binds it to Grit; deleting the view deletes the probe,
        // whose destructor records the binding count at that moment.
        view->addSlider ("Grit", new ProbeSlider (*view, attachmentsLeft), true);
        ASSERT_EQ (view->attachments.size(), 2);
        ASSERT_NE (view->attachments[1]->attachment, nullptr);
    }

    EXPECT_EQ (attachmentsLeft, 0);
}
