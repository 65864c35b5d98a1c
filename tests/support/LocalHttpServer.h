#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// A small HTTP server on 127.0.0.1 for tests of web requests. It answers every request with the
// chosen status code, or keeps the connection open without answering, and records each request
// line ("GET /path?query HTTP/1.1"). Nothing leaves the machine.
class LocalHttpServer : private juce::Thread
{
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    int port() const noexcept    { return listeningPort; }
    // "http://127.0.0.1:<port>" followed by the path.
    juce::String address (const juce::String& path = "/") const;

    void respondWith (int statusCode)       { status = statusCode; }
    // Answers the next requests with a body of this many bytes instead of the short one, sent at
    // most this many bytes a second (0: as fast as the client reads). A client that closes early
    // ends the answer.
    void respondWithBody (juce::int64 bytes, int bytesPerSecond = 0)
    {
        bodyBytes = bytes;
        bodyRate = bytesPerSecond;
    }
    // Accepts connections and reads the requests but never answers them.
    void holdRequests (bool shouldHold)     { holding = shouldHold; }

    juce::StringArray requestLines() const;
    int requestCount() const;

    // An address on 127.0.0.1 where nothing listens: connections are refused at once.
    static juce::String unreachableAddress (const juce::String& path = "/");

private:
    void run() override;
    void answer (juce::StreamingSocket& connection);
    void sendLongBody (juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    int listeningPort = 0;
    std::atomic<int> status { 200 };
    std::atomic<bool> holding { false };
    std::atomic<juce::int64> bodyBytes { -1 };
    std::atomic<int> bodyRate { 0 };
    std::vector<std::unique_ptr<juce::StreamingSocket>> heldConnections;   // server thread only
    juce::CriticalSection requestLock;
    juce::StringArray requests;
};
