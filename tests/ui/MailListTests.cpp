// The newsletter sign-up panel against a small HTTP server on 127.0.0.1: what is sent, what the
// user is told for each answer, and that waiting for the network never happens on the message
// thread.
#include "engine/LutoraAudioProcessor.h"
#include "support/HangingNameLookup.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"
#include "ui/LutoraProcessorEditor.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/maillist/MailListComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

using CA::MailListComponent;
using CA::MailListEndpoints;

namespace
{
    MailListEndpoints endpointsFor (const juce::String& service, const juce::StringArray& connectivity)
    {
        MailListEndpoints endpoints;
        endpoints.encipheredServiceAddress = CA::ServiceAddressCipher::encipher (service);
        endpoints.connectivityTestAddresses = connectivity;
        return endpoints;
    }

    // The query of a recorded request line, decoded.
    juce::StringPairArray queryOf (const juce::String& requestLine)
    {
        const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);
        juce::StringPairArray query;

        // The framework writes an empty value as the bare name.
        for (const auto& field : juce::StringArray::fromTokens (target.fromFirstOccurrenceOf ("?", false, false), "&", {}))
            query.set (juce::URL::removeEscapeChars (field.upToFirstOccurrenceOf ("=", false, false)),
                       juce::URL::removeEscapeChars (field.fromFirstOccurrenceOf ("=", false, false)));

        return query;
    }

    void typeAndSubmit (MailListComponent& panel, const juce::String& address)
    {
        panel.getEmailField().setText (address, false);
        panel.getSubmitButton().triggerClick();
        MessagePump::run (1);
    }

    bool reported (MailListComponent& panel)
    {
        return MessagePump::until ([&] { return ! panel.isRequestPending() && panel.getLastStatus().isNotEmpty(); });
    }
}

TEST (MailListEndpoints, ServiceAddressIsStoredEncipheredAndReadBack)
{
    const juce::String address ("https://service.example/api/sign-up?list=news");
    const auto stored = CA::ServiceAddressCipher::encipher (address);

    EXPECT_FALSE (stored.contains ("service.example"));
    EXPECT_EQ (CA::ServiceAddressCipher::decipher (stored), address);
    EXPECT_EQ (CA::ServiceAddressCipher::decipher ("not base64 at all!"), juce::String());
}

TEST (MailListEndpoints, SettingsReplaceTheBuiltInAddressesOnlyWhereTheyAreGiven)
{
    TemporaryHome home;
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (home.root().getChildFile ("test.settings"), options);

    const auto builtIn = MailListEndpoints::builtIn();
    ASSERT_EQ (builtIn.connectivityTestAddresses.size(), 6);
    EXPECT_TRUE (builtIn.connectivityTestAddresses[0].startsWith ("http://"));
    EXPECT_TRUE (builtIn.connectivityTestAddresses[3].startsWith ("https://"));

    auto fromEmpty = MailListEndpoints::fromSettings (&settings);
    EXPECT_EQ (fromEmpty.encipheredServiceAddress, builtIn.encipheredServiceAddress);
    EXPECT_EQ (fromEmpty.connectivityTestAddresses, builtIn.connectivityTestAddresses);

    settings.setValue (MailListEndpoints::serviceAddressKey, CA::ServiceAddressCipher::encipher ("http://127.0.0.1:1/x"));
    settings.setValue (MailListEndpoints::connectivityAddressesKey, " http://127.0.0.1:2/\n http://127.0.0.1:3/ ");

    const auto fromSettings = MailListEndpoints::fromSettings (&settings);
    EXPECT_EQ (CA::ServiceAddressCipher::decipher (fromSettings.encipheredServiceAddress), "http://127.0.0.1:1/x");
    EXPECT_EQ (fromSettings.connectivityTestAddresses, juce::StringArray ({ "http://127.0.0.1:2/", "http://127.0.0.1:3/" }));
}

