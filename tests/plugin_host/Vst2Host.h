#pragma once

#include <fst.h>

#include <string>
#include <vector>

// A minimal VST2 host on the fst headers: loads the library, opens one effect, and offers the
// dispatcher calls the tests need. Several instances may come from one loaded library.
class Vst2Library
{
public:
    explicit Vst2Library (const std::string& path);
    ~Vst2Library();

    bool isLoaded() const noexcept   { return entry != nullptr; }
    const std::string& error() const { return loadError; }
    AEffect* createEffect() const;

private:
    void* handle = nullptr;
    AEffect* (*entry) (audioMasterCallback) = nullptr;
    std::string loadError;
};

class Vst2Instance
{
public:
    explicit Vst2Instance (AEffect* effect);
    ~Vst2Instance();

    AEffect& effect() const noexcept   { return *fx; }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f) const;
    std::string stringFrom (int opcode, int index = 0) const;

    void prepare (float sampleRate, int blockSize);
    void process (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs, int frames);

    std::vector<char> getChunk (bool bank = true) const;
    void setChunk (const std::vector<char>& data, bool bank = true);

    std::vector<float> parameterValues() const;

private:
    AEffect* fx;
    bool resumed = false;
};
