/*
 * Lays out the tool bar, the status bar and the two pages as fractions of the editor's own size.
 * The amplifier page and both bars come from virtual factory methods, while the cabinets page is
 * always a plain label. The editor listens to the tool bar's buttons and shows one page while
 * hiding the other.
 */
#include "hosting/CAGtAmpMobileEditor.h"

#include "hosting/CAAmpMobileStatusBar.h"
#include "hosting/CAAmpView.h"

namespace CA
{
CAGtAmpMobileEditor::CAGtAmpMobileEditor (juce::AudioProcessor& p, void* contextToUse,
                                          float toolBarShare, float statusBarShare)
    : juce::AudioProcessorEditor (p),
      toolBarFraction (toolBarShare),
      statusBarFraction (statusBarShare),
      context (contextToUse)
{
    // A virtual call made from a constructor reaches this class's own overrides, never a derived
    // one's. setSize then triggers a layout at the real size.
    initialise();
    setSize (480, 800);
}

CAGtAmpMobileEditor::~CAGtAmpMobileEditor()
{
    ampView.reset();
    cabinetsView.reset();
    toolBar.reset();
    statusBar.reset();
}

juce::Component* CAGtAmpMobileEditor::createAmpView()
{
    return new CAAmpView (context);
}

CAAmpMobileToolBar* CAGtAmpMobileEditor::createToolBar()
{
    return new CAAmpMobileToolBar (this);
}

juce::Component* CAGtAmpMobileEditor::createStatusBar()
{
    return new CAAmpMobileStatusBar();
}

void CAGtAmpMobileEditor::initialise()
{
    setResizable (true, true);

    ampView.reset (createAmpView());
    toolBar.reset (createToolBar());
    statusBar.reset (createStatusBar());

    // A factory may return null. Such a view is skipped here, and both resized and buttonClicked
    // check for it again.
    for (auto* view : { ampView.get(), static_cast<juce::Component*> (toolBar.get()), statusBar.get() })
        if (view != nullptr)
            addAndMakeVisible (view);

    auto cabinets = std::make_unique<juce::Label> (juce::String(), juce::String());
    cabinets->setColour (juce::Label::backgroundColourId, juce::Colour (0xffee82ee));
    cabinetsView = std::move (cabinets);
    addAndMakeVisible (*cabinetsView);

    // Places the new views at once, even when initialise runs again after the editor already has a
    // size.
    resized();
}

void CAGtAmpMobileEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfffa8072));
}

// At the default fractions and 800 pixels high, the tool bar takes 64 pixels and each page takes
// 696 from y 64. The status bar takes the last 40.
void CAGtAmpMobileEditor::resized()
{
    if (toolBar != nullptr)
        toolBar->setBoundsRelative (0.0f, 0.0f, 1.0f, toolBarFraction);

    if (statusBar != nullptr)
        statusBar->setBoundsRelative (0.0f, 1.0f - statusBarFraction, 1.0f, statusBarFraction);

    for (auto* page : { ampView.get(), cabinetsView.get() })
        if (page != nullptr)
            page->setBoundsRelative (0.0f, toolBarFraction, 1.0f, 1.0f - toolBarFraction - statusBarFraction);
}

// Both pages start visible, with the cabinets page, added last, lying over the amplifier page
// until a button hides one of them.
void CAGtAmpMobileEditor::buttonClicked (juce::Button* button)
{
    if (toolBar == nullptr || ampView == nullptr || cabinetsView == nullptr)
        return;

    if (button == toolBar->amplifierButton.get())
    {
        ampView->setVisible (true);
        cabinetsView->setVisible (false);
    }
    else if (button == toolBar->cabinetsButton.get())
    {
        ampView->setVisible (false);
        cabinetsView->setVisible (true);
    }
}
}