TEST (MailListPanel, SendsOneGetWithTheFourFieldsAndOnlyTheAddressFilled)
{
    LocalHttpServer server;
    MailListComponent panel (endpointsFor (server.address ("/subscribe"), { server.address() }));

    typeAndSubmit (panel, "abc ");   // three letters and a space: sent as entered
    ASSERT_TRUE (reported (panel));

    const auto lines = server.requestLines();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("GET /subscribe?"));

    const auto query = queryOf (lines[0]);
    EXPECT_EQ (query.getAllKeys(), juce::StringArray ({ "firstName", "lastName", "email", "vat" }));
    EXPECT_EQ (query["email"], "abc ");
    EXPECT_EQ (query["firstName"] + query["lastName"] + query["vat"], juce::String());
}

TEST (MailListPanel, TooShortAddressesSendNothing)
{
    LocalHttpServer server;
    MailListComponent panel (endpointsFor (server.address(), { server.address() }));

    for (const auto* text : { "", "  ", "ab", "  ab  " })
    {
        SCOPED_TRACE (text);
        typeAndSubmit (panel, text);
        EXPECT_EQ (panel.getLastStatus(), MailListComponent::invalidAddressText);
        EXPECT_FALSE (panel.isRequestPending());
    }

    MessagePump::run (50);
    EXPECT_EQ (server.requestCount(), 0);
}

TEST (MailListPanel, TellsTheUserWhatTheServiceAndTheConnectivityTestAnswered)
{
    struct Case
    {
        int serviceStatus;          // 0: the service cannot be reached
        bool internetReachable;
        const char* expected;
    };

    const Case cases[] {
        { 200, true,  MailListComponent::thanksText },
        { 201, true,  MailListComponent::serviceErrorText },
        { 404, true,  MailListComponent::serviceErrorText },
        { 500, true,  MailListComponent::serviceErrorText },
        { 0,   true,  MailListComponent::serviceErrorText },
        { 0,   false, MailListComponent::offlineText },
        { 500, false, MailListComponent::offlineText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.serviceStatus) + (c.internetReachable ? " online" : " offline"));

        LocalHttpServer service, site;
        service.respondWith (c.serviceStatus);

        // The reachable site comes after an unreachable one, so every address is tried in turn.
        juce::StringArray connectivity { LocalHttpServer::unreachableAddress() };

        if (c.internetReachable)
            connectivity.add (site.address());

        const auto serviceAddress = c.serviceStatus == 0 ? LocalHttpServer::unreachableAddress ("/s") : service.address ("/s");
        MailListComponent panel (endpointsFor (serviceAddress, connectivity));

        typeAndSubmit (panel, "someone@example.com");
        ASSERT_TRUE (reported (panel));
        EXPECT_EQ (panel.getLastStatus(), c.expected);
        EXPECT_EQ (site.requestCount(), c.serviceStatus == 200 || ! c.internetReachable ? 0 : 1);
    }
}

namespace
{
    // How long a call keeps the message thread, in milliseconds.
    template <typename Call>
    double millisecondsOf (Call&& call)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        call();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // Collects what the panel writes to the log.
    struct RecordingLogger : juce::Logger
    {
        RecordingLogger()    { juce::Logger::setCurrentLogger (this); }
        ~RecordingLogger() override    { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const juce::ScopedLock sl (lock);
            messages.add (message);
        }

        size_t longest() const
        {
            const juce::ScopedLock sl (lock);
            size_t length = 0;
            for (const auto& m : messages)
                length = std::max (length, m.getNumBytesAsUTF8());
            return length;
        }

        juce::CriticalSection lock;
        juce::StringArray messages;
    };
}

TEST (MailListPanel, WaitingForTheServiceNeverHoldsTheMessageThread)
{
    LocalHttpServer service;
    service.holdRequests (true);

    auto panel = std::make_unique<MailListComponent> (endpointsFor (service.address ("/s"), { service.address() }));

    // Submit returns while the service has not answered: the request runs on a thread of its own.
    double longestGap = millisecondsOf ([&] { typeAndSubmit (*panel, "first@example.com"); });
    ASSERT_TRUE (MessagePump::until ([&] { return service.requestCount() == 1; }));
    EXPECT_TRUE (panel->isRequestPending());
    EXPECT_TRUE (panel->getLastStatus().isEmpty());

    // Each further submit replaces the unanswered request rather than waiting for it to end.
    for (int i = 2; i <= 5; ++i)
    {
        const auto address = "next" + juce::String (i) + "@example.com";
        longestGap = std::max (longestGap, millisecondsOf ([&] { typeAndSubmit (*panel, address); }));
        ASSERT_TRUE (MessagePump::until ([&] { return service.requestCount() == i; }));
        EXPECT_EQ (queryOf (service.requestLines()[i - 1])["email"], address);
        EXPECT_TRUE (panel->getLastStatus().isEmpty());
    }

    // Closing cancels the unanswered request instead of waiting for it.
    longestGap = std::max (longestGap, millisecondsOf ([&] { panel.reset(); }));
    EXPECT_LT (longestGap, 100.0) << "the message thread waited for the network";
}

