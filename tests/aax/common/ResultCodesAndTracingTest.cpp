// Result-code texts, the library's exceptions, the checked result and tracing into the host.
#include "AaxTestSupport.h"
#include "aax/common/AAX_CheckedResult.h"
#include "aax/common/AAX_Exception.h"
#include "aax/common/AAX_ResultCodeText.h"
#include "aax/common/AAX_Trace.h"
#include "aax/host/AAX_VHostServices.h"
#include <gtest/gtest.h>

// Codes in the library's range but without a name, such as -20029, -20047 and -20051, get the
// unknown text. So do positive codes and anything below -21000. The plug-in range is checked at
// -20600, -20800 and -21000.
TEST (ResultCodes, EveryCodeHasItsTextAndOthersAreUnknown)
{
    const std::pair<int32_t, const char*> cases[] = {
        { 0, "AAX_SUCCESS" },
        { -20001, "AAX_ERROR_INVALID_PARAMETER_ID" },
        { -20004, "AAX_ERROR_NULL_OBJECT" },
        { -20009, "AAX_ERROR_UNIMPLEMENTED" },
        { -20028, "AAX_RESULT_NEW_PACKET_POSTED" },
        { -20029, "<unknown error code>" },
        { -20030, "AAX_ERROR_PLUGIN_NULL_PARAMETER" },
        { -20042, "AAX_ERROR_UNKNOWN_EXCEPTION" },
        { -20046, "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW" },
        { -20047, "<unknown error code>" },
        { -20051, "<unknown error code>" },
        { -20599, "<unknown error code>" },
        { -20600, "plug-in defined error" },
        { -20800, "plug-in defined error" },
        { -21000, "plug-in defined error" },
        { -21001, "<unknown error code>" },
        { 1, "<unknown error code>" },
        { int32_t (0x80000004u), "<unknown error code>" },
        { INT32_MIN, "<unknown error code>" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ (ResultCodeText (code).Text(), text) << code;
}

TEST (ResultCodes, ResultErrorCarriesTheCodeAndItsTextWithTheNumber)
{
    // What() puts the number in parentheses after the text, even for unknown codes. Any joins
    // what, func and line, and drops the func part when where is empty.
    const AAX::Exception::ResultError error (-20009);
    EXPECT_EQ (error.Result(), -20009);
    EXPECT_EQ (error.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
    EXPECT_EQ (AAX::Exception::ResultError (INT32_MIN).What(), "<unknown error code> (-2147483648)");
    EXPECT_EQ (AAX::Exception::Any ("what", "where", "12").What(), "what func:where line:12");
    EXPECT_EQ (AAX::Exception::Any ("what", "", "12").What(), "what line:12");
}

TEST (CheckedResult, SuccessPassesAndAFailureTracesThenThrowsAndLeavesTheHolderReusable)
{
    fake::Host host;
    aaxtest::ScopedHostServices services (host);

    EXPECT_NO_THROW (AAX_CheckedResult (0));

    // Assigning a failing code throws a ResultError, yet Current stays 0 and LastError keeps the
    // code, so the same holder still takes a later success.
    AAX_CheckedResult result;
    try
    {
        result = -20004;
        FAIL() << "no exception";
    }
    catch (const AAX::Exception::ResultError& e)
    {
        EXPECT_EQ (e.Result(), -20004);
    }
    EXPECT_EQ (result.Current(), 0);
    EXPECT_EQ (result.LastError(), -20004);
    // Before throwing, the failure is traced to the host exactly once, with the code's text and
    // number.
    const auto sent = aaxtest::traces();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].first, 0x04000000);
    EXPECT_EQ (sent[0].second, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_NO_THROW (result = 0);
}

TEST (Tracing, ReachesTheHostCutTo511CharactersOnlyBetweenStartupAndShutdown)
{
    fake::Host host;
    // With no host services set up, tracing and asserting answer 0 and make no host call.
    EXPECT_EQ (TraceToHost (1, "before %d", 1), 0);
    EXPECT_EQ (AssertToHost ("file", 1, "condition"), 0);
    EXPECT_TRUE (fake::calls().empty());

    {
        aaxtest::ScopedHostServices services (host);
        // Every fake host call now answers 5, and TraceToHost and AssertToHost pass that answer
        // back.
        fake::defaultAnswer() = 5;
        const std::string long600 (600, 'x');
        // The 600-character text arrives cut to 511 characters.
        EXPECT_EQ (TraceToHost (0x08000000, "%s", long600.c_str()), 5);
        EXPECT_EQ (AssertToHost ("source.cpp", 12, "0 < numSteps"), 5);

        const auto sent = aaxtest::traces();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].second, std::string (511, 'x'));
        // The assertion reaches method 6 of the third services version, with file and condition as
        // texts and the line as integer 1.
        const auto reports = fake::callsTo ("services3", 6);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].texts, (std::vector<std::string> { "source.cpp", "0 < numSteps" }));
        EXPECT_EQ (reports[0].integer (1), 12);
        EXPECT_EQ (reports[0].integer (3), 1);   // the library always passes 1
        // defaultAnswer is shared fake state; resetting it keeps the 5 from reaching later calls.
        fake::defaultAnswer() = 0;
    }

    fake::calls().clear();
    // Once the services scope has ended, tracing again answers 0 with no host call.
    EXPECT_EQ (TraceToHost (1, "after"), 0);
    EXPECT_TRUE (fake::calls().empty());
}

TEST (Tracing, ATextThatCannotBeFormattedNeverReachesTheHost)
{
    fake::Host host;
    aaxtest::ScopedHostServices services (host);
    // A wide character the C locale cannot write makes the formatting fail.
    EXPECT_EQ (TraceToHost (1, "%ls", L"\xD800"), -20051);
    EXPECT_TRUE (aaxtest::traces().empty());
}

TEST (Tracing, MissingServiceVersionsAnswerTheirFallbacks)
{
    fake::Host host;
    // Only the second services version is offered, so tracing and asserting fall back to -20004,
    // while Op3 answers 0 through one call to method 5 of that version.
    aaxtest::ScopedHostServices services (host, { "services2" });
    EXPECT_EQ (TraceToHost (1, "text"), -20004);
    EXPECT_EQ (AssertToHost ("f", 1, "c"), -20004);
    ASSERT_NE (sHostServices, nullptr);
    EXPECT_EQ (sHostServices->Op3 (nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ (fake::callsTo ("services2", 5).size(), 1u);
}

TEST (Tracing, HostServicesReleaseEveryVersionTheyHold)
{
    fake::Host host;
    {
        aaxtest::ScopedHostServices services (host);
        EXPECT_EQ (host.objectsNamed ("services").size(), 3u);   // one creation per version
        EXPECT_GT (host.liveReferences(), 0);
    }
    // Leaving the scope drops every reference the three versions held on the host.
    EXPECT_EQ (host.liveReferences(), 0);
}
