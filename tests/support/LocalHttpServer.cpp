#include "support/LocalHttpServer.h"

LocalHttpServer::LocalHttpServer() : juce::Thread ("LocalHttpServer")
{
    listener.createListener (0, "127.0.0.1");
    listeningPort = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    stopThread (10000);
    listener.close();
}

juce::String LocalHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (listeningPort) + path;
}

juce::StringArray LocalHttpServer::requestLines() const
{
    const juce::ScopedLock sl (requestLock);
    return requests;
}

int LocalHttpServer::requestCount() const
{
    const juce::ScopedLock sl (requestLock);
    return requests.size();
}

juce::String LocalHttpServer::unreachableAddress (const juce::String& path)
{
    // A port that was free a moment ago: bind it, note it, let it go.
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const auto freePort = probe.getBoundPort();
    probe.close();
    return "http://127.0.0.1:" + juce::String (freePort) + path;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection == nullptr)
            continue;

        answer (*connection);

        if (holding)
            heldConnections.push_back (std::move (connection));
    }

    heldConnections.clear();
}

void LocalHttpServer::answer (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream received;
    char buffer[1024];

    // Reads the request head; the client sends no body with GET.
    while (! threadShouldExit() && ! received.toString().contains ("\r\n\r\n"))
    {
        const auto ready = connection.waitUntilReady (true, 50);

        if (ready < 0)
            return;

        if (ready == 0)
            continue;

        const auto bytes = connection.read (buffer, (int) sizeof (buffer), false);

        if (bytes <= 0)
            return;

        received.write (buffer, (size_t) bytes);
    }

    {
        const juce::ScopedLock sl (requestLock);
        requests.add (received.toString().upToFirstOccurrenceOf ("\r\n", false, false));
    }

    if (holding)
        return;

    const juce::String body ("status " + juce::String (status.load()));
    const auto response = "HTTP/1.1 " + juce::String (status.load()) + " Test\r\n"
                        + "Content-Type: text/plain\r\n"
                        + "Content-Length: " + juce::String (body.length()) + "\r\n"
                        + "Connection: close\r\n\r\n" + body;
    connection.write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
}