namespace
{
    struct PumpResult
    {
        bool conditionHeld;
        double longestTurnMs;   // the longest the message thread was away from its loop
    };

    // Runs the message loop until the condition holds, noting how long each turn of it took.
    PumpResult pumpUntil (const std::function<bool()>& condition, int limitMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + limitMilliseconds;
        PumpResult result { false, 0.0 };

        while (! (result.conditionHeld = condition()) && juce::Time::getMillisecondCounterHiRes() < end)
            result.longestTurnMs = std::max (result.longestTurnMs, millisecondsOf ([] { MessagePump::run (5); }));

        return result;
    }

    // The service's name cannot be looked up: the lookup hangs for far longer than a frame.
    struct MailListHangingLookup : ::testing::Test
    {
        void TearDown() override
        {
            lookup.reset();   // the stuck lookups fail, so their requests can end
            EXPECT_TRUE (CA::MailListRequest::waitForAllToEnd (5000));
        }

        std::unique_ptr<HangingNameLookup> lookup;
    };
}

TEST_F (MailListHangingLookup, SubmittingAgainAndClosingNeverWaitForIt)
{
    LocalHttpServer service;   // where the name leads once the lookup answers
    lookup = std::make_unique<HangingNameLookup> (2000);

    auto panel = std::make_unique<MailListComponent> (endpointsFor (HangingNameLookup::address (service.port(), "/s"),
                                                                    { service.address() }));
    typeAndSubmit (*panel, "first@example.com");
    ASSERT_TRUE (MessagePump::until ([&] { return lookup->lookupsStarted() == 1; }));

    const auto resubmitMs = millisecondsOf ([&] { typeAndSubmit (*panel, "second@example.com"); });
    ASSERT_TRUE (MessagePump::until ([&] { return lookup->lookupsStarted() == 2; }));
    EXPECT_TRUE (panel->isRequestPending());

    const auto closeMs = millisecondsOf ([&] { panel.reset(); });

    EXPECT_LT (resubmitMs, 100.0) << "a second Submit waited for the name lookup";
    EXPECT_LT (closeMs, 100.0) << "closing the panel waited for the name lookup";

    // When the lookups finally answer, neither cancelled request signs its address up.
    MessagePump::run (200);
    lookup->answerWaiting();
    EXPECT_TRUE (CA::MailListRequest::waitForAllToEnd (5000));
    EXPECT_EQ (service.requestCount(), 0);
}

TEST_F (MailListHangingLookup, TheDeadlinesFailureShowsOnTimeWithoutHoldingTheMessageThread)
{
    constexpr int deadlineMs = 1000;
    LocalHttpServer site;
    lookup = std::make_unique<HangingNameLookup> (3 * deadlineMs);

    MailListComponent panel (endpointsFor (HangingNameLookup::address (site.port(), "/s"), { site.address() }), deadlineMs);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    typeAndSubmit (panel, "late@example.com");

    const auto pumped = pumpUntil ([&] { return panel.getLastStatus().isNotEmpty(); }, 10000);
    const auto shownAfterMs = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_TRUE (pumped.conditionHeld);
    EXPECT_EQ (panel.getLastStatus(), MailListComponent::serviceErrorText);
    EXPECT_FALSE (panel.isRequestPending());
    EXPECT_GE (shownAfterMs, deadlineMs - 20.0);
    EXPECT_LT (shownAfterMs, deadlineMs + 250.0) << "the failure waited for the name lookup";
    EXPECT_LT (pumped.longestTurnMs, 100.0) << "the message thread waited for the name lookup";
    EXPECT_EQ (site.requestCount(), 0);
}

