#pragma once

#include "tools/acfhost/FakeHost.h"

#include <memory>
#include <string>
#include <vector>

namespace AcfHost
{
// One effect instance as the host drives it: the effect-parameters object made by the
// registered creation procedure and initialised with a host object, the algorithm context of
// the component that matches the instance's stem formats, and the process procedure.
class AcfEffectInstance
{
public:
    AcfEffectInstance (FakeHost& host, const EffectDescription& effect, double sampleRate,
                       int32_t inputStemFormat, int32_t outputStemFormat);
    ~AcfEffectInstance();

    AAX_Result initialiseResult() const noexcept        { return initResult; }
    IEffectParameters* parameters() const noexcept      { return effectParameters; }
    FakeInstanceHost& instanceHost() noexcept           { return *instanceHostObject; }
    const ComponentDescription* component() const noexcept { return matchingComponent; }

    // Allocates the context's fields and has the plug-in fill its private ones.
    bool prepareContext();
    // Posts the dirty packets into their fields and runs the process procedure once.
    void process (const float* const* inputs, float* const* outputs, int frames);
    int numInputs() const noexcept                      { return inputCount; }
    int numOutputs() const noexcept                     { return outputCount; }
    // The host changes the instance's stem formats (as after a track's layout change); the
    // context keeps its fields, and prepareContext() asks the plug-in again.
    void changeStemFormats (int32_t inputStemFormat, int32_t outputStemFormat);
    // The host's output list ends after numOutputs() buffers; the plug-in must never reach the
    // guard buffer that follows them in memory.
    bool outputGuardUntouched() const;

    // Parameters as the host sees them.
    std::vector<std::string> parameterIds() const;
    double value (const std::string& id) const;
    std::string label (const std::string& id, int length = -1) const;
    // Answers every value change the plug-in asked for, as a host does after automation
    // requests; returns how many it answered.
    int answerAutomationRequests();

    // Chunks: the whole record (header and data) as the host stores it. Saving asks the chunk's
    // size and gives the write a record of that many data bytes whose size field holds
    // sizeField: the field is the plug-in's to set, so a host that follows the interface leaves
    // it at 0. A write that states more data than the record was given fails with
    // writtenPastTheRecord.
    std::vector<uint8_t> saveChunk (uint32_t chunkId, AAX_Result* result = nullptr, int32_t sizeField = 0) const;
    static constexpr AAX_Result writtenPastTheRecord = -20026;
    AAX_Result loadChunk (uint32_t chunkId, const std::vector<uint8_t>& record);
    std::vector<uint32_t> chunkIds() const;

    // Releases the plug-in's objects now (the destructor does it otherwise).
    void release();

private:
    FakeHost& host;
    const EffectDescription& effect;
    std::unique_ptr<FakeInstanceHost> instanceHostObject;
    IACFUnknown* object = nullptr;
    IEffectParameters* effectParameters = nullptr;
    const ComponentDescription* matchingComponent = nullptr;
    AAX_Result initResult = -20004;
    int inputCount = 0, outputCount = 0;

    std::vector<void*> contextFields;
    std::vector<std::vector<uint8_t>> fieldStorage;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<float> outputGuard;
    int32_t frameCount = 0;
};
} // namespace AcfHost
