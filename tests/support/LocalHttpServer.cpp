/*
 * Runs an HTTP server on its own thread that takes one connection at a time. run accepts each
 * connection, and answer reads the request head and records its first line under requestLock. It
 * then replies with a short status body or, when a body size is set, hands off to sendLongBody for
 * a sized and paced body. The settings are atomics that the test thread may change at any time and
 * the server thread reads per request. Held connections stay open until the thread ends.
 */
#include "support/LocalHttpServer.h"

#include <cerrno>
#include <sys/socket.h>

namespace
{
    // All of it, waiting for room as needed; a client that has gone away makes this fail instead
    // of raising SIGPIPE.
    bool sendAll (juce::StreamingSocket& connection, const char* data, int size)
    {
        while (size > 0)
        {
            const auto sent = ::send (connection.getRawSocketHandle(), data, (size_t) size, MSG_NOSIGNAL);

            if (sent < 0)
            {
                // A full send buffer or an interrupted call waits up to a second for room and
                // retries; a timeout retries too, and only a socket error or another send failure
                // gives up.
                if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && connection.waitUntilReady (false, 1000) >= 0)
                    continue;

                return false;
            }

            data += sent;
            size -= (int) sent;
        }

        return true;
    }
}

LocalHttpServer::LocalHttpServer() : juce::Thread ("LocalHttpServer")
{
    // Port 0 lets the system choose a free port, which getBoundPort then reports for address().
    listener.createListener (0, "127.0.0.1");
    listeningPort = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    stopThread (10000);
    // The listener closes only after the thread has stopped using it.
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
        // The 50 ms poll lets the loop notice threadShouldExit without blocking in accept.
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection == nullptr)
            continue;

        answer (*connection);

        // Keeping the socket stops its destruction from closing the connection, so the client sees
        // neither an answer nor an end; other connections close here once answered.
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
        // Only the request line is kept, and it is recorded before the holding check, so held
        // requests count too.
        requests.add (received.toString().upToFirstOccurrenceOf ("\r\n", false, false));
    }

    if (holding)
        return;

    if (bodyBytes.load() >= 0)
    {
        sendLongBody (connection);
        return;
    }

    // The short body names the status, so a 404 gives "status 404" with Content-Length 10.
    const juce::String body ("status " + juce::String (status.load()));
    const auto response = "HTTP/1.1 " + juce::String (status.load()) + " Test\r\n"
                        + "Content-Type: text/plain\r\n"
                        + "Content-Length: " + juce::String (body.length()) + "\r\n"
                        + "Connection: close\r\n\r\n" + body;
    connection.write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
}

void LocalHttpServer::sendLongBody (juce::StreamingSocket& connection)
{
    const auto total = bodyBytes.load();
    const auto rate = bodyRate.load();
    const auto head = "HTTP/1.1 " + juce::String (status.load()) + " Test\r\n"
                    + "Content-Type: text/plain\r\n"
                    + "Content-Length: " + juce::String (total) + "\r\n"
                    + "Connection: close\r\n\r\n";

    if (! sendAll (connection, head.toRawUTF8(), (int) head.getNumBytesAsUTF8()))
        return;

    // Ten slices a second when trickling, else large blocks.
    const auto slice = rate > 0 ? juce::jmax (1, rate / 10) : 65536;
    juce::HeapBlock<char> block ((size_t) slice);
    std::fill (block.get(), block.get() + slice, 'x');

    for (juce::int64 sent = 0; sent < total && ! threadShouldExit();)
    {
        // The last slice is cut to what is left: 1000 bytes at 5000 a second go as two slices of
        // 500, a tenth of a second apart.
        const auto bytes = (int) juce::jmin ((juce::int64) slice, total - sent);

        const auto ready = connection.waitUntilReady (false, 100);

        if (ready < 0)
            return;

        if (ready == 0)
            continue;

        if (! sendAll (connection, block.get(), bytes))
            return;

        sent += bytes;

        if (rate > 0)
            wait (100);
    }
}