namespace
{
    // Runs in a child process of its own, so that a crash fails the test instead of ending the
    // run. A module holding the shared code starts a request whose name lookup hangs; the host
    // asks whether it may unload the module, unloads it, and only then does the lookup return
    // into the request's code. Prints what it saw, and exits with 0 when the host was told to
    // wait, unloading returned at once, and the request ended and let the host unload the module.
    [[noreturn]] void unloadTheModuleWhileALookupHangs()
    {
        constexpr const char* modulePath = LUTORA_SIGNUP_MODULE;
        auto lookup = std::make_unique<HangingNameLookup> (20000);

        auto* module = dlopen (modulePath, RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
        {
            std::fprintf (stderr, "could not load the module: %s\n", dlerror());
            std::_Exit (2);
        }

        const auto start = reinterpret_cast<void (*) (const char*, int)> (dlsym (module, "testModuleStartSignUp"));
        start (HangingNameLookup::address (9, "/s").toRawUTF8(), 20000);

        for (int i = 0; i < 5000 && lookup->lookupsStarted() == 0; ++i)
            juce::Thread::sleep (1);

        if (lookup->lookupsStarted() == 0)
        {
            std::fprintf (stderr, "the request looked no name up\n");
            std::_Exit (3);
        }

        // A host is told to wait while the request runs; one that quits unloads us all the same.
        const auto notNow = reinterpret_cast<int (*)()> (dlsym (module, "testModuleCanUnloadNow"))();
        std::fprintf (stderr, "asked whether it may unload, the module answered %d\n", notNow);

        const auto unloadMs = millisecondsOf ([&] { dlclose (module); });
        std::fprintf (stderr, "unloading took %.1f ms\n", unloadMs);
        std::fflush (stderr);

        lookup.reset();   // the lookup fails now, long after the host let the module go

        // A kept module is still there to ask whether its request has ended; an unmapped one
        // gets a second to crash in.
        auto ended = false;
        auto answerAfter = -1;

        if (auto* kept = dlopen (modulePath, RTLD_NOW | RTLD_NOLOAD))
        {
            ended = reinterpret_cast<bool (*) (int)> (dlsym (kept, "testModuleWaitForSignUps")) (5000);
            answerAfter = reinterpret_cast<int (*)()> (dlsym (kept, "testModuleCanUnloadNow"))();
        }
        else
        {
            juce::Thread::sleep (1000);
        }

        std::fprintf (stderr, "the request %s; then the module answered %d\n", ended ? "ended" : "did not end", answerAfter);
        std::fflush (stderr);
        std::_Exit (notNow != 0 && unloadMs < 250.0 && ended && answerAfter == 0 ? 0 : 1);
    }
}

TEST (MailListRequestInAModule, TheHostIsToldNotNowAndUnloadingAnywayNeitherWaitsNorCrashesWhenTheLookupReturns)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (unloadTheModuleWhileALookupHangs(), ::testing::ExitedWithCode (0), "unloading took .*the request ended");
}

TEST (MailListPanel, AnOverlongReplyIsAFailureAndOnlyItsStartIsLogged)
{
    LocalHttpServer service, site;
    service.respondWithBody (2 * 1024 * 1024);
    RecordingLogger log;

    MailListComponent panel (endpointsFor (service.address ("/s"), { site.address() }));
    typeAndSubmit (panel, "big@example.com");
    ASSERT_TRUE (MessagePump::until ([&] { return ! panel.isRequestPending() && panel.getLastStatus().isNotEmpty(); }, 20000));

    // The service answered, just not with a reply of its own: the service failed.
    EXPECT_EQ (panel.getLastStatus(), MailListComponent::serviceErrorText);
    EXPECT_EQ (site.requestCount(), 1);
    EXPECT_LT (log.longest(), (size_t) 1024);
}

TEST (MailListPanel, AServiceThatTricklesFailsAtTheRequestsDeadline)
{
    LocalHttpServer service, site;
    service.respondWithBody (1024 * 1024, 300);

    constexpr int deadlineMs = 2500;
    MailListComponent panel (endpointsFor (service.address ("/s"), { site.address() }), deadlineMs);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    typeAndSubmit (panel, "slow@example.com");
    ASSERT_TRUE (MessagePump::until ([&] { return panel.getLastStatus().isNotEmpty(); }, 20000));

    EXPECT_EQ (panel.getLastStatus(), MailListComponent::serviceErrorText);
    EXPECT_FALSE (panel.isRequestPending());
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, deadlineMs - 100.0);
}

