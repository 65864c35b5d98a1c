// The effect-parameters base as the host drives it.
#include "AaxTestSupport.h"
#include "TestEffect.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
    // SetUp runs the support base's initialize() before every test, so each test below starts from
    // an effect the base has already set up on its fake host.
    struct EffectParameters : aaxtest::EffectOnFakeHost
    {
        void SetUp() override { initialize(); }
    };
}

TEST_F (EffectParameters, AnswersItsFourInterfacesWithOneObject)
{
    // Every listed interface version must resolve to the very same object, seen through
    // AAX_IEffectParameters; each successful query hands back a reference, so it is released
    // straight away to keep the effect's count balanced for teardown.
    for (const auto& iid : AAX_CEffectParameters::IID_EffectParametersVersions)
    {
        void* out = nullptr;
        ASSERT_EQ (effect->QueryInterface (iid, &out), 0);
        EXPECT_EQ (out, static_cast<AAX_IEffectParameters*> (effect));
        static_cast<IACFUnknown*> (out)->Release();
    }
    void* out = nullptr;
    // An identifier outside the version list is refused with exactly this code rather than 0, and
    // the output pointer is not inspected.
    EXPECT_EQ (effect->QueryInterface (AAX::MakeIID ("964E323D-424C-5E1A-2227-282423222E1E"), &out), int32_t (0x80000004u));
    // After the fixture's initialization the effect holds a host controller and a host transport.
    EXPECT_NE (effect->HostController(), nullptr);
    EXPECT_NE (effect->HostTransport(), nullptr);
}

TEST_F (EffectParameters, UnknownIdentifiersAreRefusedEverywhere)
{
    AAX_CString text;
    double d = 0;
    int32_t n = 0;
    AAX_CBoolean b = 0;
    // p starts as a non-null sentinel, so the check after the table proves FindParameterObject
    // wrote nullptr on failure rather than leaving it untouched.
    AAX_IParameter* p = reinterpret_cast<AAX_IParameter*> (1);
    // Each call runs once, in listed order, while the array is initialized; pairing every result
    // with its name makes a failing expectation say which operation broke, and the last entry
    // shows a null identifier is refused like an unknown one.
    const std::pair<const char*, AAX_Result> results[] = {
        { "IsParameterAutomatable", effect->IsParameterAutomatable ("x", &b) },
        { "CountParameterSteps", effect->CountParameterSteps ("x", &n) },
        { "GetParameterDefault", effect->GetParameterDefault ("x", &d) },
        { "SetParameterDefault", effect->SetParameterDefault ("x", 0.5) },
        { "GetParameterKind", effect->GetParameterKind ("x", &n) },
        { "GetParameterDirection", effect->GetParameterDirection ("x", &n) },
        { "FindParameterObject", effect->FindParameterObject ("x", &p) },
        { "FindParameterIndex", effect->FindParameterIndex ("x", &n) },
        { "ParseParameterText", effect->ParseParameterText ("x", &d, &text) },
        { "FormatParameterValue", effect->FormatParameterValue ("x", 0.5, &text, 8) },
        { "FormatCurrentParameterValue", effect->FormatCurrentParameterValue ("x", &text, 8) },
        { "GetParameterValue", effect->GetParameterValue ("x", &d) },
        { "SetParameterValue", effect->SetParameterValue ("x", 0.5) },
        { "NudgeParameterValue", effect->NudgeParameterValue ("x", 0.1) },
        { "BeginParameterEdit", effect->BeginParameterEdit ("x") },
        { "EndParameterEdit", effect->EndParameterEdit ("x") },
        { "HostSetParameterValue", effect->HostSetParameterValue ("x", 0.5) },
        { "HostNudgeParameterValue", effect->HostNudgeParameterValue ("x", 0.1) },
        { "null identifier", effect->GetParameterValue (nullptr, &d) },
    };
    for (const auto& [operation, result] : results)
        EXPECT_EQ (result, -20001) << operation;
    EXPECT_EQ (p, nullptr);
    EXPECT_EQ (n, -1);   // FindParameterIndex: absent

    // GetParameterLabel is the exception to the refusals above: for an unknown identifier it
    // succeeds and clears the text, so the "old" contents must not survive.
    text.AssignText ("old");
    EXPECT_EQ (effect->GetParameterLabel ("x", &text), 0);
    EXPECT_STREQ (text.Text(), "");
}

