/*
 * Tests the mobile editor and the OpenGL editor. The mobile editor is checked for its layout,
 * where each bar and page takes a share of the height, and for its toolbar switching between the
 * pages. The OpenGL editor is checked for its run of five timed repaints after each resize and for
 * drawing through its context. The two editor subclasses only record what happens and then call
 * the base, so the editor behaves as it normally would.
 */
#include "HostingFixtures.h"
#include "TestDisplay.h"
#include "hosting/CAAmpView.h"
#include "hosting/CAGtAmpMobileEditor.h"
#include "hosting/PluginEditorOpenGL.h"

#include <atomic>
#include <vector>

using namespace HostingTest;

namespace
{
    struct SpareEditors : ::testing::Test
    {
        // Declared before the processor, so the temporary home exists when the processor is built
        // and is removed after it.
        TemporaryHome home;
        SlotHost processor { 0 };
    };

    // Scales fractions of the parent's size and rounds them, e.g. a 500x100 bar with 0.02, 0.01,
    // 0.1, 0.98 gives (10, 1, 50, 98).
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
            // Counts only the paints made while an OpenGL context is current. It is atomic because
            // the count is read on the test thread while painting may happen on the context's own
            // thread.
            paintsThroughOpenGL += juce::OpenGLContext::getCurrentContext() != nullptr ? 1 : 0;
        }

        std::atomic<int> paintsThroughOpenGL { 0 };
    };

    // Notes when each of the editor's repaint ticks comes.
    class TickCountingOpenGLEditor : public CA::PluginEditorOpenGL
    {
    public:
        using CA::PluginEditorOpenGL::PluginEditorOpenGL;

        void timerCallback() override
        {
            // The time is taken before the base callback runs, so each entry marks when the tick
            // arrived and not when its repaint ended.
            ticks.push_back (juce::Time::getMillisecondCounterHiRes());
            CA::PluginEditorOpenGL::timerCallback();
        }

        std::vector<double> ticks;
    };
}

TEST_F (SpareEditors, MobileEditorLaysOutItsBarsAndPagesByShare)
{
    int context = 0;
    // The shares 0.1 and 0.05 of a height of 1000 give a 100-pixel toolbar at the top and a
    // 50-pixel status bar at y = 950. The pages fill the 850 pixels between them.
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

    // Each button is clicked twice in a row, so clicking the button of the page already shown must
    // leave that page shown.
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
    // The resizable editor adds a corner component, which is skipped. The four views left are the
    // two bars and the two pages, so initialise() did not keep the old views alongside the new
    // ones.
    for (auto* child : editor.getChildren())
        views += dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr ? 1 : 0;
    EXPECT_EQ (views, 4);
}

TEST_F (SpareEditors, OpenGLEditorRepaintsFiveTimesAfterEachResize)
{
    // The editor's own timer on the real message loop: each tick repaints; the ticks are timed
    // with generous bounds only.
    TickCountingOpenGLEditor editor (processor);
    editor.setSize (400, 300);
    EXPECT_TRUE (editor.isRepainting());

    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isRepainting(); }));
    // Ticks are 200 ms apart, and the 150 ms lower bound leaves room for timer jitter.
    EXPECT_EQ (editor.ticks.size(), 5u) << "five repaints, 200 ms apart";
    for (size_t i = 1; i < editor.ticks.size(); ++i)
        EXPECT_GE (editor.ticks[i] - editor.ticks[i - 1], 150.0) << "tick " << i;

    pump (600);
    EXPECT_EQ (editor.ticks.size(), 5u) << "nothing after the last one";

    // A second resize while the ticks still run starts the count again.
    editor.ticks.clear();
    editor.setSize (420, 310);
    ASSERT_TRUE (pumpUntil ([&] { return editor.ticks.size() == 2; }));
    // This resize comes after two ticks have already passed, so the count starts again and the
    // total becomes 2 + 5 = 7.
    editor.setSize (440, 320);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isRepainting(); }));
    EXPECT_EQ (editor.ticks.size(), 2u + 5u);
}

TEST_F (SpareEditors, OpenGLEditorDrawsThroughItsContextAndAgainAfterAResize)
{
    HOSTING_REQUIRE_DISPLAY();
    CountingOpenGLEditor editor (processor);
    editor.setSize (400, 300);
    // A frame only arrives through OpenGL once the editor is on the desktop and visible, so the
    // context has a native peer to draw into.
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
