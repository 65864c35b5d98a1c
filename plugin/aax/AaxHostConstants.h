#pragma once

#include "aax/module/AAX.h"
#include "aax/host/AAX_VPropertyMap.h"
#include "aax/host/AAX_VViewContainer.h"

#include <cstdint>

// What the AAX host and this plug-in must agree on beyond the library's own interfaces: the
// numbers of the properties, stem formats, fields and chunks that the plug-in's description
// and its objects use. The plug-in's adapter and the test host in tools/acfhost both read this
// header, so the two cannot drift apart. The binary form of the calls (IDs by reference,
// 32-bit results, UTF-8 texts, creation procedures returning objects with count 0, flags as
// 32-bit integers) is the library's, written down in aax/module/AAX.h.
//
// Values marked "our choice" are not fixed by anything the plug-in or the library knows of
// the host; they are chosen here once, and a build for a real host would replace them.
namespace AaxHostConstants
{
//==============================================================================
// The chunk that carries the processor's state block, beside the library's parameter chunk
constexpr AAX_CTypeID stateChunkId = AAX_FourCC ('j', 'u', 'c', 'e');

//==============================================================================
// Properties of a component. The identity, stem-format and procedure properties are the
// library's; these are the plug-in ID properties, under the numbers that mark native process
// procedures, and two of our choice.
constexpr AAX_EProperty nativePluginIdProperty     = AAX_Property::NativeProcessProcs13;
constexpr AAX_EProperty audioSuitePluginIdProperty = AAX_Property::NativeProcessProcs14;
constexpr AAX_EProperty canBypassProperty          = 110;   // our choice
constexpr AAX_EProperty multiMonoSupportProperty   = 111;   // our choice

// A host's support for a feature, and per stem format under the stem-format feature (our choice).
constexpr int32_t supportLevelUnsupported = 0;
constexpr int32_t supportLevelSupported   = 1;
constexpr int32_t supportLevelByProperty  = 2;

//==============================================================================
// Stem formats: the format's index in the upper 16 bits, its channel count in the lower 16.
// The index numbering is our choice; the library's guard treats indices above 12 as newer.
constexpr std::int32_t stemFormat (std::int32_t index, std::int32_t channels) noexcept
{
    return (std::int32_t) (((std::uint32_t) index << 16) | (std::uint32_t) channels);
}

constexpr std::int32_t stemFormatNone   = (std::int32_t) 0xFFFF0000u;
constexpr std::int32_t stemFormatMono   = stemFormat (0, 1);
constexpr std::int32_t stemFormatStereo = stemFormat (1, 2);

constexpr std::int32_t stemFormatChannelCount (std::int32_t format) noexcept
{
    return format == stemFormatNone ? 0 : (std::int32_t) ((std::uint32_t) format & 0xFFFFu);
}

//==============================================================================
// The audio algorithm's context: one pointer-sized field per index, in this order. The host
// fills the fields and passes each instance's context to the process procedure.
enum ContextField : std::int32_t
{
    inputChannelsField   = 0,   // float* const*: one buffer per input channel
    outputChannelsField  = 1,   // float* const*: one buffer per output channel
    bufferSizeField      = 2,   // int32*: frames in this call
    bypassField          = 3,   // BypassPacket*: the bypass packet
    instanceField        = 4,   // private data: the instance that processes this context
    preparedField        = 5,   // private data: int32 set once the instance is prepared
    meterTapsField       = 6,   // private data: placeholder, the product has no host meters
    sideChainField       = 7,   // private data: placeholder, the product has no side chain
    numContextFields     = 8
};

// Options of a private-data field and the flag of a data-in field (our choice): the host
// allocates a private field, asks the effect-parameters object to fill it before the first
// call of the process procedure, and copies the latest packet into a data-in field.
constexpr std::int32_t privateDataDefaultOptions = 0;
constexpr std::int32_t dataInPortDefaultFlag     = 0;

// The bypass packet: the master bypass parameter's current real value as a 4-byte float.
// As with the parameter itself, 0.5 and above is bypassed.
using BypassPacket = float;
constexpr BypassPacket bypassThreshold = 0.5f;
static_assert (sizeof (BypassPacket) == 4, "the packet is four bytes");

//==============================================================================
// The process procedure (AAX_CProcessProc) receives an array of pointers to these, one per
// instance that runs this block, and a pointer just past the last of them.
struct AlgorithmContext
{
    float* const* inputChannels;
    float* const* outputChannels;
    std::int32_t* bufferSize;
    BypassPacket* bypass;
    void* instance;
    std::int32_t* prepared;
    void* meterTaps;
    void* sideChain;
};

static_assert (sizeof (AlgorithmContext) == numContextFields * sizeof (void*), "one pointer per field");

//==============================================================================
// Largest block the host sends (our choice, as a power of two). The plug-in prepares for this
// size up front and re-prepares if a larger block ever arrives.
constexpr int maxHostBlockFrames = 1 << 10;
} // namespace AaxHostConstants
