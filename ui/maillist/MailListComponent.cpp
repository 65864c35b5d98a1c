/*
 * Runs the sign-up panel on the message thread. Submit checks the address length, cancels any
 * running request and starts a MailListRequest whose report comes back through a SafePointer to
 * showOutcome. One timer does two jobs: while a request runs it enforces the deadline, and after a
 * success it counts down closeAfterSuccessMs before accepting the enclosing dialog. Every result,
 * errors included, appears in a bubble beside the Submit button.
 */
#include "ui/maillist/MailListComponent.h"

#include "ui/dialogs/DialogComponent.h"
#include "ui/lookandfeel/MailListLookAndFeel.h"

namespace CA
{
MailListComponent::MailListComponent (MailListEndpoints endpointsToUse, int deadlineMs)
    : endpoints (std::move (endpointsToUse)),
      requestDeadlineMs (deadlineMs)
{
    // Both labels point at this look, so it is created first and the destructor resets it only
    // after them.
    mailLookAndFeel = std::make_unique<MailListLookAndFeel>();

    infoLabel = std::make_unique<juce::Label> (juce::String(), "Promotions, new products and sales. Directly to your inbox.");
    infoLabel->setLookAndFeel (mailLookAndFeel.get());
    infoLabel->setJustificationType (juce::Justification::centred);
    infoLabel->setColour (juce::Label::textColourId, juce::Colour (0xFFFF0000));
    // Clicks on the labels also reach mouseDown, so clicking text takes focus away from the field.
    infoLabel->addMouseListener (this, false);

    emailLabel = std::make_unique<juce::Label> (juce::String(), "Email Address");
    emailLabel->setLookAndFeel (mailLookAndFeel.get());
    emailLabel->addMouseListener (this, false);

    emailField = std::make_unique<juce::TextEditor>();
    // The placeholder is drawn in a colour contrasting with the editor background.
    emailField->setTextToShowWhenEmpty ("name@example.com",
                                        findColour (juce::TextEditor::backgroundColourId).contrasting (0.5f));
    emailField->setPopupMenuEnabled (false);
    emailField->setKeyboardType (juce::TextInputTarget::emailAddressKeyboard);
    emailField->setClicksOutsideDismissVirtualKeyboard (true);
    emailField->setFont (juce::Font (22.0f));

    submitButton = std::make_unique<juce::TextButton> ("Submit");
    submitButton->addListener (this);

    addAndMakeVisible (*infoLabel);
    addAndMakeVisible (*emailLabel);
    addAndMakeVisible (*emailField);
    addAndMakeVisible (*submitButton);
}

MailListComponent::~MailListComponent()
{
    // Cancelled, not waited for: the request ends on its own thread and reports nothing.
    cancelRunningRequest();
    stopTimer();

    // Children go before the look they reference. Any bubble is removed first.
    statusBubble.reset();
    submitButton.reset();
    emailField.reset();
    emailLabel.reset();
    infoLabel.reset();
    mailLookAndFeel.reset();
}

//==============================================================================
void MailListComponent::mouseDown (const juce::MouseEvent&)
{
    // A click anywhere on the panel or its labels drops keyboard focus from the field.
    juce::Component::unfocusAllComponents();
}

void MailListComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Each row is 17% of the panel height, so a 200 px panel gets 34 px rows.
    const auto rowHeight = (int) (0.17 * height);
    auto y = 0;

    // Rows stack downward. Both y and the row height are clamped to the panel, so a short panel
    // squeezes the last rows to zero height instead of placing them below the bottom. At height
    // 200 the rows are 0–34, 54–88, 88–122 and 127–161.
    const auto nextRow = [&] (juce::Component& component, int x, int rowWidth, int gapAbove)
    {
        y = juce::jmin (height, y + gapAbove);
        const auto h = juce::jmin (rowHeight, height - y);
        component.setBounds (x, y, rowWidth, h);
        y += h;
    };

    nextRow (*infoLabel, 0, width, 0);
    nextRow (*emailLabel, 0, width, 20);
    nextRow (*emailField, 0, width, 0);

    // The button is right-aligned and 100 px wide, or the full width when the panel is narrower.
    const auto buttonWidth = juce::jmin (width, 100);
    nextRow (*submitButton, width - buttonWidth, buttonWidth, 5);
}

