#pragma once

#include <string>
#include <vector>

namespace ResGen
{
    // Chunk sizes of the embedded responses. With them a 4096-sample file is 13024 bytes and a
    // 4095-sample one 13022 (its odd data chunk carries one pad byte).
    constexpr int bextChunkSize = 602;      // the broadcast-wave minimum: no coding history
    constexpr int junkChunkSize = 74;

    // RIFF/WAVE, PCM mono 24-bit, chunks "fmt ", "bext", "junk", "data". Samples are in full
    // scale (+-1) and are clipped to the 24-bit range.
    std::vector<char> encodeWav (const std::vector<double>& samples, double sampleRate, const std::string& description);
}
