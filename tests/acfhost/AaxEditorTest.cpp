#include "AaxPluginFixture.h"

#include "tools/acfhost/ForeignEffectParameters.h"

using namespace AcfHost;

// The editor in a real X11 window: these tests need the display that xvfb-run provides.
class AaxEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";

        instance = LoadedAaxPlugin::get().makeInstance();
        view = std::make_unique<AcfEditorView> (LoadedAaxPlugin::get().effect(), *instance);
        ASSERT_EQ (view->initialiseResult(), 0);
        ASSERT_TRUE (view->openWindow (1000, 500));
    }

    void TearDown() override
    {
        view.reset();
        instance.reset();
    }

    std::unique_ptr<AcfEffectInstance> instance;
    std::unique_ptr<AcfEditorView> view;
};

TEST_F (AaxEditor, SitsInsideTheHostWindowAtItsDefaultSizeUntilDetached)
{
    const auto xErrorsBefore = AcfEditorView::xErrorCount();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("attach " + std::to_string (round + 1));
        ASSERT_EQ (view->attach(), 0);
        EXPECT_GT (view->childWindowCount (true), 0);

        const auto size = view->viewSize();
        EXPECT_EQ (size.width, 952.0f);
        EXPECT_EQ (size.height, 407.0f);

        ASSERT_EQ (view->detach(), 0);
        EXPECT_EQ (view->childWindowCount (false), 0);
    }

    ViewSize size { -1.0f, -1.0f };
    EXPECT_EQ (view->gui()->QueryViewSize (&size), -20004) << "no editor while detached";
    EXPECT_EQ (AcfEditorView::xErrorCount(), xErrorsBefore) << "X errors while the editor came and went";
}

TEST_F (AaxEditor, HighlightsOnlyWhileTheEditorExists)
{
    ASSERT_EQ (view->attach(), 0);
    EXPECT_EQ (view->gui()->HighlightControl ("InLevel", 1, 0), 0);
    EXPECT_EQ (view->gui()->HighlightControl ("NoSuchParameter", 1, 0), 0);

    view->detach();
    EXPECT_EQ (view->gui()->HighlightControl ("InLevel", 1, 0), -20004);
}

TEST_F (AaxEditor, ReleasingTheGuiWithTheWindowAttachedTakesTheEditorAway)
{
    ASSERT_EQ (view->attach(), 0);
    ASSERT_GT (view->childWindowCount (true), 0);

    view->release();
    EXPECT_EQ (view->childWindowCount (false), 0);
    EXPECT_EQ (LoadedAaxPlugin::get().module().canUnloadNow(), 1) << "only the effect parameters live on";
}

TEST_F (AaxEditor, KeepsWorkingWhileTheAudioRuns)
{
    ASSERT_EQ (view->attach(), 0);
    PlanarAudio input (2, 512), output (2, 512);

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < 512; ++i)
            input.data[0][(size_t) i] = input.data[1][(size_t) i] = 0.3f * std::sin (0.02f * (float) (block * 512 + i));

        instance->process (input.in(), output.out(), 512);

        if (block % 50 == 0)
            instance->parameters()->HostSetParameterValue ("MicPos", block / 200.0);
    }

    EXPECT_GT (view->childWindowCount (true), 0);
    EXPECT_EQ (view->detach(), 0);
}

// A host may answer the GUI's request for the effect parameters with an object of its own,
// without C++ type data. The GUI reaches its processor only through an interface that the
// plug-in's own object answers; with the host's object it builds no editor and answers as
// without one, and it keeps no reference to the object when released.
TEST_F (AaxEditor, AHostsOwnEffectParametersObjectGetsNoEditor)
{
    ForeignEffectParameters foreign;
    auto other = LoadedAaxPlugin::get().makeInstance();
    other->instanceHost().setEffectParameters (&foreign);

    {
        AcfEditorView foreignView (LoadedAaxPlugin::get().effect(), *other);
        ASSERT_EQ (foreignView.initialiseResult(), 0);
        ASSERT_TRUE (foreignView.openWindow (1000, 500));

        EXPECT_EQ (foreignView.attach(), 0);
        EXPECT_EQ (foreignView.childWindowCount (false), 0);

        ViewSize size { -1.0f, -1.0f };
        EXPECT_EQ (foreignView.gui()->QueryViewSize (&size), -20004);
        EXPECT_EQ (foreignView.gui()->HighlightControl ("InLevel", 1, 0), -20004);
        EXPECT_EQ (foreignView.detach(), 0);
    }

    EXPECT_EQ (foreign.referenceCount(), 0);

    // The plug-in's own object still gets its editor.
    ASSERT_EQ (view->attach(), 0);
    EXPECT_GT (view->childWindowCount (true), 0);
    EXPECT_EQ (view->detach(), 0);
}