TEST_F (EffectParameters, AnswersAboutItsParameters)
{
    int32_t n = 0;
    // The test effect registers three parameters, in the order MasterBypassID, Gain, Drive, so
    // Drive sits at index 2 and the valid indexes are 0 to 2.
    EXPECT_EQ (effect->CountParameters (&n), 0);
    EXPECT_EQ (n, 3);
    AAX_CString text;
    EXPECT_EQ (effect->GetBypassParameterId (&text), 0);
    EXPECT_STREQ (text.Text(), "MasterBypassID");
    EXPECT_EQ (effect->FindParameterIdAt (2, &text), 0);
    EXPECT_STREQ (text.Text(), "Drive");
    // Both indexes just outside the range, -1 and the count 3, are refused with the output text
    // cleared rather than left as "old".
    for (int32_t index : { -1, 3 })
    {
        text.AssignText ("old");
        EXPECT_EQ (effect->FindParameterIdAt (index, &text), -20001);
        EXPECT_STREQ (text.Text(), "");
    }
    EXPECT_EQ (effect->FindParameterIndex ("Drive", &n), 0);
    EXPECT_EQ (n, 2);
    AAX_CBoolean automatable = 0;
    EXPECT_EQ (effect->IsParameterAutomatable ("Gain", &automatable), 0);
    EXPECT_EQ (automatable, 1);
    // A fresh parameter answers 128 steps; once its step count is forced negative the same query
    // fails with -20033, so the count is checked on every query.
    EXPECT_EQ (effect->CountParameterSteps ("Gain", &n), 0);
    EXPECT_EQ (n, 128);
    effect->registry().FindParameter ("Gain")->SetStepCount (-4);
    EXPECT_EQ (effect->CountParameterSteps ("Gain", &n), -20033);

    // Formatting goes through the number display's three decimals, and a length of 8 leaves
    // "0.500" uncut.
    EXPECT_EQ (effect->FormatParameterValue ("Gain", 0.5, &text, 8), 0);
    EXPECT_STREQ (text.Text(), "0.500");
    double d = 0;
    const AAX_CString number ("0.125"), word ("loud");
    EXPECT_EQ (effect->ParseParameterText ("Gain", &d, &number), 0);
    EXPECT_EQ (d, 0.125);
    // Text without a leading number fails to parse and returns -20002.
    EXPECT_EQ (effect->ParseParameterText ("Gain", &d, &word), -20002);
    // Gain still holds its default 0.25.
    EXPECT_EQ (effect->FormatCurrentParameterValue ("Gain", &text, 3), 0);
    EXPECT_STREQ (text.Text(), "0.250");   // the length is not applied to the current value

    // valueDetails starts at 5 so the test shows that the call zeroes its output even while it
    // answers -20009.
    int32_t valueDetails = 5;
    EXPECT_EQ (effect->GetParameterValueDetails (nullptr, nullptr, &valueDetails), -20009);
    EXPECT_EQ (valueDetails, 0);
}

TEST_F (EffectParameters, WithoutABypassParameterTheIdIsEmpty)
{
    // With the registry emptied there is no bypass parameter, and the query still succeeds but
    // clears the id.
    effect->registry().RemoveAllParameters();
    AAX_CString text ("old");
    EXPECT_EQ (effect->GetBypassParameterId (&text), 0);
    EXPECT_STREQ (text.Text(), "");
}

TEST_F (EffectParameters, LabelOfALengthIsTheLongestFittingLine)
{
    // The name is a newline-separated list: the full name "Room size" first, then "Size6" and
    // "Rm".
    effect->registry().AddParameter (aaxtest::newFloatParameter ("Room", 0.0f, "Room size\nSize6\nRm"));
    auto* room = effect->registry().FindParameter ("Room");
    room->AddNameForLength (AAX_CString ("Rsize6\nRsz"));   // the name for lengths up to 10
    struct Case { int32_t length; const char* label; };
    // Expected picks: lengths 4 and 5 give the three-character "Rsz", 6 gives exactly "Rsize6", 2
    // gives "Rs", which is shorter than any listed line, 0 gives an empty label, and 40 falls back
    // to the full "Room size".
    const Case cases[] = { { 4, "Rsz" }, { 6, "Rsize6" }, { 2, "Rs" }, { 0, "" }, { 5, "Rsz" }, { 40, "Room size" } };
    for (const auto& c : cases)
    {
        AAX_CString label;
        EXPECT_EQ (effect->GetParameterLabelOfLength ("Room", &label, c.length), 0);
        EXPECT_STREQ (label.Text(), c.label) << c.length;
    }
    // A null output is refused with -20002, whereas an unknown identifier succeeds with the label
    // cleared.
    EXPECT_EQ (effect->GetParameterLabelOfLength ("Room", nullptr, 4), -20002);
    AAX_CString label ("old");
    EXPECT_EQ (effect->GetParameterLabelOfLength ("x", &label, 4), 0);
    EXPECT_STREQ (label.Text(), "");
}

