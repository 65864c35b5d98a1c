/*
 * Drives the loaded AAX build of the product through the test host and checks its parameter
 * interface against the product's own processor. It covers ids, names, defaults and step counts in
 * order with the master bypass last, refusal of unknown ids, change counting, the touch, request
 * and release round trip for plugin-side changes, clamping, text formatting and parsing, and the
 * master bypass packet. Each test makes a fresh instance from the shared LoadedAaxPlugin.
 * Plugin-side sets show up only after answerAutomationRequests, so tests answer pending requests
 * before reading a value. Expected values come from expectedProductParameters and
 * legalProductValue, which read a LutoraAudioProcessor directly.
 */
#include "AaxPluginFixture.h"

#include "engine/LutoraAudioProcessor.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace AcfHost;

namespace
{
// A block of 256 frames with a different tone in each channel.
PlanarAudio twoTones()
{
    // The two channels differ in amplitude (0.5 against 0.25) and frequency, so swapping, mixing
    // or processing the channels changes the data that tests compare.
    PlanarAudio audio (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        audio.data[0][(size_t) i] = 0.5f * std::sin (0.05f * (float) i);
        audio.data[1][(size_t) i] = 0.25f * std::cos (0.11f * (float) i);
    }
    return audio;
}

int32_t changeCount (AcfEffectInstance& instance)
{
    // Starts at -1 and the call's return code is ignored, so a call that writes nothing shows up
    // as -1 in the comparisons.
    int32_t changes = -1;
    instance.parameters()->CountChanges (&changes);
    return changes;
}
}

TEST (AaxParameters, AreTheProductsParametersInOrderThenTheMasterBypass)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    const auto expected = expectedProductParameters();
    // Pins the product's count at 41, so adding or removing a parameter fails here before the
    // per-index checks run.
    ASSERT_EQ (expected.size(), 41u);

    const auto ids = instance->parameterIds();
    // The instance exposes one extra id beyond the product's: the host's master bypass, which must
    // come last.
    ASSERT_EQ (ids.size(), expected.size() + 1);
    EXPECT_EQ (ids.back(), "MasterBypassID");

    HostString bypassId;
    instance->parameters()->GetBypassParameterId (&bypassId);
    EXPECT_EQ (bypassId.text, "MasterBypassID");

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (ids[i], expected[i].id);
        EXPECT_EQ (instance->label (ids[i]), expected[i].name);

        // The -1 sentinel makes an unwritten output fail the comparison with the default.
        double defaultValue = -1.0;
        EXPECT_EQ (instance->parameters()->GetParameterDefault (ids[i].c_str(), &defaultValue), 0);
        EXPECT_NEAR (defaultValue, expected[i].defaultValue, 1.0e-6);
        EXPECT_NEAR (instance->value (ids[i]), expected[i].defaultValue, 1.0e-6) << "a new instance starts at the defaults";

        int32_t steps = -1;
        EXPECT_EQ (instance->parameters()->CountParameterSteps (ids[i].c_str(), &steps), 0);
        EXPECT_EQ (steps, expected[i].steps);
    }

    // Both lists are sorted because only the set of attached ids is checked, not the order in
    // which they were attached.
    auto attached = instance->instanceHost().attachedParameters();
    std::sort (attached.begin(), attached.end());
    auto sortedIds = ids;
    std::sort (sortedIds.begin(), sortedIds.end());
    EXPECT_EQ (attached, sortedIds) << "every parameter is attached to the host's automation";
}

TEST (AaxParameters, UnknownIdentifiersAreRefused)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    double value = 0.0;
    HostString text;

    // An unknown id and a null id must give the same error code from every entry point.
    EXPECT_EQ (instance->parameters()->GetParameterValue ("NoSuchParameter", &value), -20001);
    EXPECT_EQ (instance->parameters()->HostSetParameterValue ("NoSuchParameter", 0.5), -20001);
    EXPECT_EQ (instance->parameters()->SetParameterValue (nullptr, 0.5), -20001);
    EXPECT_EQ (instance->parameters()->FormatParameterValue ("NoSuchParameter", 0.5, &text, 16), -20001);
}

namespace
{
// Host values the parameters can hold, exact in single precision, so that resending one is
// no change.
double hostValue (size_t i)
{
    // For example, i = 2 gives fmod(0.71, 1) = 0.71, which is snapped to the parameter's legal
    // value and then rounded through float, so storing it as float and resending it compares
    // equal.
    return (double) (float) legalProductValue ((int) i, std::fmod (0.13 + 0.29 * (double) i, 1.0));
}
}

