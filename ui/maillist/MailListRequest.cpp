#include "ui/maillist/MailListRequest.h"

#include "platform/ModuleKeepAlive.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace CA
{
namespace
{
    // Counts the request threads still running, so that a caller can let them end first.
    // Never destroyed, and nothing waits for them when the module is unloaded or the program
    // exits: a request thread may still come here after static destruction has begun.
    struct RunningRequests
    {
        std::mutex mutex;
        std::condition_variable ended;
        int count = 0;

        static RunningRequests& get()
        {
            static auto* instance = new RunningRequests();
            return *instance;
        }
    };
}

MailListRequest::MailListRequest (const MailListEndpoints& endpointsToUse, const juce::String& addressToSend,
                                  int deadlineMs, Report reportToCall)
    : endpoints (endpointsToUse),
      address (addressToSend),
      deadline (juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, deadlineMs)),
      report (std::move (reportToCall))
{
}

MailListRequest::~MailListRequest() = default;

std::shared_ptr<MailListRequest> MailListRequest::start (const MailListEndpoints& endpoints, const juce::String& address,
                                                         int deadlineMs, Report report)
{
    auto request = std::make_shared<MailListRequest> (endpoints, address, deadlineMs, std::move (report));

    // The host may unload us while the request waits on the network: the module stays mapped
    // until the process ends, so the thread always returns into our code.
    if (! ModuleKeepAlive::keepLoaded())
    {
        juce::Logger::writeToLog ("Mail-list request not sent: the plug-in could not be kept loaded");
        juce::MessageManager::callAsync ([request]
        {
            if (! request->cancelled.load())
                request->report (Outcome::serviceError);
        });
        return request;
    }

    auto& running = RunningRequests::get();
    ModuleKeepAlive::threadStarted();

    {
        const std::lock_guard<std::mutex> lock (running.mutex);
        ++running.count;
    }

    std::thread ([request]
    {
        juce::Thread::setCurrentThreadName (threadName);
        request->run();

        ModuleKeepAlive::threadEnded();

        auto& runningNow = RunningRequests::get();
        const std::lock_guard<std::mutex> lock (runningNow.mutex);
        --runningNow.count;
        runningNow.ended.notify_all();
    }).detach();

    return request;
}

bool MailListRequest::waitForAllToEnd (int timeoutMs)
{
    auto& running = RunningRequests::get();
    std::unique_lock<std::mutex> lock (running.mutex);
    return running.ended.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return running.count == 0; });
}

void MailListRequest::cancel()
{
    cancelled = true;

    // The watching thread holds this lock only to look at its conditions, never across a
    // network call, so taking it here does not wait for the network.
    const std::lock_guard<std::mutex> lock (wakeLock);
    wake.notify_all();
}

bool MailListRequest::shouldStop() const
{
    return cancelled.load() || timeLeftMs() <= 0;
}

int MailListRequest::timeLeftMs() const
{
    return (int) (deadline - juce::Time::getMillisecondCounter());
}

//==============================================================================
void MailListRequest::run()
{
    auto outcome = Outcome::none;

    std::thread exchangeThread ([this, &outcome]
    {
        juce::Thread::setCurrentThreadName (threadName);
        outcome = exchange();

        const std::lock_guard<std::mutex> lock (wakeLock);
        exchangeEnded = true;
        wake.notify_all();
    });

    auto stopping = false;

    {
        std::unique_lock<std::mutex> lock (wakeLock);

        while (! exchangeEnded && ! shouldStop())
            wake.wait_for (lock, std::chrono::milliseconds (juce::jmax (1, timeLeftMs())));

        stopping = ! exchangeEnded;
    }

    // Cancelled or out of time: the stream in progress is ended here, however long libcurl takes
    // to let it go. The exchange starts no stream after this, since it checks the same conditions.
    if (stopping)
        endActiveStream();

    exchangeThread.join();

    if (cancelled.load() || outcome == Outcome::none)
        return;

    // The panel may be gone by the time this arrives; the report checks that on the message thread.
    juce::MessageManager::callAsync ([request = shared_from_this(), outcome]
    {
        if (! request->cancelled.load())
            request->report (outcome);
    });
}

MailListRequest::Outcome MailListRequest::exchange()
{
    if (sendForm())
        return Outcome::succeeded;

    if (shouldStop())
        return Outcome::none;

    return tryOpenUrls (endpoints.connectivityTestAddresses) ? Outcome::serviceError : Outcome::offline;
}

void MailListRequest::endActiveStream()
{
    // Holding the lock keeps the exchange from freeing the stream while it is being ended.
    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

bool MailListRequest::sendForm()
{
    auto stream = connect (endpoints.requestFor (address), requestTimeoutMs);

    if (stream == nullptr)
        return false;

    juce::MemoryOutputStream body;
    char buffer[4096];
    auto tooLong = false;

    while (! shouldStop() && ! stream->isExhausted())
    {
        const auto bytesRead = stream->read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        if (body.getDataSize() + (size_t) bytesRead > maxResponseBytes)
        {
            tooLong = true;
            break;
        }

        body.write (buffer, (size_t) bytesRead);
    }

    const auto complete = ! shouldStop() && ! tooLong;
    const auto status = stream->getStatusCode();
    release (std::move (stream));

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (body.getData()),
                                              (int) juce::jmin (body.getDataSize(), (size_t) loggedBytes));
    juce::Logger::writeToLog ("Mail-list reply " + juce::String (status) + (tooLong ? " (too long)" : "") + ": " + text);

    return complete && status == 200;
}

bool MailListRequest::tryOpenUrls (const juce::StringArray& addresses)
{
    for (const auto& site : addresses)
    {
        if (shouldStop())
            return false;

        if (auto stream = connect (juce::URL (site), connectivityTimeoutMs))
        {
            release (std::move (stream));
            return true;
        }
    }

    return false;
}

std::unique_ptr<juce::WebInputStream> MailListRequest::connect (const juce::URL& url, int timeoutMs)
{
    auto stream = std::make_unique<juce::WebInputStream> (url, false);
    stream->withConnectionTimeout (juce::jlimit (1, timeoutMs, timeLeftMs()));

    {
        const juce::ScopedLock sl (streamLock);

        if (shouldStop())
            return {};

        activeStream = stream.get();
    }

    if (! stream->connect (nullptr) || stream->isError() || shouldStop())
    {
        release (std::move (stream));
        return {};
    }

    return stream;
}

void MailListRequest::release (std::unique_ptr<juce::WebInputStream> stream)
{
    const juce::ScopedLock sl (streamLock);

    if (activeStream == stream.get())
        activeStream = nullptr;

    stream.reset();
}
}
