#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short acoustic-guitar phrase as an under-saddle piezo pickup delivers it: plucked steel
// strings (Karplus-Strong with pick-position and stiffness), no body resonance, the piezo's
// bright 1-3 kHz "quack" and a hard attack. Deterministic: the same call gives the same samples.
juce::AudioBuffer<float> makeDemoPhrase (double sampleRate, double seconds);
