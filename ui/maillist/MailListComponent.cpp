#include "ui/maillist/MailListComponent.h"

#include "ui/dialogs/DialogComponent.h"
#include "ui/lookandfeel/MailListLookAndFeel.h"

namespace CA
{
MailListComponent::MailListComponent (MailListEndpoints endpointsToUse)
    : juce::Thread ("CreateCustomer"),
      endpoints (std::move (endpointsToUse))
{
    mailLookAndFeel = std::make_unique<MailListLookAndFeel>();

    infoLabel = std::make_unique<juce::Label> (juce::String(), "Promotions, new products and sales. Directly to your inbox.");
    infoLabel->setLookAndFeel (mailLookAndFeel.get());
    infoLabel->setJustificationType (juce::Justification::centred);
    infoLabel->setColour (juce::Label::textColourId, juce::Colour (0xFFFF0000));
    infoLabel->addMouseListener (this, false);

    emailLabel = std::make_unique<juce::Label> (juce::String(), "Email Address");
    emailLabel->setLookAndFeel (mailLookAndFeel.get());
    emailLabel->addMouseListener (this, false);

    emailField = std::make_unique<juce::TextEditor>();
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
    // The request is cancelled rather than waited for, so closing never hangs on the network;
    // every connection also has its own time-out, so the thread ends in any case.
    signalThreadShouldExit();
    cancelRunningRequest();
    stopThread (-1);
    cancelPendingUpdate();
    stopTimer();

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
    juce::Component::unfocusAllComponents();
}

void MailListComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto rowHeight = (int) (0.17 * height);
    auto y = 0;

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

    if (address.trim().length() < 3)
    {
        showStatus (invalidAddressText);
        return;
    }

    // The address is sent as entered, spaces included; only its length is checked.
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        cancelRunningRequest();

        if (! waitForThreadToExit (restartWaitMs))
        {
            // The previous request still runs: this one starts when that one has reported.
            waitingAddress = address;
            return;
        }
    }

    startRequest (address);
}

void MailListComponent::startRequest (const juce::String& address)
{
    waitingAddress.clear();
    requestAddress = address;
    ++requestNumber;
    succeeded = false;
    outcome = Outcome::none;
    startThread();
}

//==============================================================================
std::unique_ptr<juce::WebInputStream> MailListComponent::connect (const juce::URL& url, int timeoutMs)
{
    auto stream = std::make_unique<juce::WebInputStream> (url, false);
    stream->withConnectionTimeout (timeoutMs);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return {};

        activeStream = stream.get();
    }

    if (! stream->connect (nullptr) || stream->isError())
    {
        release (std::move (stream));
        return {};
    }

    return stream;
}

void MailListComponent::release (std::unique_ptr<juce::WebInputStream> stream)
{
    const juce::ScopedLock sl (streamLock);

    if (activeStream == stream.get())
        activeStream = nullptr;

    stream.reset();
}

void MailListComponent::cancelRunningRequest()
{
    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

void MailListComponent::run()
{
    auto ok = false;

    if (auto stream = connect (endpoints.requestFor (requestAddress), requestTimeoutMs))
    {
        juce::MemoryOutputStream body;
        char buffer[1024];

        while (! threadShouldExit() && ! stream->isExhausted())
        {
            const auto bytesRead = stream->read (buffer, (int) sizeof (buffer));

            if (bytesRead <= 0)
                break;

            body.write (buffer, (size_t) bytesRead);
        }

        juce::Logger::writeToLog (body.toUTF8());
        ok = stream->getStatusCode() == 200;
        release (std::move (stream));
    }

    succeeded = ok;

    if (ok)
        outcome = Outcome::succeeded;
    else if (threadShouldExit())
        outcome = Outcome::none;
    else
        outcome = tryOpenUrls (endpoints.connectivityTestAddresses) ? Outcome::serviceError : Outcome::offline;

    reportedRequest = requestNumber;
    triggerAsyncUpdate();
}

bool MailListComponent::tryOpenUrls (const juce::StringArray& addresses)
{
    for (const auto& address : addresses)
    {
        if (threadShouldExit())
            return false;

        if (auto stream = connect (juce::URL (address), connectivityTimeoutMs))
        {
            release (std::move (stream));
            return true;
        }
    }

    return false;
}

//==============================================================================
void MailListComponent::handleAsyncUpdate()
{
    // A report of a request that a newer one has replaced is stale.
    if (reportedRequest.load() != requestNumber)
        return;

    // The thread has reported and is only returning: wait for it to be gone before reusing it.
    waitForThreadToExit (restartWaitMs);

    if (waitingAddress.isNotEmpty())
    {
        startRequest (waitingAddress);
        return;
    }

    switch (outcome.load())
    {
        case Outcome::succeeded:
            showStatus (thanksText);
            startTimer (closeAfterSuccessMs);
            break;
        case Outcome::serviceError:  showStatus (serviceErrorText); break;
        case Outcome::offline:       showStatus (offlineText); break;
        case Outcome::none:          break;
    }
}

void MailListComponent::timerCallback()
{
    stopTimer();

    if (auto* view = getParentComponent())
        if (auto* dialog = dynamic_cast<DialogComponent*> (view->getParentComponent()))
            dialog->acceptDialog();
}

void MailListComponent::showStatus (const juce::String& text)
{
    lastStatus = text;
    statusBubble.reset();

    statusBubble = std::make_unique<juce::BubbleMessageComponent>();
    statusBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xFFFFFFFF));
    statusBubble->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xFFFF0000));
    statusBubble->setAllowedPlacement (juce::BubbleComponent::left);
    addChildComponent (*statusBubble);

    juce::AttributedString message;
    message.append (text, juce::Font (20.0f), juce::Colours::black);
    statusBubble->showAt (submitButton.get(), message, closeAfterSuccessMs);
}
}
