#include "HostingFixtures.h"
#include "TestDisplay.h"
#include "hosting/CAAmpView.h"
#include "hosting/CAGtAmpMobileEditor.h"
#include "hosting/PluginEditorOpenGL.h"

#include <atomic>

using namespace HostingTest;

namespace
{
    struct SpareEditors : ::testing::Test
    {
        TemporaryHome home;
        SlotHost processor { 0 };
    };

    juce::Rectangle<int> relative (const juce::Component& parent, float x, float y, float w, float h)
    {
        const auto pw = (float) parent.getWidth(), ph = (float) parent.getHeight();
        return { juce::roundToInt (pw * x), juce::roundToInt (ph * y), juce::roundToInt (pw * w), juce::roundToInt (ph * h) };
    }

    class CountingOpenGLEditor : public CA::PluginEditorOpenGL
    {
    public:
        using CA::PluginEditorOpenGL::PluginEditorOpenGL;

        void paint (juce::Graphics& g) override
        {
            CA::PluginEditorOpenGL::paint (g);
            paintsThroughOpenGL += juce::OpenGLContext::getCurrentContext() != nullptr ? 1 : 0;
        }

        std::atomic<int> paintsThroughOpenGL { 0 };
    };
}

TEST_F (SpareEditors, MobileEditorLaysOutItsBarsAndPagesByShare)
{
    int context = 0;
    CA::CAGtAmpMobileEditor editor (processor, &context, 0.1f, 0.05f);
    editor.setSize (500, 1000);

    EXPECT_EQ (editor.getToolBar()->getBounds(), juce::Rectangle<int> (0, 0, 500, 100));
    EXPECT_EQ (editor.getStatusBar()->getBounds(), juce::Rectangle<int> (0, 950, 500, 50));
    EXPECT_EQ (editor.getAmpView()->getBounds(), juce::Rectangle<int> (0, 100, 500, 850));
    EXPECT_EQ (editor.getCabinetsView()->getBounds(), editor.getAmpView()->getBounds());
    EXPECT_EQ (dynamic_cast<CA::CAAmpView*> (editor.getAmpView())->getContext(), &context);
    EXPECT_TRUE (editor.isResizable());

    auto& bar = *editor.getToolBar();
    EXPECT_EQ (bar.amplifierButton->getButtonText(), "Amplifier");
    EXPECT_EQ (bar.cabinetsButton->getButtonText(), "Cabinets");
    EXPECT_EQ (bar.amplifierButton->getBounds(), relative (bar, 0.02f, 0.01f, 0.1f, 0.98f));
    EXPECT_EQ (bar.cabinetsButton->getBounds(), relative (bar, 0.13f, 0.01f, 0.1f, 0.98f));

    // Colours of the placeholder: salmon behind, violet cabinets page, black bars.
    juce::Image image (juce::Image::RGB, 500, 1000, true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (250, 500), juce::Colour (0xffee82ee)) << "the cabinets page is on top at first";
    EXPECT_EQ (image.getPixelAt (480, 975), juce::Colours::black);
}

TEST_F (SpareEditors, MobileToolBarSwitchesBetweenThePages)
{
    CA::CAGtAmpMobileEditor editor (processor);
    auto& bar = *editor.getToolBar();

    const struct { juce::Button* click; bool ampShown; } steps[] = {
        { bar.cabinetsButton.get(), false }, { bar.cabinetsButton.get(), false },
        { bar.amplifierButton.get(), true }, { bar.amplifierButton.get(), true }, { bar.cabinetsButton.get(), false },
    };

    for (const auto& step : steps)
    {
        step.click->triggerClick();
        pump();
        EXPECT_EQ (editor.getAmpView()->isVisible(), step.ampShown);
        EXPECT_EQ (editor.getCabinetsView()->isVisible(), ! step.ampShown);
    }

    // Building the views again replaces them.
    auto* oldAmp = editor.getAmpView();
    editor.initialise();
    EXPECT_NE (editor.getAmpView(), oldAmp);
    int views = 0;
    for (auto* child : editor.getChildren())
        views += dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr ? 1 : 0;
    EXPECT_EQ (views, 4);
}

TEST_F (SpareEditors, OpenGLEditorRepaintsFiveTimesAfterEachResize)
{
    CA::PluginEditorOpenGL editor (processor);
    editor.setSize (400, 300);
    EXPECT_TRUE (editor.isRepainting());
    EXPECT_EQ (editor.getRepaintCountdown(), 4);

    editor.timerCallback();
    editor.timerCallback();
    EXPECT_EQ (editor.getRepaintCountdown(), 2);

    editor.setSize (420, 310);   // a second resize starts the count again
    EXPECT_EQ (editor.getRepaintCountdown(), 4);

    for (int tick = 1; tick <= 5; ++tick)
    {
        editor.timerCallback();
        EXPECT_EQ (editor.isRepainting(), tick < 5) << "tick " << tick;
    }
}

TEST_F (SpareEditors, OpenGLEditorDrawsThroughItsContextAndAgainAfterAResize)
{
    HOSTING_REQUIRE_DISPLAY();
    CountingOpenGLEditor editor (processor);
    editor.setSize (400, 300);
    editor.addToDesktop (0);
    editor.setVisible (true);

    ASSERT_TRUE (pumpUntil ([&] { return editor.paintsThroughOpenGL > 0; })) << "no frame through OpenGL";
    EXPECT_TRUE (editor.getOpenGLContext().isAttached());

    const auto before = editor.paintsThroughOpenGL.load();
    editor.setSize (500, 380);
    EXPECT_TRUE (pumpUntil ([&] { return ! editor.isRepainting(); }));
    EXPECT_GT (editor.paintsThroughOpenGL.load(), before);
    EXPECT_EQ (editor.getOpenGLContext().getTargetComponent(), &editor);

    editor.removeFromDesktop();
}
