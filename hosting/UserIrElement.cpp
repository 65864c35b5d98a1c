/*
 * Turns a user impulse response into the IR document the processor state keeps, and back.
 * createText encodes only the first channel's floats as base64, beside the path, the whole-number
 * rate and a channel count of 1. parse reads the four attributes as they stand, with 0 for any
 * that is absent. decodeSamples then turns the data attribute into floats: it refuses more than
 * maxSamples and any non-finite value.
 */
#include "hosting/UserIrElement.h"

#include "engine/processor/BoundedXmlReader.h"
#include "hosting/Base64Text.h"

namespace CA
{
juce::String UserIrElement::encodeSamples (const float* samples, int numSamples)
{
    juce::MemoryOutputStream stream;

    for (int i = 0; i < numSamples; ++i)
        stream.writeFloat (samples[i]);   // little-endian, as the stored form always was

    return stream.getMemoryBlock().toBase64Encoding();
}

juce::Array<float> UserIrElement::decodeSamples (const juce::String& data)
{
    juce::Array<float> samples;
    decodeSamples (data, samples);
    return samples;
}

bool UserIrElement::decodeSamples (const juce::String& data, juce::Array<float>& samples)
{
    samples.clearQuick();
    juce::MemoryBlock block;

    // The cap in bytes is 1,920,000 × 4 = 7,680,000, worked in 64 bits.
    if (! Base64Text::decode (data, block, (juce::int64) maxSamples * (juce::int64) sizeof (float)))
        return false;

    juce::MemoryInputStream stream (block, false);
    // Trailing bytes short of a whole float are dropped: 10 bytes give 2 samples.
    const auto n = (int) (block.getSize() / sizeof (float));
    samples.ensureStorageAllocated (n);

    for (int i = 0; i < n; ++i)
        samples.add (stream.readFloat());

    if (! allFinite (samples.getRawDataPointer(), samples.size()))
    {
        // clear rather than clearQuick, so a refused decode also gives back the storage reserved
        // above.
        samples.clear();
        return false;
    }

    return true;
}

bool UserIrElement::allFinite (const float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            return false;

    return true;
}

juce::String UserIrElement::createText (const juce::String& path, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    juce::XmlElement root ("IR");
    root.setAttribute ("path", path);
    root.setAttribute ("data", samples.getNumChannels() > 0 ? encodeSamples (samples.getReadPointer (0), samples.getNumSamples())
                                                            : juce::String());
    // The cast truncates the rate, so 44100.7 is stored as "44100".
    root.setAttribute ("sampleRate", juce::String ((juce::int64) sampleRate));
    root.setAttribute ("ch", "1");
    return root.toString();
}

bool UserIrElement::parse (const juce::String& text, UserIrElement& result)
{
    const auto root = BoundedXmlReader::read (text);

    // Any other root, or no element at all, leaves result untouched.
    if (root == nullptr || root->getTagName() != "IR")
        return false;

    result.path = root->getStringAttribute ("path");
    result.data = root->getStringAttribute ("data");
    result.sampleRate = root->getDoubleAttribute ("sampleRate", 0.0);
    result.channels = root->getIntAttribute ("ch", 0);
    return true;
}
}