//==============================================================================
namespace
{
    struct MailListDialog : ::testing::Test
    {
        TemporaryHome home;
        LocalHttpServer service;
        std::unique_ptr<LutoraAudioProcessor> processor;
        std::unique_ptr<LutoraProcessorEditor> editor;

        void SetUp() override
        {
            processor = std::make_unique<LutoraAudioProcessor>();
            auto* settings = processor->getSettingsFile();
            ASSERT_NE (settings, nullptr);
            settings->setValue (MailListEndpoints::serviceAddressKey, CA::ServiceAddressCipher::encipher (service.address ("/join")));
            settings->setValue (MailListEndpoints::connectivityAddressesKey, service.address());
            settings->setValue (CA::PluginEditor::showMailFormKey, "1");
            settings->saveIfNeeded();

            editor.reset (dynamic_cast<LutoraProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->showMailListDialog();
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        CA::DialogComponent& dialog()   { return *dynamic_cast<CA::DialogComponent*> (editor->getDialog()); }
        MailListComponent& panel()      { return *dynamic_cast<MailListComponent*> (dialog().getContent()); }

        juce::TextButton& button (const juce::String& text)
        {
            auto* view = dialog().getView();

            for (int i = 0; i < view->getNumButtons(); ++i)
                if (view->getButton (i)->getButtonText() == text)
                    return *view->getButton (i);

            throw std::runtime_error ("no button " + text.toStdString());
        }

        // The stored file as another instance would read it.
        juce::String storedShowMailForm() const
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            juce::PropertiesFile file (home.settingsFile(), options);
            return file.containsKey (CA::PluginEditor::showMailFormKey) ? file.getValue (CA::PluginEditor::showMailFormKey)
                                                                        : juce::String ("<absent>");
        }
    };
}

TEST_F (MailListDialog, ShowsThePanelWithExitRightmostAndDontShowAgain)
{
    ASSERT_NE (dynamic_cast<MailListComponent*> (dialog().getContent()), nullptr);
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_GT (button ("Exit").getX(), button ("Don't Show Again").getX());
    EXPECT_EQ (panel().getThreadName(), "CreateCustomer");
}

TEST_F (MailListDialog, SuccessClosesTheDialogAndEmptiesShowMailForm)
{
    typeAndSubmit (panel(), "guitarist@example.com");
    ASSERT_TRUE (reported (panel()));
    EXPECT_EQ (panel().getLastStatus(), MailListComponent::thanksText);
    EXPECT_EQ (storedShowMailForm(), "1");

    ASSERT_TRUE (MessagePump::until ([&] { return ! dialog().isVisible(); }));
    EXPECT_EQ (storedShowMailForm(), "");
    EXPECT_EQ (editor->getDialog(), &dialog());   // hidden, still held
}

TEST_F (MailListDialog, ExitOnlyHidesTheDialog)
{
    button ("Exit").triggerClick();
    MessagePump::run (10);

    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (storedShowMailForm(), "1");
}

TEST_F (MailListDialog, FailureKeepsTheDialogOpen)
{
    service.respondWith (503);
    typeAndSubmit (panel(), "guitarist@example.com");
    ASSERT_TRUE (reported (panel()));
    EXPECT_EQ (panel().getLastStatus(), MailListComponent::serviceErrorText);

    MessagePump::run (MailListComponent::closeAfterSuccessMs + 200);
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (storedShowMailForm(), "1");
}

TEST_F (MailListDialog, DontShowAgainKeepsTheMidiMappingAnotherInstanceSaved)
{
    // Instance B maps controller 7 after this editor's processor loaded the file.
    {
        LutoraAudioProcessor other;
        other.setMidiParameterCC ("InLevel", 7);
    }

    button ("Don't Show Again").triggerClick();
    MessagePump::run (10);

    EXPECT_EQ (storedShowMailForm(), "");
    LutoraAudioProcessor reader;
    EXPECT_EQ (reader.getParameterIdForCC (7), "InLevel");
}
