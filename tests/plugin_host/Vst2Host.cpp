/*
 * Loads a VST2 shared library with dlopen, looks up its VSTPluginMain entry, and wraps each effect
 * that entry creates in an instance that sends dispatcher opcodes. The file-scope sample rate and
 * block size are shared by every instance; prepare writes them before it dispatches, so the host
 * callback gives the plug-in those values whenever it asks. An instance sends effOpen when it is
 * built, must be prepared before process is called, and when destroyed suspends itself if it was
 * resumed, then closes.
 */
#include "Vst2Host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <dlfcn.h>

namespace
{
    // Shared by all instances, so the most recent prepare decides what the callback reports.
    double hostSampleRate = 48000.0;
    int hostBlockSize = 512;

    // Answers only the queries listed below; every other opcode gets 0.
    t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void* const ptr, float)
    {
        switch (opcode)
        {
            case audioMasterVersion:          return 2400;
            case audioMasterGetSampleRate:    return (t_fstPtrInt) hostSampleRate;
            case audioMasterGetBlockSize:     return hostBlockSize;
            // ptr is the plug-in's buffer for the text; returning 1 says it was filled.
            case audioMasterGetVendorString:  std::strcpy (static_cast<char*> (ptr), "Lutora tests"); return 1;
            case audioMasterGetProductString: std::strcpy (static_cast<char*> (ptr), "Vst2Host"); return 1;
            case audioMasterGetVendorVersion: return 1;
            default:                          return 0;
        }
    }
}

Vst2Library::Vst2Library (const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than partway
    // through a test; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* message = dlerror();
        // dlerror may return null, so a fallback keeps error() non-empty when loading fails.
        loadError = message != nullptr ? message : "dlopen failed";
        return;
    }

    // If the symbol is missing, entry stays null and isLoaded() reports false.
    entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (handle, "VSTPluginMain"));

    if (entry == nullptr)
        loadError = "VSTPluginMain not exported";
}

Vst2Library::~Vst2Library()
{
    // The plug-in's framework keeps process-wide singletons alive until unload; leaving the
    // library mapped avoids tearing them down underneath the test process.
}

AEffect* Vst2Library::createEffect() const
{
    // Each call asks the same library for a new effect; without an entry point it returns null.
    return entry != nullptr ? entry (reinterpret_cast<audioMasterCallback> (hostCallback)) : nullptr;
}

Vst2Instance::Vst2Instance (AEffect* effect) : fx (effect)
{
    dispatch (effOpen);
}

Vst2Instance::~Vst2Instance()
{
    // Suspends only if prepare resumed the effect, and does so before effClose.
    if (resumed)
        dispatch (effMainsChanged, 0, 0);
    dispatch (effClose);
}

t_fstPtrInt Vst2Instance::dispatch (int opcode, int index, t_fstPtrInt value, void* ptr, float opt) const
{
    return fx->dispatcher (fx, opcode, index, value, ptr, opt);
}

std::string Vst2Instance::stringFrom (int opcode, int index) const
{
    // Zeroed, so an opcode that writes nothing yields an empty string.
    char text[256] = {};
    dispatch (opcode, index, 0, text, 0.0f);
    return text;
}

void Vst2Instance::prepare (float sampleRate, int blockSize)
{
    // Set before the dispatches below, so any host query made during them sees the new values.
    hostSampleRate = sampleRate;
    hostBlockSize = blockSize;
    dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    // Resumes last, after rate and block size are set; the flag tells the destructor to suspend.
    dispatch (effMainsChanged, 0, 1);
    resumed = true;
}

void Vst2Instance::process (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs, int frames)
{
    // Fixed arrays: a host allocates nothing per block, so a test can count the plug-in's own.
    std::array<float*, 8> in {}, out {};
    // Only the first 8 channels are passed and unused slots stay null: two input vectors fill
    // in[0] and in[1], leaving in[2] to in[7] null.
    for (size_t c = 0; c < std::min (inputs.size(), in.size()); ++c)   in[c] = inputs[c].data();
    for (size_t c = 0; c < std::min (outputs.size(), out.size()); ++c) out[c] = outputs[c].data();
    fx->processReplacing (fx, in.data(), out.data(), frames);
}

std::vector<char> Vst2Instance::getChunk (bool bank) const
{
    void* data = nullptr;
    // Index 0 asks for the bank chunk and 1 for the program chunk; the plug-in points data at its
    // own buffer and returns the size, so the bytes are copied out.
    const auto size = dispatch (effGetChunk, bank ? 0 : 1, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void Vst2Instance::setChunk (const std::vector<char>& data, bool bank)
{
    auto copy = data;   // the plug-in may not keep the pointer; hand it a private copy
    // An empty chunk is sent as a null pointer with size 0.
    dispatch (effSetChunk, bank ? 0 : 1, (t_fstPtrInt) copy.size(), copy.empty() ? nullptr : copy.data());
}

std::vector<float> Vst2Instance::parameterValues() const
{
    std::vector<float> values;
    for (int i = 0; i < fx->numParams; ++i)
        values.push_back (fx->getParameter (fx, i));
    return values;
}
