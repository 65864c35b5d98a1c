#pragma once

#include "support/TemporaryHome.h"
#include "tools/acfhost/AcfEditorView.h"
#include "tools/acfhost/AcfEffectInstance.h"
#include "tools/acfhost/AcfPluginModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The built "CA Lutora.aaxplugin", loaded once for the test program by the test host: started,
// registered, and shut down and unloaded when the program ends. Tests make their instances
// with its host and its registered description.
class LoadedAaxPlugin
{
public:
    static LoadedAaxPlugin& get();

    AcfHost::AcfPluginModule& module()                      { return *pluginModule; }
    AcfHost::FakeHost& host()                               { return *fakeHost; }
    const AcfHost::EffectDescription& effect() const;
    AAX_Result registrationResult() const noexcept          { return registered; }

    // A stereo (or other) instance at a rate, initialised and with its context prepared.
    std::unique_ptr<AcfHost::AcfEffectInstance> makeInstance (double sampleRate = 48000.0,
                                                              int32_t inputStem = stereo, int32_t outputStem = stereo);

    void release();

    static constexpr int32_t mono = 1, stereo = (1 << 16) | 2;
    static constexpr uint32_t controlsChunk = 0x656C636Bu, stateChunk = 0x6A756365u;

private:
    LoadedAaxPlugin();

    TemporaryHome home;
    std::unique_ptr<AcfHost::AcfPluginModule> pluginModule;
    std::unique_ptr<AcfHost::FakeHost> fakeHost;
    IACFUnknown* definition = nullptr;
    AAX_Result registered = -1;
};

// Runs blocks through an instance: planar buffers, a helper to fill and compare them.
struct PlanarAudio
{
    PlanarAudio (int channels, int frames) : data ((size_t) channels, std::vector<float> ((size_t) frames, 0.0f))
    {
        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    const float* const* in() const      { return reinterpret_cast<const float* const*> (pointers.data()); }
    float* const* out()                 { return pointers.data(); }
    int channels() const                { return (int) data.size(); }
    int frames() const                  { return data.empty() ? 0 : (int) data[0].size(); }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// The product's expected parameter set, read from the processor itself in this test program.
struct ExpectedParameter
{
    std::string id, name;
    double defaultValue;
    int steps;
};
std::vector<ExpectedParameter> expectedProductParameters();

// The value the product's parameter at an index holds after being set to a normalised value:
// values snap to the parameter's steps and intervals.
double legalProductValue (int index, double normalised);
