#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The product's value texts and their way back. Every text a parameter shows can be typed in
// again and gives the value that shows it; text that names no number leaves the value alone.
namespace ParameterText
{
    enum class Style
    {
        framework,      // the framework's number text (decimals from the interval)
        decibel,        // "-oo" below -119, else "-3.5 dB"
        micPosition,    // "Hole", "N83 H17", "H60 B40"
        pan,            // "<0>", "L 50", "16 R"
        lowCut,         // "Off" below 11, else "55.0 Hz"
        highCut,        // "Off" above 21000, else "9600.0 Hz"
        notchQ,         // "Notch" above 14.9, else "14.9"
        oneDecimal,     // "1.8"
        plainNumber     // "1550"
    };

    juce::String decibelText (float value);
    juce::String micPositionText (float value);
    juce::String panText (float value);
    juce::String lowCutText (float value);
    juce::String highCutText (float value);
    juce::String notchQText (float value);
    juce::String oneDecimalText (float value);
    juce::String plainNumberText (float value);

    // The parameter's value-to-text function; empty for the framework's own text.
    std::function<juce::String (float, int)> makeValueToText (Style style);

    // A number that a text starts with, and how many characters it takes.
    struct LeadingNumber
    {
        double value;
        int length;
    };

    // Reads the number at the very start of the text: sign, digits, fraction and an exponent of
    // any length, in the same form whatever the locale. A number too small for a double is zero.
    // Nothing when the text starts otherwise or the number lies beyond the range of a double.
    std::optional<LeadingNumber> readLeadingNumber (const juce::String& text);

    // A number at the start of the text (sign, digits, fraction, exponent), ignoring what
    // follows it, such as a unit. Nothing when the text does not start with a finite number.
    std::optional<float> parseLeadingNumber (const juce::String& text);

    // Plain value for a typed text. rangeStart and rangeEnd are the values that the words
    // "-oo", "Off" and "Notch" stand for. Nothing when the text cannot be read.
    std::optional<float> parseValue (Style style, const juce::String& text, float rangeStart, float rangeEnd);
}
