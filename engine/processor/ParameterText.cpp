/*
 * Turns parameter values into display text and parses typed text back, with one pair of rules per
 * Style. makeValueToText hands out the formatter for a style and parseValue its inverse: keywords
 * such as Off, Notch or -oo map to a range end, mic position and pan have their own prefixed
 * forms, and anything else is the number at the start of the text, read by readLeadingNumber.
 */
#include "engine/processor/ParameterText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ParameterText
{
namespace
{
    bool isAsciiDigit (char c)    { return c >= '0' && c <= '9'; }

    // Whether a number that a double cannot hold is too large rather than too small: the place
    // of its first significant figure, moved by the exponent, lies above the point. The
    // exponent is summed only up to a bound far beyond any double's.
    bool isBeyondTheLargest (const char* mantissa, const char* mantissaEnd, const char* exponent, const char* end)
    {
        const auto point = std::find (mantissa, mantissaEnd, '.');
        const auto first = std::find_if (mantissa, mantissaEnd, [] (char c) { return c >= '1' && c <= '9'; });

        if (first == mantissaEnd)
            return false;

        // place counts figures before the point from the first significant one, or is zero or less
        // after it: "123.4" gives 3, "0.5" gives 0, "0.005" gives -2; with no point the mantissa's
        // end stands for it.
        const juce::int64 place = first < point ? point - first : point + 1 - first;

        constexpr juce::int64 bound = 1000000000000;
        const auto negative = exponent != end && *exponent == '-';
        if (exponent != end && (*exponent == '-' || *exponent == '+'))
            ++exponent;

        juce::int64 power = 0;
        for (; exponent != end; ++exponent)
            power = std::min (bound, power * 10 + (*exponent - '0'));

        // With place 1, "1e400" sums to 401 and is too large, while "1e-400" sums to -399 and is
        // too small.
        return place + (negative ? -power : power) > 0;
    }

    // The number right after a one-letter prefix such as "L", "N" or "H", and what follows it.
    std::optional<float> numberAfterPrefix (const juce::String& text, juce::String& rest)
    {
        // The letter is dropped and spaces after it skipped; readLeadingNumber gives only the
        // length to cut, parseLeadingNumber the value with its float bound.
        auto afterLetter = text.substring (1).trimStart();
        const auto number = readLeadingNumber (afterLetter);

        if (! number.has_value())
            return std::nullopt;

        rest = afterLetter.substring (number->length).trimStart();
        return parseLeadingNumber (afterLetter);
    }

    juce::juce_wchar upperFirst (const juce::String& text)
    {
        return juce::CharacterFunctions::toUpperCase (text[0]);
    }

    std::optional<float> parseMicPosition (const juce::String& text)
    {
        if (text.startsWithIgnoreCase ("hole"))
            return 0.0f;

        juce::String rest;

        switch (upperFirst (text))
        {
            case 'N':   // nearer the neck: "N83 H17"
                // The N figure becomes negative whatever its sign, and the H figure after it is
                // not read: "N83 H17" gives -0.83.
                if (auto n = numberAfterPrefix (text, rest))
                    return -std::abs (*n) / 100.0f;
                return std::nullopt;

            case 'H':   // "H60 B40": the B figure is the value, the H figure its complement
                if (auto h = numberAfterPrefix (text, rest))
                {
                    if (upperFirst (rest) == 'B')
                    {
                        juce::String ignored;
                        if (auto b = numberAfterPrefix (rest, ignored))
                            return std::abs (*b) / 100.0f;
                    }

                    // With no B figure the H figure is taken as the complement: "H60" alone gives
                    // 0.40, as "H60 B40" does.
                    return (100.0f - std::abs (*h)) / 100.0f;
                }
                return std::nullopt;

            case 'B':
                if (auto b = numberAfterPrefix (text, rest))
                    return std::abs (*b) / 100.0f;
                return std::nullopt;

            default:
                return parseLeadingNumber (text);
        }
    }

    std::optional<float> parsePan (const juce::String& text)
    {
        // The "<0>" that panText shows for the centre, and its words, mean 0.
        if (text.startsWith ("<") || text.equalsIgnoreCase ("c") || text.equalsIgnoreCase ("center"))
            return 0.0f;

        juce::String rest;
        const auto first = upperFirst (text);

        if (first == 'L' || first == 'R')
        {
            // A side letter before the number gives the sign and reads it as percent: "L 50" gives
            // -0.5.
            if (auto n = numberAfterPrefix (text, rest))
                return (first == 'L' ? -1.0f : 1.0f) * std::abs (*n) / 100.0f;
            return std::nullopt;
        }

        auto number = parseLeadingNumber (text);
        if (! number)
            return std::nullopt;

        // "16 R" / "50 L": percent with a side after it; a bare number is the raw value.
        const auto side = upperFirst (text.substring (readLeadingNumber (text)->length).trimStart());
        if (side == 'R')  return std::abs (*number) / 100.0f;
        if (side == 'L')  return -std::abs (*number) / 100.0f;
        return number;
    }
}

// The value as shown with one decimal, in tenths: thresholds compare what the user sees, so a
// stepped value that lands a hair beside its step (14.900001 for 14.9) reads as its step.
static int shownTenths (float value)    { return juce::roundToInt (value * 10.0f); }

juce::String decibelText (float value)
{
    // -119.04 shows as -119.0 dB, while -119.06 rounds to -1191 tenths and reads as -oo.
    return shownTenths (value) < -1190 ? juce::String ("-oo") : juce::String (value, 1) + " dB";
}

juce::String micPositionText (float value)
{
    const auto a = std::abs (value);
    // -0.83 gives "N83 H17" and 0.4 gives "H60 B40": the sign picks which end is written first,
    // and parseMicPosition reads both forms back.
    const auto n = juce::roundToInt (a * 100.0f);
    const auto h = juce::roundToInt ((1.0f - a) * 100.0f);

    if (a < 0.01f)
        return "Hole";

    return value < 0.0f ? "N" + juce::String (n) + " H" + juce::String (h)
                        : "H" + juce::String (h) + " B" + juce::String (n);
}

juce::String panText (float value)
{
    const auto n = juce::roundToInt (std::abs (value) * 100.0f);

    // Under one percent is the centre; -0.5 gives "L 50" and 0.16 gives "16 R", forms parsePan
    // accepts.
    if (std::abs (value) < 0.01f)
        return "<0>";

    return value < 0.0f ? "L " + juce::String (n) : juce::String (n) + " R";
}

juce::String lowCutText (float value)
{
    // Under 11 Hz reads as Off, which parseValue maps back to the range start; the high cut's Off
    // above 21000 Hz maps to the range end.
    return value < 11.0f ? juce::String ("Off") : juce::String (value, 1) + " Hz";
}

juce::String highCutText (float value)
{
    return value > 21000.0f ? juce::String ("Off") : juce::String (value, 1) + " Hz";
}

juce::String notchQText (float value)
{
    // 14.96 reaches 150 tenths and reads as Notch, which parses back to the range end.
    return shownTenths (value) > 149 ? juce::String ("Notch") : juce::String (value, 1);
}

juce::String oneDecimalText (float value)    { return juce::String (value, 1); }
juce::String plainNumberText (float value)   { return juce::String (value); }

std::function<juce::String (float, int)> makeValueToText (Style style)
{
    // Adapts a one-argument formatter to the (value, length) signature by ignoring the length.
    auto ignoringLength = [] (juce::String (*fn) (float))
    {
        return std::function<juce::String (float, int)> ([fn] (float v, int) { return fn (v); });
    };

    switch (style)
    {
        case Style::decibel:      return ignoringLength (decibelText);
        case Style::micPosition:  return ignoringLength (micPositionText);
        case Style::pan:          return ignoringLength (panText);
        case Style::lowCut:       return ignoringLength (lowCutText);
        case Style::highCut:      return ignoringLength (highCutText);
        case Style::notchQ:       return ignoringLength (notchQText);
        case Style::oneDecimal:   return ignoringLength (oneDecimalText);
        case Style::plainNumber:  return ignoringLength (plainNumberText);
        case Style::framework:    break;
    }

    return {};
}

std::optional<LeadingNumber> readLeadingNumber (const juce::String& text)
{
    // A number's characters are all ASCII, so its bytes and its characters count alike.
    const auto* start = text.toRawUTF8();
    auto p = start;

    if (*p == '+' || *p == '-')
        ++p;

    const auto mantissa = p;
    int digits = 0;
    for (; isAsciiDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isAsciiDigit (*p); ++p)
            ++digits;

    // At least one digit is needed, before or after the point, so "." or "-" alone is no number.
    if (digits == 0)
        return std::nullopt;

    const auto mantissaEnd = p;
    auto exponent = p;

    if (*p == 'e' || *p == 'E')
    {
        auto e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;

        // An exponent is taken only with a digit after the e and its sign; otherwise the e is left
        // out, so "5e" and "5e-" read as 5 with length 1.
        if (isAsciiDigit (*e))
        {
            exponent = p + 1;
            for (; isAsciiDigit (*e); ++e) {}
            p = e;
        }
    }

    // The standard library reads in one form whatever the locale, unlike strtod under a host's
    // locale, and reads exponents of any length; it takes no '+' sign.
    double value = 0.0;
    // Skipping the '+' here leaves start as the origin of the length, so "+5" still has length 2.
    const auto [end, error] = std::from_chars (*start == '+' ? start + 1 : start, p, value);

    if (error == std::errc::result_out_of_range)
    {
        // A value too large for a double is no number, while one too small becomes zero of the
        // text's sign: "-1e-400" reads as -0.
        if (isBeyondTheLargest (mantissa, mantissaEnd, exponent, p))
            return std::nullopt;

        value = *start == '-' ? -0.0 : 0.0;
    }
    else if (error != std::errc() || end != p)
    {
        return std::nullopt;
    }

    // The length runs from the first character through the exponent so callers can cut what
    // follows: "12.5 dB" gives 12.5 and 4.
    return LeadingNumber { value, static_cast<int> (p - start) };
}

std::optional<float> parseLeadingNumber (const juce::String& text)
{
    const auto number = readLeadingNumber (text.trim());

    // A finite double beyond the float range, such as "1e39", is refused rather than cast to
    // infinity.
    if (! number.has_value() || ! std::isfinite (number->value)
        || std::abs (number->value) > std::numeric_limits<float>::max())
        return std::nullopt;

    return static_cast<float> (number->value);
}

std::optional<float> parseValue (Style style, const juce::String& text, float rangeStart, float rangeEnd)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    switch (style)
    {
        case Style::decibel:
            // Keywords match as case-blind prefixes, so "-oo dB" gives rangeStart.
            if (trimmed.startsWithIgnoreCase ("-oo"))
                return rangeStart;
            break;

        case Style::lowCut:
            if (trimmed.startsWithIgnoreCase ("off"))
                return rangeStart;
            break;

        case Style::highCut:
            if (trimmed.startsWithIgnoreCase ("off"))
                return rangeEnd;
            break;

        case Style::notchQ:
            if (trimmed.startsWithIgnoreCase ("notch"))
                return rangeEnd;
            break;

        // Mic position and pan return their own result, with no fallback to the plain number.
        case Style::micPosition:  return parseMicPosition (trimmed);
        case Style::pan:          return parsePan (trimmed);

        case Style::framework:
        case Style::oneDecimal:
        case Style::plainNumber:
            break;
    }

    // Other styles, and keyword styles without their keyword, read the leading number, so a unit
    // after it, as in "3.5 dB", is ignored.
    return parseLeadingNumber (trimmed);
}
}
