// Parameter types: taper, display, steps, names for a length, and the value path through the host.
#include "AaxTestSupport.h"
#include "RecordingAutomation.h"
#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
    using Taper = AAX_CLinearTaperDelegate<float, 0>;
    using Display = AAX_CNumberDisplayDelegate<float, 3, 0>;

    // Builds a float parameter with a linear taper over [minimum, maximum] and a three-decimal
    // display; the defaults give Gain at 0.25 on 0 to 1.
    std::unique_ptr<AAX_CParameter<float>> makeParameter (const char* id = "Gain", float defaultValue = 0.25f, const char* name = "Input Gain",
                                                          float minimum = 0.0f, float maximum = 1.0f)
    {
        return std::make_unique<AAX_CParameter<float>> (id, AAX_CString (name), defaultValue, Taper (minimum, maximum), Display(), true);
    }
}

TEST (ParameterTypes, StartsAtItsDefaultWith128Steps)
{
    auto p = makeParameter();
    // On the range 0 to 1 the default 0.25 normalizes to 0.25 itself.
    EXPECT_DOUBLE_EQ (p->ReadNormalizedValue(), 0.25);
    EXPECT_DOUBLE_EQ (p->ReadNormalizedDefault(), 0.25);
    EXPECT_EQ (p->StepCount(), 128);
    EXPECT_EQ (p->Kind(), 1);
    EXPECT_EQ (p->Direction(), 0);
    EXPECT_STREQ (p->GetIdentifier(), "Gain");
    float f = 0;
    EXPECT_TRUE (p->ReadFloatValue (&f));
    EXPECT_EQ (f, 0.25f);
    bool b;
    int32_t i;
    double d;
    // A float parameter answers only float reads and writes, and every other typed accessor
    // returns false.
    EXPECT_FALSE (p->ReadBoolValue (&b) || p->ReadInt32Value (&i) || p->ReadDoubleValue (&d));
    EXPECT_FALSE (p->AssignBoolValue (true) || p->AssignInt32Value (1) || p->AssignDoubleValue (1.0));
    EXPECT_EQ (p->CurrentValue(), 0.25f);

    // The copy is owned by the unique_ptr and keeps both the identifier and the float type.
    std::unique_ptr<AAX_IParameterValue> copy (p->CopyValueObject());
    EXPECT_STREQ (copy->GetIdentifier(), "Gain");
    EXPECT_TRUE (copy->ReadFloatValue (&f));
    EXPECT_FALSE (copy->ReadDoubleValue (&d));
}

TEST (ParameterTypes, LinearTaperMapsAndConstrains)
{
    // Range -12 to 12: normalized 0.5 gives 0, 2.0 clamps to 12, 6 gives (6 + 12) / 24 = 0.75, and
    // -40 clamps to 0.
    const Taper taper (-12.0f, 12.0f);
    EXPECT_FLOAT_EQ (taper.NormalizedToValue (0.5), 0.0f);
    EXPECT_FLOAT_EQ (taper.NormalizedToValue (2.0), 12.0f);
    EXPECT_DOUBLE_EQ (taper.ValueToNormalized (6.0f), 0.75);
    EXPECT_DOUBLE_EQ (taper.ValueToNormalized (-40.0f), 0.0);
    // Reversed bounds: 5 is constrained to 1, and -1 normalizes as (-1 - 1) / (-1 - 1) = 1.0, so
    // normalization runs from the first bound toward the second.
    const Taper reversed (1.0f, -1.0f);
    EXPECT_FLOAT_EQ (reversed.ConstrainValue (5.0f), 1.0f);
    EXPECT_DOUBLE_EQ (reversed.ValueToNormalized (-1.0f), 1.0);
    // Equal bounds: any value constrains to 3, and 3 normalizes to 0.5 rather than dividing by
    // zero.
    const Taper flat (3.0f, 3.0f);
    EXPECT_FLOAT_EQ (flat.ConstrainValue (9.0f), 3.0f);
    EXPECT_DOUBLE_EQ (flat.ValueToNormalized (3.0f), 0.5);
}