TEST (AaxParameters, HostValuesReachTheProcessorAndCountAsChanges)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    const auto ids = instance->parameterIds();
    const auto expected = expectedProductParameters();
    const auto before = changeCount (*instance);
    int32_t newValues = 0;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Only values that differ from the default in single precision count, since setting a
        // parameter to the value it already holds is no change.
        newValues += (float) hostValue (i) != (float) expected[i].defaultValue ? 1 : 0;
        ASSERT_EQ (instance->parameters()->HostSetParameterValue (ids[i].c_str(), hostValue (i)), 0);
        EXPECT_NEAR (instance->value (ids[i]), hostValue (i), 1.0e-6) << ids[i];
    }

    const auto afterChanges = changeCount (*instance);
    EXPECT_EQ (afterChanges - before, newValues);

    // Second pass with identical values: the change count must stay where it was.
    for (size_t i = 0; i < expected.size(); ++i)
        instance->parameters()->HostSetParameterValue (ids[i].c_str(), hostValue (i));

    EXPECT_EQ (changeCount (*instance), afterChanges) << "the same values again are no change";
}

TEST (AaxParameters, PluginSideChangesAskTheHostWithinOneTouch)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    const auto id = instance->parameterIds().front();
    instance->instanceHost().clearAutomationLog();

    // A plugin-side set does not apply directly; it must raise one touch, request and release for
    // this id.
    ASSERT_EQ (instance->parameters()->SetParameterValue (id.c_str(), 0.75), 0);

    std::vector<std::string> kinds;
    for (auto& event : instance->instanceHost().automationLog())
        if (event.id == id)
            kinds.push_back (event.kind);

    // Events for other ids are filtered out; this id's events must be exactly these three, in this
    // order.
    EXPECT_THAT (kinds, ::testing::ElementsAre ("touch", "request", "release"));
    // Answering the one pending request applies the value, snapped as the product would snap 0.75.
    EXPECT_EQ (instance->answerAutomationRequests(), 1);
    EXPECT_NEAR (instance->value (id), legalProductValue (0, 0.75), 1.0e-6);
}

TEST (AaxParameters, NudgesStayInsideTheRange)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    const auto id = instance->parameterIds().front();

    // 0.9 nudged by +0.3 would be 1.2 and must clamp to 1.0; then -2.0 would give -1.0 and must
    // clamp to 0.0. Each nudge needs its request answered before the value is read.
    instance->parameters()->HostSetParameterValue (id.c_str(), 0.9);
    instance->parameters()->NudgeParameterValue (id.c_str(), 0.3);
    instance->answerAutomationRequests();
    EXPECT_NEAR (instance->value (id), 1.0, 1.0e-6);

    instance->parameters()->NudgeParameterValue (id.c_str(), -2.0);
    instance->answerAutomationRequests();
    EXPECT_NEAR (instance->value (id), 0.0, 1.0e-6);
}

TEST (AaxParameters, ShowTheProductsTextsAndReadThemBack)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    LutoraAudioProcessor product;
    const auto ids = instance->parameterIds();
    auto& productParameters = product.getParameters();

    // Iterates the product's own parameters, so the trailing master bypass id is never indexed.
    for (int i = 0; i < productParameters.size(); ++i)
    {
        auto* parameter = productParameters[i];

        // Both ends of the range plus two interior points.
        for (const double value : { 0.0, 0.3, 0.77, 1.0 })
        {
            SCOPED_TRACE (ids[(size_t) i] + " at " + std::to_string (value));
            HostString text;
            ASSERT_EQ (instance->parameters()->FormatParameterValue (ids[(size_t) i].c_str(), value, &text, 64), 0);
            EXPECT_EQ (text.text, parameter->getText ((float) value, 64).toStdString());

            double parsed = -1.0;
            // Parses the exact text the plugin just printed and compares it with the product's own
            // parse of that text, not with the original value, since the text may round it.
            HostString typed (text.text.c_str());
            ASSERT_EQ (instance->parameters()->ParseParameterText (ids[(size_t) i].c_str(), &parsed, &typed), 0);
            EXPECT_NEAR (parsed, (double) parameter->getValueForText (juce::String (text.text)), 1.0e-6);
        }
    }
}

