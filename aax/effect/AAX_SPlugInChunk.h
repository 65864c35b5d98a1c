#pragma once
// The chunk record the host passes: a 56-byte header in native byte order, then the data.
#include "aax/module/AAX.h"
#include <cstddef>

struct AAX_SPlugInChunkHeader
{
    int32_t fSize;              // data size in bytes
    int32_t fVersion;
    int32_t fReserved[3];       // neither read nor written by the library
    AAX_CTypeID fChunkID;
    char fName[32];
};
static_assert (sizeof (AAX_SPlugInChunkHeader) == 56, "the data starts at byte 56");
static_assert (offsetof (AAX_SPlugInChunkHeader, fChunkID) == 20, "chunk ID at byte 20");

using AAX_SPlugInChunk = AAX_SPlugInChunkHeader;

inline uint8_t* AAX_ChunkData (AAX_SPlugInChunk* chunk) { return reinterpret_cast<uint8_t*> (chunk) + sizeof (AAX_SPlugInChunkHeader); }
inline const uint8_t* AAX_ChunkData (const AAX_SPlugInChunk* chunk) { return reinterpret_cast<const uint8_t*> (chunk) + sizeof (AAX_SPlugInChunkHeader); }
