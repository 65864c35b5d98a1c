#pragma once

#include "ui/maillist/MailListEndpoints.h"

#include <atomic>
#include <functional>
#include <memory>

namespace CA
{
// One sign-up: sends the form to the service and, when that fails, tries the connectivity
// sites, on a thread of its own ("CreateCustomer"). The reply is read up to a small bound, and
// the whole request, connectivity test included, ends by its deadline. The panel that started it
// never waits for it: it cancels and forgets it, and a cancelled request ends on its own and
// reports nothing.
class MailListRequest : public std::enable_shared_from_this<MailListRequest>
{
public:
    enum class Outcome { none, succeeded, serviceError, offline };

    // Told on the message thread, once, unless the request was cancelled first.
    using Report = std::function<void (Outcome)>;

    static std::shared_ptr<MailListRequest> start (const MailListEndpoints& endpoints, const juce::String& address,
                                                   int deadlineMs, Report report);

    // Returns at once; the network calls in progress are cut short on the request's own thread.
    void cancel();

    // Waits, off the message thread, for every request still running to end (at shutdown).
    static bool waitForAllToEnd (int timeoutMs);

    static constexpr const char* threadName = "CreateCustomer";
    static constexpr int requestTimeoutMs = 10000;
    static constexpr int connectivityTimeoutMs = 2000;
    // A longer reply is not the service's answer: the request has failed.
    static constexpr size_t maxResponseBytes = 64 * 1024;
    // How much of the reply goes to the log.
    static constexpr int loggedBytes = 256;

    MailListRequest (const MailListEndpoints& endpoints, const juce::String& address, int deadlineMs, Report report);
    ~MailListRequest();

private:
    void run();
    bool sendForm();
    bool tryOpenUrls (const juce::StringArray& addresses);
    std::unique_ptr<juce::WebInputStream> connect (const juce::URL& url, int timeoutMs);
    void release (std::unique_ptr<juce::WebInputStream> stream);
    bool shouldStop() const;
    int timeLeftMs() const;

    const MailListEndpoints endpoints;
    const juce::String address;
    const juce::uint32 deadline;
    const Report report;

    std::atomic<bool> cancelled { false };
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MailListRequest)
};
}