TEST_F (EffectParameters, NudgesStayWithinZeroAndOne)
{
    struct Case { double start, delta, expected; };
    // Worked cases: 0.9 + 0.3 = 1.2 clamps to 1.0, 0.9 - 2.0 = -1.1 clamps to 0.0, and 0.5 + 0.25
    // = 0.75 needs no clamping.
    const Case cases[] = { { 0.9, 0.3, 1.0 }, { 0.9, -2.0, 0.0 }, { 0.5, 0.25, 0.75 } };
    for (const auto& c : cases)
    {
        // The start value is set again before each nudge so the plugin-side and host-side nudges
        // begin from the same value and must clamp identically.
        effect->HostSetParameterValue ("Gain", c.start);
        EXPECT_EQ (effect->NudgeParameterValue ("Gain", c.delta), 0);
        double value = -1;
        effect->GetParameterValue ("Gain", &value);
        EXPECT_DOUBLE_EQ (value, c.expected);
        effect->HostSetParameterValue ("Gain", c.start);
        EXPECT_EQ (effect->HostNudgeParameterValue ("Gain", c.delta), 0);
        effect->GetParameterValue ("Gain", &value);
        EXPECT_DOUBLE_EQ (value, c.expected);
    }
}

TEST_F (EffectParameters, HostChangesAreCountedOnlyWhenTheyChangeAValue)
{
    // A Gain packet is registered and flushed once, so the baseline count of controller1 call 12
    // already includes the first post.
    effect->dispatcher().AddParameterPacket ("Gain", 3, AAX_CPacketHandler<AAX_CPacketDispatcher> (&effect->dispatcher(), &AAX_CPacketDispatcher::FillParameterPacket));
    effect->SendDirtyPackets();
    const size_t postedBefore = fake::callsTo ("controller1", 12).size();

    // Setting the value Gain already holds leaves changeCount at 0.
    EXPECT_EQ (effect->HostSetParameterValue ("Gain", 0.25), 0);   // the value it has
    EXPECT_EQ (effect->changeCount(), 0);
    effect->SendDirtyPackets();
    EXPECT_EQ (fake::callsTo ("controller1", 12).size(), postedBefore + 1);   // still marked dirty

    for (double v : { 0.5, 0.6, 0.7 })
        effect->HostSetParameterValue ("Gain", v);
    effect->HostSetParameterValue ("Gain", std::nan (""));
    effect->HostSetParameterValue ("Gain", std::nan (""));   // a NaN always counts as a change
    int32_t count = -1;
    EXPECT_EQ (effect->CountChanges (&count), 0);
    // Three distinct values plus two NaNs, which never compare equal even to each other, give 3 +
    // 2 = 5 changes.
    EXPECT_EQ (count, 5);

    // Host changes are also reported on automation call 6, and the latest report carries the
    // identifier "Gain".
    const auto reported = fake::callsTo ("automation", 6);
    ASSERT_FALSE (reported.empty());
    EXPECT_EQ (reported.back().texts.at (0), "Gain");
}

TEST_F (EffectParameters, EditsAndDefaultsGoThroughTheParameter)
{
    EXPECT_EQ (effect->BeginParameterEdit ("Gain"), 0);
    // Inside an edit the set is only a request; Gain reads 0.8 afterwards because the fake host
    // answers that request.
    EXPECT_EQ (effect->SetParameterValue ("Gain", 0.8), 0);
    EXPECT_EQ (effect->EndParameterEdit ("Gain"), 0);
    EXPECT_EQ (effect->value ("Gain"), 0.8f);   // the host answered the request
    EXPECT_EQ (fake::callsTo ("automation", 7).size(), 2u);   // our begin and the set's own
    EXPECT_EQ (effect->SetParameterDefault ("Gain", 0.4), 0);
    double d = 0;
    EXPECT_EQ (effect->GetParameterDefault ("Gain", &d), 0);
    // The default is kept as a float, so 0.4 comes back as 0.4f widened to double, which is why
    // the comparison uses 0.4f.
    EXPECT_DOUBLE_EQ (d, 0.4f);
    int32_t kind = -1, direction = -1;
    EXPECT_EQ (effect->GetParameterKind ("Gain", &kind), 0);
    EXPECT_EQ (effect->GetParameterDirection ("Gain", &direction), 0);
    // Kind 1 and direction 0 are the same values the parameter itself reports in the parameter
    // tests.
    EXPECT_EQ (kind, 1);
    EXPECT_EQ (direction, 0);
}

