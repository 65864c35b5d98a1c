#pragma once

#include "ui/maillist/MailListEndpoints.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace CA
{
// One sign-up: sends the form to the service and, when that fails, tries the connectivity
// sites, on a thread of its own ("CreateCustomer"). The reply is read up to a small bound, and
// the whole request, connectivity test included, ends by its deadline. The panel that started it
// never waits for it: it cancels and forgets it, and a cancelled request ends on its own and
// reports nothing.
//
// Ending a stream can block for as long as a name lookup hangs: libcurl waits for its lookup
// thread before it lets a handle go. So the request's thread runs the network calls on a second
// thread of the request and only watches them; when the request is cancelled or its deadline
// passes, the watching thread ends the stream in progress, and the stream is freed by the thread
// that made it. The caller's thread never touches a stream.
//
// A running request keeps the module that holds this code loaded, so the host may unload the
// plug-in at any time without waiting for the request, and the request's threads still return
// into mapped code when their network calls end.
class MailListRequest : public std::enable_shared_from_this<MailListRequest>
{
public:
    enum class Outcome { none, succeeded, serviceError, offline };

    // Told on the message thread, once, unless the request was cancelled first.
    using Report = std::function<void (Outcome)>;

    static std::shared_ptr<MailListRequest> start (const MailListEndpoints& endpoints, const juce::String& address,
                                                   int deadlineMs, Report report);

    // Only marks the request and returns at once; the request's own thread ends its stream.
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
    Outcome exchange();
    void endActiveStream();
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

    // Wakes the watching thread when the request is cancelled or the exchange has ended.
    std::mutex wakeLock;
    std::condition_variable wake;
    bool exchangeEnded = false;

    // The stream the exchange is waiting on; set and freed by the exchange's thread only.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MailListRequest)
};
}
