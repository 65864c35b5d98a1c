#pragma once

// The product's constants, defined once: the parameter ranges, the processor and the chain
// all read them from here.
namespace LutoraConstants
{
    inline constexpr double smoothingSeconds = 0.05;          // every ramp of the chain, and the power crossfade
    inline constexpr double meterTimeConstant = 1.0;          // input and output meters
    inline constexpr float maxDelaySeconds = 3.0f;            // longest echo; also the reported tail
    inline constexpr float minDelaySeconds = 0.01f;
    inline constexpr float minModRate = 0.3f;                 // Hz
    inline constexpr float maxModRate = 6.0f;                 // Hz
    inline constexpr double defaultHostBpm = 120.0;           // until a host reports a tempo
    inline constexpr double impulseResponseSampleRate = 44100.0;
}
