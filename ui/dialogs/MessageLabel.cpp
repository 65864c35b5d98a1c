/*
 * Breaks a message into lines that fit the label's width and draws them as a block centred
 * vertically. breakIntoLines wraps words and passes any word wider than a line to shortenInMiddle.
 * getHeightNeeded and getDrawnLines both use that break, the first to size the label and the
 * second to trim the lines to its height.
 */
#include "ui/dialogs/MessageLabel.h"

#include "ui/lookandfeel/FaceForText.h"

namespace CA
{
namespace
{
    const juce::String ellipsis ("...");

    float widthOf (const juce::Font& font, const juce::String& text)
    {
        return font.getStringWidthFloat (text);
    }

    // Keeps the start and the end (from the last "/" on, else as much as fits) around "...".
    juce::String shortenInMiddle (const juce::String& word, const juce::Font& font, float width)
    {
        // The tail includes the last "/". If the word has no "/", the tail is empty.
        auto tail = word.fromLastOccurrenceOf ("/", true, false);

        // If no "/" part fits after "...", the tail is instead grown from the end one character at
        // a time while it fits. It never takes the whole word, and no head is kept.
        if (tail.isEmpty() || widthOf (font, ellipsis + tail) > width)
        {
            tail = {};

            for (int start = word.length() - 1; start > 0; --start)
            {
                const auto candidate = word.substring (start);

                if (widthOf (font, ellipsis + candidate) > width)
                    break;

                tail = candidate;
            }

            return ellipsis + tail;
        }

        auto head = juce::String();

        // For example "/a/b/long.xml" keeps "/long.xml" and then adds leading characters, such as
        // "/a/..." + "/long.xml", while they fit.
        for (int end = 1; end < word.length(); ++end)
        {
            const auto candidate = word.substring (0, end);

            if (widthOf (font, candidate + ellipsis + tail) > width)
                break;

            head = candidate;
        }

        return head + ellipsis + tail;
    }
}

MessageLabel::MessageLabel()
{
    setJustificationType (juce::Justification::centred);
}

juce::Font MessageLabel::getMessageFont() const
{
    return FaceForText::fontFor (getText(), juce::Font (fontHeight, juce::Font::plain));
}

float MessageLabel::textWidth() const
{
    return (float) juce::jmax (0, getWidth() - getBorderSize().getLeftAndRight());
}

juce::StringArray MessageLabel::breakIntoLines (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;

    // A zero or negative width yields no lines at all.
    if (width <= 0.0f)
        return lines;

    juce::StringArray paragraphs;
    paragraphs.addLines (text);

    for (const auto& paragraph : paragraphs)
    {
        juce::String line;

        for (auto word : juce::StringArray::fromTokens (paragraph, " ", {}))
        {
            if (word.isEmpty())
                continue;

            if (widthOf (font, word) > width)
                word = shortenInMiddle (word, font, width);

            const auto candidate = line.isEmpty() ? word : line + " " + word;

            // The first word of a line is always taken, even if its shortened form is still too
            // wide, so the loop always advances.
            if (line.isEmpty() || widthOf (font, candidate) <= width)
            {
                line = candidate;
            }
            else
            {
                lines.add (line);
                line = word;
            }
        }

        // Every paragraph adds a line, so an empty input line remains as a blank line.
        lines.add (line);
    }

    return lines;
}

int MessageLabel::getHeightNeeded (int width) const
{
    const auto font = getMessageFont();
    const auto lines = breakIntoLines (getText(), font, (float) (width - getBorderSize().getLeftAndRight()));
    // For example, 3 lines at 16 pixels need 48 pixels plus the top and bottom borders.
    return (int) std::ceil ((float) lines.size() * font.getHeight()) + getBorderSize().getTopAndBottom();
}

juce::StringArray MessageLabel::getDrawnLines() const
{
    const auto font = getMessageFont();
    auto lines = breakIntoLines (getText(), font, textWidth());
    // At least one line is always drawn, even when the box is shorter than a line.
    const auto fitting = juce::jmax (1, (int) ((float) (getHeight() - getBorderSize().getTopAndBottom()) / font.getHeight()));

    // A text longer than the box holds ends with "..." on the last line that fits.
    if (lines.size() > fitting)
    {
        lines.removeRange (fitting, lines.size());
        auto last = lines[fitting - 1];

        // Characters are dropped until the line plus "..." fits, which can leave "..." alone.
        while (last.isNotEmpty() && widthOf (font, last + ellipsis) > textWidth())
            last = last.dropLastCharacters (1);

        lines.set (fitting - 1, last + ellipsis);
    }

    return lines;
}

void MessageLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));

    const auto font = getMessageFont();
    const auto lines = getDrawnLines();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    const auto lineHeight = font.getHeight();
    // The block is centred: with the centre at 50 and 2 lines of 16, drawing starts at 34.
    auto y = area.getCentreY() - lineHeight * (float) lines.size() * 0.5f;

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (font);

    for (const auto& line : lines)
    {
        g.drawText (line, juce::Rectangle<float> (area.getX(), y, area.getWidth(), lineHeight),
                    getJustificationType(), false);
        y += lineHeight;
    }
}
}