TEST (ParameterTypes, NumberDisplayWritesThreeDecimalsAndCutsToALength)
{
    const Display display;
    struct Case { float value; int32_t length; const char* text; };
    // A negative or zero length gives empty text, length 2 gives "0" rather than "0.", 12.3456
    // rounds to 12.346, and there is no limit on digits before the point.
    const Case cases[] = {
        { 0.5f, -1, "" }, { 0.5f, 0, "" }, { 0.5f, 2, "0" }, { 0.5f, 3, "0.5" }, { 0.5f, 5, "0.500" }, { 0.5f, 50, "0.500" },
        { 12.3456f, 50, "12.346" }, { -1.0f, 50, "-1.000" }, { 123456.0f, 50, "123456.000" },
    };
    for (const auto& c : cases)
    {
        AAX_CString text ("old");
        EXPECT_TRUE (display.ValueToTextOfLength (c.value, c.length, &text));
        EXPECT_STREQ (text.Text(), c.text) << c.value << " " << c.length;
    }
    AAX_CString full;
    display.ValueToText (0.5f, &full);
    EXPECT_STREQ (full.Text(), "0.500");

    float value = 7;
    // A failed parse still writes 0 over the 7; leading spaces and trailing unit text are
    // accepted.
    EXPECT_FALSE (display.TextToValue (AAX_CString (""), &value));
    EXPECT_EQ (value, 0.0f);
    value = 7;
    EXPECT_FALSE (display.TextToValue (AAX_CString ("dB"), &value));
    EXPECT_EQ (value, 0.0f);
    EXPECT_TRUE (display.TextToValue (AAX_CString (" 0.75 dB"), &value));
    EXPECT_EQ (value, 0.75f);
}

TEST (ParameterTypes, StepsAreTheNearestOfTheCount)
{
    auto p = makeParameter();
    // With 3 steps, step 1 is 1 / (3 - 1) = 0.5 and step 7 clamps to 1.0; 0.74 × 2 = 1.48 rounds
    // to step 1 and 0.76 × 2 = 1.52 to step 2; out-of-range inputs clamp to the ends.
    p->SetStepCount (3);
    EXPECT_DOUBLE_EQ (p->NormalizedOfStep (1), 0.5);
    EXPECT_DOUBLE_EQ (p->NormalizedOfStep (7), 1.0);
    EXPECT_EQ (p->StepOfNormalized (0.74), 1);
    EXPECT_EQ (p->StepOfNormalized (0.76), 2);
    EXPECT_EQ (p->StepOfNormalized (-3.0), 0);
    EXPECT_EQ (p->StepOfNormalized (3.0), 2);
    p->MoveToStep (2);
    EXPECT_DOUBLE_EQ (p->ReadNormalizedValue(), 1.0);
    EXPECT_EQ (p->CurrentStep(), 2);

    // With one step every normalized value maps to step 0 and step 1 to 0.0, and the value stays
    // at the 1.0 left by MoveToStep (2).
    p->SetStepCount (1);
    EXPECT_DOUBLE_EQ (p->NormalizedOfStep (1), 0.0);
    EXPECT_EQ (p->StepOfNormalized (0.9), 0);
    p->MoveToStep (0);
    EXPECT_DOUBLE_EQ (p->ReadNormalizedValue(), 1.0);   // fewer than two steps: nothing moves
}

TEST (ParameterTypes, ZeroStepsAndLongIdentifiersAreReportedToTheHost)
{
    fake::Host host;
    aaxtest::ScopedHostServices services (host);
    auto p = makeParameter ("ThisIdentifierIsLongerThanThirtyOneCharacters");
    // The identifier is cut to 31 characters, and both refusals reach the host as assertions in
    // order.
    EXPECT_STREQ (p->GetIdentifier(), "ThisIdentifierIsLongerThanThirt");
    p->SetStepCount (0);
    EXPECT_EQ (p->StepCount(), 128);
    EXPECT_EQ (aaxtest::assertions(), (std::vector<std::string> { "len < eParameterDefaultMaxIdentifierSize", "0 < numSteps" }));
}

TEST (ParameterTypes, NameForALengthPicksTheLongestVariantThatFits)
{
    auto p = makeParameter ("Gain", 0.25f, "Input Gain");   // 10 characters
    EXPECT_STREQ (p->NameForLength (4).Text(), "Input Gain");   // no variants yet
    p->AddNameForLength (AAX_CString ("InGn"));
    p->AddNameForLength (AAX_CString ("In  Gain"));
    struct Case { int32_t length; const char* name; };
    // The pick is the longest variant no longer than the length: 9 gives the eight-character "In
    // Gain", 2 gives "InGn" because nothing fits, and 10 or more, or -1, gives the full name.
    const Case cases[] = { { 6, "InGn" }, { 2, "InGn" }, { 9, "In  Gain" }, { 8, "In  Gain" }, { 10, "Input Gain" }, { 40, "Input Gain" }, { -1, "Input Gain" } };
    for (const auto& c : cases)
        EXPECT_STREQ (p->NameForLength (c.length).Text(), c.name) << c.length;
    p->AddNameForLength (AAX_CString ("IGan"));   // the same length replaces
    EXPECT_STREQ (p->NameForLength (4).Text(), "IGan");
    p->ForgetShortNames();
    EXPECT_STREQ (p->NameForLength (4).Text(), "Input Gain");
}

