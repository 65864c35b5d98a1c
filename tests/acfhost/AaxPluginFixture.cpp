/*
 * Builds the shared plugin fixture: the first call to get() creates one LoadedAaxPlugin, which
 * loads the module, starts it against a FakeHost and registers it. makeInstance then builds
 * instances from the first effect the host recorded. A gtest environment's TearDown releases the
 * definition, shuts the module down and unloads it after the last test. expectedProductParameters
 * and legalProductValue read the product's processor directly, to give tests what the plugin
 * should show.
 */
#include "AaxPluginFixture.h"

#include "engine/LutoraAudioProcessor.h"

namespace
{
// Unloads the module after the last test, while the test program still runs.
struct AaxPluginEnvironment : public ::testing::Environment
{
    void TearDown() override        { LoadedAaxPlugin::get().release(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AaxPluginEnvironment());
}

LoadedAaxPlugin& LoadedAaxPlugin::get()
{
    static LoadedAaxPlugin plugin;
    return plugin;
}

LoadedAaxPlugin::LoadedAaxPlugin()
    : pluginModule (std::make_unique<AcfHost::AcfPluginModule> (LUTORA_AAX_PLUGIN)),
      fakeHost (std::make_unique<AcfHost::FakeHost>())
{
    // If loading fails, nothing is started or registered: registered stays -1 and definition stays
    // null.
    if (! pluginModule->isLoaded())
        return;

    pluginModule->startup (fakeHost->unknown());
    registered = pluginModule->registerPlugin (fakeHost->unknown(), &definition);
}

void LoadedAaxPlugin::release()
{
    // Does nothing unless a loaded module exists.
    if (pluginModule == nullptr || ! pluginModule->isLoaded())
        return;

    if (definition != nullptr)
        definition->Release();

    definition = nullptr;
    pluginModule->shutdown (nullptr);
    pluginModule->unload();
}

const AcfHost::EffectDescription& LoadedAaxPlugin::effect() const
{
    static const AcfHost::EffectDescription none;
    // Falls back to an empty description when registration recorded no effect.
    return fakeHost->description.effects.empty() ? none : fakeHost->description.effects[0].second;
}

std::unique_ptr<AcfHost::AcfEffectInstance> LoadedAaxPlugin::makeInstance (double sampleRate, int32_t inputStem, int32_t outputStem)
{
    auto instance = std::make_unique<AcfHost::AcfEffectInstance> (*fakeHost, effect(), sampleRate, inputStem, outputStem);

    // A failure is recorded but the instance is still returned, so the calling test goes on and
    // fails at its own checks.
    if (instance->initialiseResult() != 0 || ! instance->prepareContext())
        ADD_FAILURE() << "instance not ready: " << instance->initialiseResult();

    return instance;
}

std::vector<ExpectedParameter> expectedProductParameters()
{
    std::vector<ExpectedParameter> expected;
    LutoraAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        expected.push_back ({ withId != nullptr ? withId->getParameterID().toStdString() : std::string(),
                              parameter->getName (31).toStdString(), (double) parameter->getDefaultValue(),
                              juce::jmin (parameter->getNumSteps(), 2048) });
    }

    return expected;
}

double legalProductValue (int index, double normalised)
{
    static LutoraAudioProcessor product;
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (product.getParameters()[index]);

    if (parameter == nullptr)
        return normalised;

    const auto& range = parameter->getNormalisableRange();
    // Maps normalised to plain, snaps to the range's interval, then maps back, so the result is
    // the normalised value the parameter can actually hold.
    return (double) range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 ((float) normalised)));
}
