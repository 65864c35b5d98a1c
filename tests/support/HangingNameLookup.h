#pragma once

#include <juce_core/juce_core.h>

// Name lookups that hang, as they do on a machine whose DNS server cannot be reached. The test
// program defines getaddrinfo, which every library in the process then calls in place of the C
// library's, libcurl's resolver thread included. Names in the test-only domain "hang.invalid" are
// answered by this stand-in; every other name goes to the real lookup.
//
// While an instance lives, each lookup of a name in the domain waits for up to holdMs and then
// fails as an unreachable server's does (EAI_AGAIN), unless answerWaiting() ends it first. With
// no instance, such lookups fail at once, as any name under ".invalid" does.
class HangingNameLookup
{
public:
    explicit HangingNameLookup (int holdMs);
    // Fails the lookups still waiting, at once.
    ~HangingNameLookup();

    // Ends the lookups waiting now with the loopback address 127.0.0.1.
    void answerWaiting();
    // The lookups of names in the domain since this instance was made.
    int lookupsStarted() const;

    static constexpr const char* domain = "hang.invalid";

    // "http://hang.invalid:<port>" followed by the path.
    static juce::String address (int port, const juce::String& path = "/");

    JUCE_DECLARE_NON_COPYABLE (HangingNameLookup)
};
