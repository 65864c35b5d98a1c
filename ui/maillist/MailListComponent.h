#pragma once

#include "ui/dialogs/TransparentBackground.h"
#include "ui/maillist/MailListEndpoints.h"
#include "ui/maillist/MailListRequest.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace CA
{
class MailListLookAndFeel;

// The newsletter sign-up panel: one e-mail field and "Submit". The form goes to the maker's
// service as a request on a thread of its own, which also tries the connectivity sites when the
// service fails, so the message thread only starts requests and shows their outcome in a bubble.
// It never waits for one: a new Submit or closing the panel cancels the running request and
// forgets it. After a successful sign-up the enclosing dialog closes itself as if "Don't Show
// Again" was pressed.
class MailListComponent : public TransparentBackground,
                          public juce::Button::Listener,
                          public juce::Timer
{
public:
    explicit MailListComponent (MailListEndpoints endpoints = MailListEndpoints::builtIn(),
                                int requestDeadlineMs = defaultRequestDeadlineMs);
    ~MailListComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    void submit();
    void showStatus (const juce::String& text);

    // The whole request, connectivity test included, ends with a failure after this long.
    static constexpr int defaultRequestDeadlineMs = 30000;
    static constexpr int closeAfterSuccessMs = 1500;

    static constexpr const char* thanksText = "Thanks for joining!";
    static constexpr const char* serviceErrorText = "An error occurred while processing your request";
    static constexpr const char* offlineText = "Please check your internet connection";
    static constexpr const char* invalidAddressText = "Please enter a valid email address!";

    juce::TextEditor& getEmailField() const noexcept     { return *emailField; }
    juce::TextButton& getSubmitButton() const noexcept   { return *submitButton; }
    juce::Label& getInfoLabel() const noexcept           { return *infoLabel; }
    juce::Label& getEmailLabel() const noexcept          { return *emailLabel; }
    const juce::String& getLastStatus() const noexcept   { return lastStatus; }
    bool isRequestPending() const noexcept               { return request != nullptr; }
    // The name of the threads the requests run on.
    juce::String getThreadName() const                   { return MailListRequest::threadName; }

private:
    void showOutcome (MailListRequest::Outcome outcome);
    void cancelRunningRequest();

    std::unique_ptr<MailListLookAndFeel> mailLookAndFeel;
    std::unique_ptr<juce::Label> infoLabel, emailLabel;
    std::unique_ptr<juce::TextEditor> emailField;
    std::unique_ptr<juce::TextButton> submitButton;
    std::unique_ptr<juce::BubbleMessageComponent> statusBubble;

    const MailListEndpoints endpoints;
    const int requestDeadlineMs;
    std::shared_ptr<MailListRequest> request;   // the running request, or none
    juce::uint32 requestDeadline = 0;
    bool closing = false;                       // counting down to close after a success
    juce::String lastStatus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MailListComponent)
};
}