TEST (ParameterTypes, WithADelegateValuesChangeOnlyWhenTheHostSetsThem)
{
    aaxtest::RecordingAutomation automation;
    auto p = makeParameter();
    p->AttachAutomation (&automation);
    // With automation attached, assigning only touches, requests and releases; the value stays
    // 0.25 until the host applies it.
    EXPECT_TRUE (p->AssignFloatValue (0.5f));
    EXPECT_EQ (p->CurrentValue(), 0.25f);
    EXPECT_EQ (automation.events, (std::vector<std::string> { "attach Gain", "touch Gain", "request Gain 0.50", "release Gain" }));

    automation.events.clear();
    p->ApplyHostValue (0.5);
    p->ApplyHostValue (0.5);   // unchanged: not reported again
    EXPECT_EQ (p->CurrentValue(), 0.5f);
    EXPECT_EQ (automation.events, (std::vector<std::string> { "report Gain 0.50" }));

    automation.events.clear();
    // The normalized 0.5 is kept, so on the new range 0 to 2 the value becomes 0.5 × 2 = 1.0.
    p->ReplaceTaper (Taper (0.0f, 2.0f), false);   // the same normalised value is stored and reported again
    EXPECT_EQ (p->CurrentValue(), 1.0f);
    EXPECT_EQ (automation.events, (std::vector<std::string> { "report Gain 0.50" }));

    automation.events.clear();
    p->AssignName (AAX_CString ("Drive"));
    p->ReplaceDisplay (Display());
    // Renaming is reported as a name event, and replacing the display reports the value again.
    EXPECT_EQ (automation.events, (std::vector<std::string> { "name Gain", "report Gain 0.50" }));

    aaxtest::RecordingAutomation other;
    // Attaching a second automation detaches from the first, and destroying the parameter detaches
    // from whichever is current.
    p->AttachAutomation (&other);
    EXPECT_EQ (automation.events.back(), "detach Gain");
    p.reset();
    EXPECT_EQ (other.events.back(), "detach Gain");
}

TEST (ParameterTypes, WithoutADelegateValuesChangeAtOnce)
{
    auto p = makeParameter ("Gain", 0.25f, "Gain", -12.0f, 12.0f);
    // Without automation writes apply at once: -12 + 0.75 × 24 = 6.
    p->WriteNormalizedValue (0.75);
    EXPECT_EQ (p->CurrentValue(), 6.0f);
    EXPECT_TRUE (p->AssignFromText (AAX_CString ("-3 dB")));
    EXPECT_EQ (p->CurrentValue(), -3.0f);
    EXPECT_FALSE (p->AssignFromText (AAX_CString ("loud")));
    EXPECT_EQ (p->CurrentValue(), -3.0f);
    EXPECT_TRUE (p->AssignTextValue (AAX_CString ("40")));
    EXPECT_EQ (p->CurrentValue(), 12.0f);   // the taper constrains
    // Default 0.5 on -12 to 12 resets to 0.
    p->WriteNormalizedDefault (0.5);
    p->ResetToDefault();
    EXPECT_EQ (p->CurrentValue(), 0.0f);

    AAX_CString text;
    EXPECT_TRUE (p->ReadTextValue (&text));
    EXPECT_STREQ (text.Text(), "0.000");
    EXPECT_FALSE (p->ReadTextValue (nullptr));

    double normalized = 0;
    EXPECT_TRUE (p->NormalizedFromText (AAX_CString ("6"), &normalized));
    EXPECT_DOUBLE_EQ (normalized, 0.75);
    EXPECT_FALSE (p->NormalizedFromText (AAX_CString ("x"), &normalized));
    // Normalized 0.25 is -6, whose text "-6.000" is cut to four characters.
    EXPECT_TRUE (p->TextFromNormalizedOfLength (0.25, 4, &text));
    EXPECT_STREQ (text.Text(), "-6.0");
    float f = 0;
    EXPECT_TRUE (p->FloatFromNormalized (1.0, &f));
    EXPECT_EQ (f, 12.0f);

    // A NaN from the host is stored as it is rather than constrained.
    p->ApplyHostValue (std::nan (""));
    EXPECT_TRUE (std::isnan (p->CurrentValue()));
}