TEST_F (EffectParameters, FixedAnswersOfTheRemainingOperations)
{
    // The field starts non-zero so the test shows FillFieldData zeroes all six bytes.
    uint8_t field[6] = { 1, 2, 3, 4, 5, 6 };
    EXPECT_EQ (effect->FillFieldData (3, field, 6), 0);
    EXPECT_EQ (std::vector<uint8_t> (field, field + 6), std::vector<uint8_t> (6, 0));
    // out starts at 9 to show that ExtraHookB writes 0 into it.
    int32_t out = 9;
    EXPECT_EQ (effect->ExtraHookB (nullptr, nullptr, nullptr, &out), 0);
    EXPECT_EQ (out, 0);
    // These operations succeed with null arguments, and SetPageTable with no table object is also
    // a success.
    const std::pair<const char*, AAX_Result> results[] = {
        { "HostTouchChanged", effect->HostTouchChanged (nullptr, nullptr) },
        { "ExtraHookA", effect->ExtraHookA (nullptr, nullptr) }, { "ExtraHookC", effect->ExtraHookC (nullptr, nullptr) },
        { "ExtraHookD", effect->ExtraHookD (nullptr, nullptr) }, { "ExtraHookF", effect->ExtraHookF (nullptr, nullptr) },
        { "ExtraHookG", effect->ExtraHookG (nullptr, nullptr) },
        { "SetPageTable without a table", effect->SetPageTable (1, 2, nullptr, nullptr) },
    };
    for (const auto& [operation, result] : results)
        EXPECT_EQ (result, 0) << operation;
    // These operations answer -20009 regardless of their arguments.
    const std::pair<const char*, AAX_Result> unimplemented[] = {
        { "ExtraHookE", effect->ExtraHookE (nullptr, nullptr) },
        { "QueryValueMapping", effect->QueryValueMapping (0, nullptr, 0, nullptr) },
        { "QueryMappingIds", effect->QueryMappingIds (0, nullptr, nullptr) },
        { "QueryMappingRange", effect->QueryMappingRange (0, nullptr, nullptr, nullptr, nullptr) },
    };
    for (const auto& [operation, result] : unimplemented)
        EXPECT_EQ (result, -20009) << operation;

    // A host object that offers the page-table interface reaches FillPageTable, whose -20009 is
    // passed back, and the table is left with no references held.
    fake::Object& table = host.make ("pageTable", { "pageTable1" });
    EXPECT_EQ (effect->SetPageTable (1, 2, nullptr, static_cast<IACFUnknown*> (table.unknown())), -20009);   // FillPageTable's answer
    EXPECT_EQ (table.references(), 0);
    // An object without the page-table interface is ignored and the call succeeds.
    fake::Object& notATable = host.make ("other", { "view1" });
    EXPECT_EQ (effect->SetPageTable (1, 2, nullptr, static_cast<IACFUnknown*> (notATable.unknown())), 0);
}

TEST_F (EffectParameters, PreviewNotificationSetsThePreviewParameter)
{
    // Adds a float parameter under the identifier the preview notification looks up.
    effect->registry().AddParameter (aaxtest::newFloatParameter ("PreviewID", 0.0f));
    const int32_t on = 1;
    // A float parameter takes no boolean: the notification reaches it and changes nothing.
    EXPECT_EQ (effect->ReceiveNotification (AAX_Notification_PreviewState, &on), 0);
    EXPECT_EQ (effect->value ("PreviewID"), 0.0f);
    // An unrecognised notification is accepted with 0.
    EXPECT_EQ (effect->ReceiveNotification (AAX_FourCC ('x', 'x', 'x', 'x'), &on), 0);
}

TEST (EffectParametersLifetime, ParameterCountFailureIsTracedAndHostObjectsAreReleasedOnce)
{
    // No fixture here: the test builds its own host and scoped services so traces are captured and
    // Initialize can run with failCount already set.
    fake::Host host;
    aaxtest::ScopedHostServices services (host);
    fake::Object& hostObject = host.make ("hostObject", { "controller1", "controller2", "automation", "transport1" });
    // Snapshot of live objects, so the later checks measure only this effect.
    const int32_t live = GetActiveObjectCount();
    auto* effect = new aaxtest::TestEffect();
    // failCount makes the parameter count fail; Initialize still answers 0, but exactly one trace
    // is sent with the value and message shown.
    effect->failCount = true;
    effect->AddRef();
    EXPECT_EQ (effect->Initialize (static_cast<IACFUnknown*> (hostObject.unknown())), 0);
    const auto sent = aaxtest::traces();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], std::make_pair (0x10000000, std::string ("AAX_CEffectParameters::Initialize - error getting the number of parameters")));
    // The effect is alive and holds references on the host object.
    EXPECT_EQ (GetActiveObjectCount(), live + 1);
    EXPECT_GT (hostObject.references(), 0);

    // Released by the host without ReleaseHostObjects: nothing of the host stays held.
    EXPECT_EQ (effect->Release(), 0u);
    EXPECT_EQ (hostObject.references(), 0);
    EXPECT_EQ (GetActiveObjectCount(), live);
    // The final Release tears the effect down: the live count returns to the snapshot and
    // automation call 4 is seen three times, once for each parameter.
    EXPECT_EQ (fake::callsTo ("automation", 4).size(), 3u);   // every parameter detached
}