TEST (AaxParameters, MasterBypassTravelsAsAPacketAndPassesTheInputThrough)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    auto& host = instance->instanceHost();

    PlanarAudio input = twoTones(), output (2, 256);

    // The first block of a new instance sends the bypass packet once, holding 0.
    instance->process (input.in(), output.out(), 256);
    ASSERT_EQ (host.packetCounts[3], 1) << "a new packet is sent once";
    float bypass = -1.0f;
    // The packet is read as a raw 4-byte float.
    std::memcpy (&bypass, host.packets[3].data(), sizeof (bypass));
    EXPECT_EQ (bypass, 0.0f);

    // After the host sets bypass to 1, the next block sends a second packet holding 1.0.
    instance->parameters()->HostSetParameterValue ("MasterBypassID", 1.0);
    instance->process (input.in(), output.out(), 256);
    ASSERT_EQ (host.packetCounts[3], 2);
    std::memcpy (&bypass, host.packets[3].data(), sizeof (bypass));
    EXPECT_EQ (bypass, 1.0f);

    // Bypassed output must equal the input bit for bit.
    EXPECT_EQ (output.data, input.data) << "bypassed, the host's input comes out unchanged";

    // A third block with no change must not send a third packet.
    instance->process (input.in(), output.out(), 256);
    EXPECT_EQ (host.packetCounts[3], 2) << "an unchanged value sends no packet";
}

// The bypass packet holds the master bypass parameter's real value as a 4-byte float, and the
// audio follows the parameter's own rule: 0.5 and above is bypassed. Whatever else arrives
// (a value below a half, NaN) leaves the audio processed.
TEST (AaxParameters, TheBypassPacketIsReadAsAFloatWithTheParametersRule)
{
    struct Case { const char* name; float packet; bool bypassed; };
    // 0.49 and 0.5 straddle the threshold; NaN fails every comparison, so it must leave the audio
    // processed.
    const Case cases[] { { "0", 0.0f, false }, { "0.3", 0.3f, false }, { "0.49", 0.49f, false },
                         { "0.5", 0.5f, true }, { "1", 1.0f, true }, { "NaN", std::numeric_limits<float>::quiet_NaN(), false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = LoadedAaxPlugin::get().makeInstance();
        auto& host = instance->instanceHost();

        PlanarAudio input = twoTones(), output (2, 256);

        // The first block sends the packet that every new instance owes the host.
        instance->process (input.in(), output.out(), 256);
        ASSERT_EQ (host.packetCounts[3], 1);

        // Replaces the packet the fake host holds, so the following blocks read c.packet instead
        // of the value the instance sent.
        host.packets[3].assign (sizeof (float), 0);
        std::memcpy (host.packets[3].data(), &c.packet, sizeof (float));

        for (int block = 0; block < 4; ++block)
            instance->process (input.in(), output.out(), 256);

        if (c.bypassed)
            EXPECT_EQ (output.data, input.data);
        else
            EXPECT_NE (output.data, input.data) << "processed, not bypassed";
    }
}

// A NaN from the host changes nothing: the parameter keeps its value, and the chunks that a
// new instance is restored from carry no NaN. Out-of-range and infinite values are clamped.
TEST (AaxParameters, ANaNFromTheHostChangesNothing)
{
    auto& plugin = LoadedAaxPlugin::get();
    auto instance = plugin.makeInstance();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Known values first, so the NaN attempts below have something to leave untouched.
    instance->parameters()->HostSetParameterValue ("InLevel", 0.25);
    instance->parameters()->HostSetParameterValue ("OutLevel", 0.75);
    const auto inLevel = instance->value ("InLevel");
    const auto outLevel = instance->value ("OutLevel");

    // NaN arrives once through the host path and once through the plugin path; the requests are
    // answered so that a forwarded NaN would land.
    instance->parameters()->HostSetParameterValue ("InLevel", nan);
    instance->parameters()->SetParameterValue ("OutLevel", nan);
    instance->answerAutomationRequests();
    EXPECT_EQ (instance->value ("InLevel"), inLevel);
    EXPECT_EQ (instance->value ("OutLevel"), outLevel);

    // A fresh instance restored from both saved chunks must reach the same values, showing that no
    // NaN reached the saved state.
    auto restored = plugin.makeInstance();
    EXPECT_EQ (restored->loadChunk (LoadedAaxPlugin::controlsChunk, instance->saveChunk (LoadedAaxPlugin::controlsChunk)), 0);
    EXPECT_EQ (restored->loadChunk (LoadedAaxPlugin::stateChunk, instance->saveChunk (LoadedAaxPlugin::stateChunk)), 0);
    restored->answerAutomationRequests();
    EXPECT_EQ (restored->value ("InLevel"), inLevel);
    EXPECT_EQ (restored->value ("OutLevel"), outLevel);

    // Both 1.5 and +infinity must clamp to 1.0, and -infinity must clamp to 0.0 below.
    for (const double v : { 1.5, std::numeric_limits<double>::infinity() })
    {
        instance->parameters()->HostSetParameterValue ("InLevel", v);
        EXPECT_EQ (instance->value ("InLevel"), 1.0) << v;
    }

    instance->parameters()->HostSetParameterValue ("InLevel", -std::numeric_limits<double>::infinity());
    EXPECT_EQ (instance->value ("InLevel"), 0.0);
}
