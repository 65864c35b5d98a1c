/*
 * Builds the modal overlay: DialogComponent covers its holder, centres a DialogView panel of fixed
 * proportions, and gives that panel the content and buttons. Each button carries its result index
 * as its command ID and reports to the DialogComponent. The DialogComponent hides itself and
 * passes the context, content and index to the result callback, while a RunningCallback marks the
 * call as in progress.
 */
#include "ui/dialogs/DialogComponent.h"

#include "ui/dialogs/RunningCallback.h"

namespace CA
{
namespace
{
// 600 × 5/12 = 250, so the same panel meets both caps.
constexpr float panelAspect = 5.0f / 12.0f;   // panel height over width
constexpr float maxPanelWidth = 600.0f;
constexpr float maxPanelHeight = 250.0f;
}

//==============================================================================
DialogView::DialogView (juce::Component* contentToOwn, DialogComponent* buttonListener)
    : content (contentToOwn), listener (buttonListener)
{
    if (content != nullptr)
        addAndMakeVisible (*content);
}

DialogView::~DialogView()
{
    // Children are detached before the buttons and content they point at are destroyed.
    removeAllChildren();
    buttons.clear();
    content.reset();
}

void DialogView::addButton (const juce::String& text, int index)
{
    auto* button = buttons.add (std::make_unique<juce::TextButton> (text));
    button->setButtonText (text);
    // The command ID carries the index that a press reports; there is no command manager.
    button->setCommandToTrigger (nullptr, index, false);
    button->addListener (listener);
    addAndMakeVisible (*button);
}

void DialogView::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto margin = juce::roundToInt ((float) width * 0.027f);
    const auto buttonHeight = juce::roundToInt ((float) height * 0.1f);
    const auto buttonWidth = juce::roundToInt ((float) width * 0.2f);

    if (content != nullptr)
        content->setBounds (margin, margin, width - 2 * margin, height - 3 * margin - buttonHeight);

    // Index 0 goes rightmost. At 600 by 250 this gives a margin of 16, buttons 120 by 25, button 0
    // at x 464, y 209, and content 568 by 177.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (width - (i + 1) * buttonWidth - margin, height - buttonHeight - margin,
                               buttonWidth, buttonHeight);
}

//==============================================================================
DialogComponent::DialogComponent (juce::Component* contentToOwn, const juce::String& firstText,
                                  const juce::String& secondText, int buttonCount, void* contextToReport,
                                  Callback resultCallback)
    : content (contentToOwn), context (contextToReport), callback (std::move (resultCallback))
{
    view = std::make_unique<DialogView> (contentToOwn, this);
    addAndMakeVisible (*view);

    if (buttonCount == 1)
    {
        view->addButton (firstText, 0);
    }
    else if (buttonCount == 2)
    {
        // Added first, index 0 takes the rightmost place, with the first text to its left.
        view->addButton (secondText, 0);
        view->addButton (firstText, 1);
    }
}

DialogComponent::~DialogComponent()
{
    callback = nullptr;
    view.reset();
}

void DialogComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    float panelWidth, panelHeight;

    // A holder wider than the panel's shape fits by height: at 1000 by 300 the panel is 576 by
    // 240, placed at (212, 30). Otherwise it fits by width, which also covers a zero width without
    // dividing by it.
    if (width > 0.0f && height / width < panelAspect)
    {
        panelHeight = juce::jlimit (0.0f, maxPanelHeight, 0.8f * height);
        panelWidth = panelHeight / panelAspect;
    }
    else
    {
        panelWidth = juce::jlimit (0.0f, maxPanelWidth, 0.9f * width);
        panelHeight = panelWidth * panelAspect;
    }

    view->setBounds (juce::roundToInt (width / 2.0f - panelWidth / 2.0f),
                     juce::roundToInt (height / 2.0f - panelHeight / 2.0f),
                     juce::roundToInt (panelWidth),
                     juce::roundToInt (panelHeight));
}

void DialogComponent::buttonClicked (juce::Button* button)
{
    respond (button->getCommandID());
}

void DialogComponent::acceptDialog()
{
    respond (1);
}

void DialogComponent::respond (int buttonIndex)
{
    // Hiding comes first, so a press hides the dialog even when no callback is set, unless
    // hideOnButton is false.
    setVisible (! hideOnButton);

    if (! callback)
        return;

    // The callback may replace or close this dialog through its holder. The holder sees it on
    // this list and deletes it only after the callback has returned; the local copy keeps the
    // callback's captures alive in any case, and no member is touched afterwards.
    const auto call = callback;
    const RunningCallback running (*this);
    call (context, content, buttonIndex);
}

bool DialogComponent::isCallbackRunningWithin (const juce::Component& component)
{
    return RunningCallback::isRunningWithin (component);
}
}
