#pragma once

#include "ui/dialogs/TransparentBackground.h"
#include "ui/maillist/MailListEndpoints.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <memory>

namespace CA
{
class MailListLookAndFeel;

// The newsletter sign-up panel: one e-mail field and "Submit". The form goes to the maker's
// service on the panel's own thread, which also tries the connectivity sites when the service
// fails, so the message thread only starts requests and shows their outcome in a bubble. After a
// successful sign-up the enclosing dialog closes itself as if "Don't Show Again" was pressed.
class MailListComponent : public TransparentBackground,
                          public juce::Button::Listener,
                          public juce::Thread,
                          public juce::Timer,
                          public juce::AsyncUpdater
{
public:
    explicit MailListComponent (MailListEndpoints endpoints = MailListEndpoints::builtIn());
    ~MailListComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void run() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    void submit();
    void showStatus (const juce::String& text);

    // True when one of the addresses answers within the connection time-out. Stops early when
    // the thread that runs it is asked to exit.
    bool tryOpenUrls (const juce::StringArray& addresses);

    static constexpr int requestTimeoutMs = 10000;
    static constexpr int connectivityTimeoutMs = 2000;
    static constexpr int restartWaitMs = 1000;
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
    bool isRequestPending() const noexcept               { return isThreadRunning() || waitingAddress.isNotEmpty(); }

private:
    enum class Outcome { none, succeeded, serviceError, offline };

    // Opens a stream that another thread can cancel, so that stopping the panel never waits
    // for a network time-out.
    std::unique_ptr<juce::WebInputStream> connect (const juce::URL& url, int timeoutMs);
    void release (std::unique_ptr<juce::WebInputStream> stream);
    void cancelRunningRequest();
    void startRequest (const juce::String& address);

    std::atomic<bool> succeeded { false };
    std::atomic<Outcome> outcome { Outcome::none };
    std::unique_ptr<MailListLookAndFeel> mailLookAndFeel;
    std::unique_ptr<juce::Label> infoLabel, emailLabel;
    std::unique_ptr<juce::TextEditor> emailField;
    std::unique_ptr<juce::TextButton> submitButton;
    std::unique_ptr<juce::BubbleMessageComponent> statusBubble;

    const MailListEndpoints endpoints;
    juce::String requestAddress;    // handed to the thread before it starts
    int requestNumber = 0;          // likewise; counts the requests started
    std::atomic<int> reportedRequest { 0 };
    juce::String waitingAddress;    // a submit that waits for the previous request to end
    juce::String lastStatus;

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MailListComponent)
};
}