void MailListComponent::buttonClicked (juce::Button* button)
{
    if (button == submitButton.get())
        submit();
}

void MailListComponent::submit()
{
    const auto address = emailField->getText();

    // Fewer than three characters after trimming is rejected, so "a@" fails while "a@b" passes.
    if (address.trim().length() < 3)
    {
        showStatus (invalidAddressText);
        return;
    }

    // The address is sent as entered, spaces included; only its length is checked. A request
    // still running is replaced, without waiting for it to end.
    cancelRunningRequest();
    // Any close countdown left from an earlier success is dropped, so this request's timer cannot
    // close the dialog.
    closing = false;

    // A replaced or closed panel's request is cancelled on this thread before its report could
    // run here, so a report always belongs to the panel's current request.
    juce::Component::SafePointer<MailListComponent> safeThis (this);
    request = MailListRequest::start (endpoints, address, requestDeadlineMs, [safeThis] (MailListRequest::Outcome outcome)
    {
        if (safeThis != nullptr)
            safeThis->showOutcome (outcome);
    });
    // The deadline is kept as a millisecond-counter value. A negative deadline counts as zero.
    requestDeadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, requestDeadlineMs);
    // The timer interval is at least 1 ms even when the deadline is zero.
    startTimer (juce::jmax (1, requestDeadlineMs));
}

void MailListComponent::cancelRunningRequest()
{
    // The member is cleared before cancelling, so isRequestPending turns false at once and each
    // request is cancelled only once.
    if (auto running = std::exchange (request, nullptr))
        running->cancel();
}

void MailListComponent::showOutcome (MailListRequest::Outcome outcome)
{
    // The request is forgotten first, so the timer no longer treats it as running.
    request.reset();

    switch (outcome)
    {
        case MailListRequest::Outcome::succeeded:
            showStatus (thanksText);
            closing = true;
            // The same timer is re-armed from the deadline to the 1500 ms close countdown.
            startTimer (closeAfterSuccessMs);
            break;
        case MailListRequest::Outcome::serviceError:  showStatus (serviceErrorText); break;
        case MailListRequest::Outcome::offline:       showStatus (offlineText); break;
        // Outcome none shows nothing, and the still-running timer simply stops at its next tick.
        case MailListRequest::Outcome::none:          break;
    }
}

void MailListComponent::timerCallback()
{
    // The whole request has run out of time: it is cancelled and counts as failed. The timer is
    // set for the deadline itself, so the failure shows when it is due.
    if (request != nullptr)
    {
        // The unsigned difference survives counter wrap-around. A tick at 29,990 of a 30,000 ms
        // deadline re-arms for 10 ms, while a late tick gives a negative value and counts as
        // expired.
        if (const auto leftMs = (int) (requestDeadline - juce::Time::getMillisecondCounter()); leftMs > 0)
        {
            startTimer (leftMs);
            return;
        }

        stopTimer();
        cancelRunningRequest();
        showStatus (serviceErrorText);
        return;
    }

    // With no request running, the tick either ends the success countdown or is left over from a
    // finished request.
    stopTimer();

    if (! closing)
        return;

    closing = false;

    // The dialog is looked for two levels up: the panel sits in a view whose parent is the
    // DialogComponent. Otherwise nothing closes.
    if (auto* view = getParentComponent())
        if (auto* dialog = dynamic_cast<DialogComponent*> (view->getParentComponent()))
            dialog->acceptDialog();
}

void MailListComponent::showStatus (const juce::String& text)
{
    // The text is kept for getLastStatus.
    lastStatus = text;
    // Any previous bubble is removed first, so only one message shows at a time.
    statusBubble.reset();

    statusBubble = std::make_unique<juce::BubbleMessageComponent>();
    statusBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xFFFFFFFF));
    statusBubble->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xFFFF0000));
    statusBubble->setAllowedPlacement (juce::BubbleComponent::left);
    addChildComponent (*statusBubble);

    juce::AttributedString message;
    message.append (text, juce::Font (20.0f), juce::Colours::black);
    // The bubble points at the Submit button and removes itself after closeAfterSuccessMs, the
    // same delay as the close after a success.
    statusBubble->showAt (submitButton.get(), message, closeAfterSuccessMs);
}
}
