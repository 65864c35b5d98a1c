/*
 * Drives one plug-in effect instance the way a host does. The constructor picks the component
 * whose input and output stem-format properties match the requested ones. It then creates the
 * parameters object and initialises it with a host object that knows the sample rate and formats.
 * prepareContext lays out the context block, an array of pointers indexed by field number. process
 * fills that block with data packets, buffer pointers and the frame count, then calls the
 * component's process procedure on it. process does nothing until prepareContext has built a
 * non-empty block. The remaining methods pass parameter, automation and chunk calls through to the
 * plug-in.
 */
#include "tools/acfhost/AcfEffectInstance.h"

#include <algorithm>
#include <cstring>

namespace AcfHost
{
namespace
{
    // The channel count is the low 16 bits of the format; for example 0x00050002 gives 2. The
    // single value 0xFFFF0000 gives 0.
    int32_t channelCount (int32_t stemFormat)
    {
        return stemFormat == (int32_t) 0xFFFF0000u ? 0 : (int32_t) ((uint32_t) stemFormat & 0xFFFFu);
    }

    constexpr int32_t inputStemFormatProperty = 51, outputStemFormatProperty = 52;
    constexpr uint32_t effectParametersKind = 0;
    constexpr float guardValue = 42.0f;
}

AcfEffectInstance::AcfEffectInstance (FakeHost& h, const EffectDescription& e, double sampleRate,
                                      int32_t inputStemFormat, int32_t outputStemFormat)
    : host (h), effect (e),
      instanceHostObject (std::make_unique<FakeInstanceHost> (h, sampleRate, inputStemFormat, outputStemFormat))
{
    inputCount = channelCount (inputStemFormat);
    outputCount = channelCount (outputStemFormat);

    // When several components match, the last one in the list is used.
    for (auto& component : effect.components)
        if (component.properties.get (inputStemFormatProperty) == inputStemFormat
            && component.properties.get (outputStemFormatProperty) == outputStemFormat)
            matchingComponent = &component;

    auto procedure = effect.creationProcs.find (effectParametersKind);

    if (procedure == effect.creationProcs.end() || procedure->second == nullptr)
        return;

    object = reinterpret_cast<CreationProc> (procedure->second)();

    if (object == nullptr)
        return;

    void* parametersInterface = nullptr;

    if (object->QueryInterface (Ids::effectParameters, &parametersInterface) != 0)
    {
        object = nullptr;
        return;
    }

    effectParameters = static_cast<IEffectParameters*> (parametersInterface);
    // The host object gets the parameters interface before Initialize, so calls the plug-in makes
    // back during initialisation can reach it.
    instanceHostObject->setEffectParameters (effectParameters);
    initResult = effectParameters->Initialize (instanceHostObject->unknown());
}

AcfEffectInstance::~AcfEffectInstance()
{
    release();
}

void AcfEffectInstance::release()
{
    if (effectParameters != nullptr)
    {
        effectParameters->ReleaseHostObjects();
        effectParameters->Release();
        effectParameters = nullptr;
        object = nullptr;
    }
}

void AcfEffectInstance::changeStemFormats (int32_t inputStemFormat, int32_t outputStemFormat)
{
    instanceHostObject->inputStemFormat = inputStemFormat;
    instanceHostObject->outputStemFormat = outputStemFormat;
    inputCount = channelCount (inputStemFormat);
    outputCount = channelCount (outputStemFormat);
}

bool AcfEffectInstance::outputGuardUntouched() const
{
    // True only if all 8192 guard samples still hold 42, meaning the plug-in wrote nothing through
    // an output pointer that points at the guard.
    return std::all_of (outputGuard.begin(), outputGuard.end(), [] (float v) { return v == guardValue; });
}

bool AcfEffectInstance::prepareContext()
{
    if (matchingComponent == nullptr || effectParameters == nullptr)
        return false;

    // With no fields, highestField stays -1 and every vector becomes empty. process then returns
    // at its first check.
    int32_t highestField = -1;
    for (auto& field : matchingComponent->fields)
        highestField = std::max (highestField, field.index);

    contextFields.assign ((size_t) highestField + 1, nullptr);
    fieldStorage.assign ((size_t) highestField + 1, {});
    inputPointers.assign ((size_t) inputCount, nullptr);
    // outputPointers has one slot more than there are outputs, and every slot starts at the guard
    // buffer. The extra pointer, and any output process does not overwrite, therefore lead into
    // the guard.
    outputGuard.assign (8192, guardValue);
    outputPointers.assign ((size_t) outputCount + 1, outputGuard.data());

    for (auto& field : matchingComponent->fields)
    {
        if (field.index < 0)
            continue;

        auto& slot = contextFields[(size_t) field.index];

        if (field.kind == "input")
            slot = inputPointers.data();
        else if (field.kind == "output")
            slot = outputPointers.data();
        else if (field.kind == "bufferLength")
            slot = &frameCount;
        else if (field.kind == "dataIn" || field.kind == "private")
        {
            auto& storage = fieldStorage[(size_t) field.index];
            // Each data field gets at least 8 zeroed bytes, even when its declared size is
            // smaller.
            storage.assign (std::max<size_t> (field.byteSize, 8), 0);
            slot = storage.data();

            // The plug-in fills private fields now. If it fails, the method returns false with the
            // context only partly built.
            if (field.kind == "private"
                && effectParameters->FillFieldData (field.index, storage.data(), field.byteSize) != 0)
                return false;
        }
    }

    return true;
}

void AcfEffectInstance::process (const float* const* inputs, float* const* outputs, int frames)
{
    if (matchingComponent == nullptr || matchingComponent->processProcedure == nullptr || contextFields.empty())
        return;

    // SendDirtyPackets makes the plug-in post its changed packets into the host object's packet
    // map. Each dataIn field then receives its packet, cut to whichever is smaller, the storage or
    // the packet.
    effectParameters->SendDirtyPackets();

    for (auto& field : matchingComponent->fields)
    {
        if (field.kind != "dataIn")
            continue;

        auto packet = instanceHostObject->packets.find (field.index);

        if (packet != instanceHostObject->packets.end())
        {
            auto& storage = fieldStorage[(size_t) field.index];
            std::memcpy (storage.data(), packet->second.data(), std::min (storage.size(), packet->second.size()));
        }
    }

    // The input and output pointers go into the slots the input and output fields point at.
    // frameCount is read by the plug-in through the bufferLength slot.
    std::copy (inputs, inputs + inputCount, inputPointers.begin());
    std::copy (outputs, outputs + outputCount, outputPointers.begin());
    frameCount = frames;

    // A single context is passed as a begin and end pointer pair.
    void* contexts[1] = { contextFields.data() };
    using Procedure = void (*) (void* const*, const void*);
    reinterpret_cast<Procedure> (matchingComponent->processProcedure) (contexts, contexts + 1);
}

std::vector<std::string> AcfEffectInstance::parameterIds() const
{
    std::vector<std::string> ids;
    int32_t count = 0;

    if (effectParameters == nullptr || effectParameters->CountParameters (&count) != 0)
        return ids;

    for (int32_t i = 0; i < count; ++i)
    {
        HostString id;
        if (effectParameters->FindParameterIdAt (i, &id) == 0)
            ids.push_back (id.text);
    }

    return ids;
}

double AcfEffectInstance::value (const std::string& id) const
{
    // The value stays -1 if the plug-in does not write it.
    double v = -1.0;
    effectParameters->GetParameterValue (id.c_str(), &v);
    return v;
}

std::string AcfEffectInstance::label (const std::string& id, int length) const
{
    HostString name;

    if (length < 0)
        effectParameters->GetParameterLabel (id.c_str(), &name);
    else
        effectParameters->GetParameterLabelOfLength (id.c_str(), &name, length);

    return name.text;
}

int AcfEffectInstance::answerAutomationRequests()
{
    // Pending requests are taken out of the host object, then each is answered by setting that
    // value. The count tells the caller how many were answered.
    auto requests = instanceHostObject->takePendingRequests();

    for (auto& [id, v] : requests)
        effectParameters->HostSetParameterValue (id.c_str(), v);

    return (int) requests.size();
}

// sizeField is written into the header before WriteChunk, so a caller can see what the plug-in
// does with it. If the plug-in reports size 100 and then writes dataSize 40, the record is trimmed
// to the header plus 40 bytes. A written dataSize above 100 or below 0 yields writtenPastTheRecord
// and an empty result. A negative byte size reports -20008.
std::vector<uint8_t> AcfEffectInstance::saveChunk (uint32_t chunkId, AAX_Result* result, int32_t sizeField) const
{
    int32_t size = 0;
    auto r = effectParameters->GetChunkByteSize (chunkId, &size);

    if (r != 0 || size < 0)
    {
        if (result != nullptr)
            *result = r != 0 ? r : -20008;
        return {};
    }

    std::vector<uint8_t> record (sizeof (ChunkHeader) + (size_t) size, 0);
    auto* header = reinterpret_cast<ChunkHeader*> (record.data());
    header->chunkId = chunkId;
    header->dataSize = sizeField;
    r = effectParameters->WriteChunk (chunkId, header);

    if (r == 0 && (header->dataSize < 0 || header->dataSize > size))
        r = writtenPastTheRecord;

    if (result != nullptr)
        *result = r;

    if (r != 0)
        return {};

    // chunkId is set again after the plug-in's write, so the returned record always names the
    // chunk that was asked for.
    header->chunkId = chunkId;
    record.resize (sizeof (ChunkHeader) + (size_t) header->dataSize);
    return record;
}

AAX_Result AcfEffectInstance::loadChunk (uint32_t chunkId, const std::vector<uint8_t>& record)
{
    if (record.size() < sizeof (ChunkHeader))
        return -20026;

    // Hosts hand over aligned memory, as long as the header says.
    ChunkHeader header;
    std::memcpy (&header, record.data(), sizeof (header));
    // A negative dataSize counts as 0. The copy is sized for the larger of the record and what the
    // header states, rounded up to 8-byte words: 21 bytes become 3 words. Bytes the record lacks
    // stay zero.
    const auto stated = sizeof (ChunkHeader) + (size_t) std::max (0, header.dataSize);
    std::vector<uint64_t> aligned ((std::max (record.size(), stated) + 7) / 8, 0);
    std::memcpy (aligned.data(), record.data(), record.size());
    return effectParameters->SetChunk (chunkId, reinterpret_cast<const ChunkHeader*> (aligned.data()));
}

std::vector<uint32_t> AcfEffectInstance::chunkIds() const
{
    std::vector<uint32_t> ids;
    int32_t count = 0;

    // If the count fails, the result is an empty list.
    if (effectParameters->CountChunks (&count) != 0)
        return ids;

    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (effectParameters->GetChunkIdAt (i, &id) == 0)
            ids.push_back (id);
    }

    return ids;
}
} // namespace AcfHost
