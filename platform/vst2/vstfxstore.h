// The VST2 bank record ("CcnK"/"FBCh") that JUCE's VST3 wrapper writes in front of its
// state so that a VST3 instance can take over a VST2 instance's saved chunk.
// Debian's VST2 headers (fst) do not carry it. Included by JUCE inside namespace Vst2,
// so it must stay self-contained.
#pragma once

typedef int fxStoreInt32;

struct fxProgram
{
    fxStoreInt32 chunkMagic;    // 'CcnK'
    fxStoreInt32 byteSize;      // size of this record minus the first two fields
    fxStoreInt32 fxMagic;       // 'FxCk' (parameters) or 'FPCh' (opaque chunk)
    fxStoreInt32 version;
    fxStoreInt32 fxID;          // the plug-in's unique ID
    fxStoreInt32 fxVersion;
    fxStoreInt32 numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            fxStoreInt32 size;
            char chunk[1];
        } data;
    } content;
};

struct fxBank
{
    fxStoreInt32 chunkMagic;    // 'CcnK'
    fxStoreInt32 byteSize;      // size of this record minus the first two fields
    fxStoreInt32 fxMagic;       // 'FxBk' (programs) or 'FBCh' (opaque chunk)
    fxStoreInt32 version;
    fxStoreInt32 fxID;
    fxStoreInt32 fxVersion;
    fxStoreInt32 numPrograms;
    fxStoreInt32 currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            fxStoreInt32 size;
            char chunk[1];
        } data;
    } content;
};

static_assert (sizeof (fxStoreInt32) == 4, "the bank record is made of 32-bit fields");
static_assert (__builtin_offsetof (fxBank, content.data.chunk) == 160, "the chunk follows the 160-byte bank header");
