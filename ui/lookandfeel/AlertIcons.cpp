/*
 * Holds three icon SVG texts and turns an icon type into a drawable. svgForIconType maps question,
 * warning and information to their text, and createDrawable parses that text into XML and then
 * into a Drawable. Each call to createDrawable builds a new object owned by the caller.
 */
#include "ui/lookandfeel/AlertIcons.h"

namespace CA::AlertIcons
{
// Adjacent raw literals join at compile time into one string, and the raw form lets quotes appear
// unescaped.
const char* const questionSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)svg"
    R"svg(<circle cx="256" cy="256" r="220" fill="#555"/>)svg"
    R"svg(<path d="M170 210 C170 140 342 140 342 220 C342 280 260 280 256 340" fill="none" stroke="#fff" )svg"
    R"svg(stroke-width="40" stroke-linecap="round" stroke-linejoin="round"/>)svg"
    R"svg(<circle cx="256" cy="388" r="22" fill="#fff"/>)svg"
    R"svg(</svg>)svg";

const char* const warningSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)svg"
    R"svg(<polygon points="256,48 472,440 40,440" fill="#555"/>)svg"
    R"svg(<rect x="236" y="176" width="40" height="176" rx="20" ry="20" fill="#fff"/>)svg"
    R"svg(<circle cx="256" cy="380" r="24" fill="#fff"/>)svg"
    R"svg(</svg>)svg";

const char* const informationSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)svg"
    R"svg(<polygon points="466,256 361,413.5 151,413.5 46,256 151,98.5 361,98.5" fill="#555"/>)svg"
    R"svg(<rect x="238" y="180" width="36" height="180" rx="18" ry="18" fill="#fff"/>)svg"
    R"svg(<circle cx="256" cy="140" r="20" fill="#fff"/>)svg"
    R"svg(</svg>)svg";

const char* svgForIconType (int iconType)
{
    // noIcon and any number outside 1 to 3 get nullptr, which createDrawable turns into an empty
    // pointer.
    switch (iconType)
    {
        case question:    return questionSvg;
        case warning:     return warningSvg;
        case information: return informationSvg;
        default:          return nullptr;
    }
}

std::unique_ptr<juce::Drawable> createDrawable (const char* svgText)
{
    if (svgText == nullptr)
        return {};

    // Text that is not well-formed XML yields an empty pointer without reaching the SVG parser.
    if (const auto xml = juce::parseXML (juce::String::fromUTF8 (svgText)))
        return juce::Drawable::createFromSVG (*xml);

    return {};
}
}
