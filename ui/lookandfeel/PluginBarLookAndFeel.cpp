/*
 * Gives the editor its dark look. The constructor copies a table of colour rows into this look's
 * colours and builds the alert icons from SVG. Every font resolves to the embedded face when one
 * exists, and labels and file-browser names pass through FaceForText so their characters get
 * glyphs. Alert boxes are painted with an optional icon at the left and the text moved right, and
 * the title-bar buttons are PluginBarLookAndFeel_DocumentWindowButton objects carrying unit-square
 * shapes that the button scales when it paints.
 */
#include "ui/lookandfeel/PluginBarLookAndFeel.h"

#include "ui/lookandfeel/AlertIcons.h"
#include "ui/lookandfeel/EmbeddedTypeface.h"
#include "ui/lookandfeel/FaceForText.h"
#include "ui/lookandfeel/PluginBarLookAndFeel_DocumentWindowButton.h"

#include <iterator>

namespace CA
{
namespace
{
// One colour assignment: a colour id from a JUCE class, its ARGB value, and whether that value is
// dimmed before use.
struct ColourRow
{
    int colourId;
    juce::uint32 argb;
    bool dimmed;    // hue and saturation kept, brightness 0.3: the highlight of a dark grey
};

// The constructor applies these rows in order. Rows with alpha 0x00 make those outlines and
// backgrounds fully transparent rather than merely dark.
constexpr ColourRow barColours[] =
{
    { juce::ListBox::backgroundColourId,                                 0xFF252525, false },
    { juce::ListBox::outlineColourId,                                    0xFF000000, false },
    { juce::ListBox::textColourId,                                       0xFFFFFFFF, false },
    { juce::Label::outlineColourId,                                      0x00000000, false },
    { juce::Label::backgroundColourId,                                   0x00000000, false },
    { juce::TabbedComponent::backgroundColourId,                         0xFF252525, false },
    { juce::TooltipWindow::backgroundColourId,                           0xFF555555, false },
    { juce::TooltipWindow::outlineColourId,                              0xFF555555, false },
    { juce::TooltipWindow::textColourId,                                 0xFFFFFFFF, false },
    { juce::ComboBox::backgroundColourId,                                0xFF151515, false },
    { juce::ComboBox::buttonColourId,                                    0xFF151515, false },
    { juce::ComboBox::outlineColourId,                                   0xFF151515, false },
    { juce::TextEditor::outlineColourId,                                 0x00000000, false },
    { juce::TextEditor::backgroundColourId,                              0xFF151515, false },
    { juce::FileBrowserComponent::currentPathBoxBackgroundColourId,      0xFF151515, false },
    { juce::FileBrowserComponent::filenameBoxBackgroundColourId,         0xFF151515, false },
    { juce::Slider::thumbColourId,                                       0xFF151515, false },
    { juce::PopupMenu::backgroundColourId,                               0xFF252525, false },
    { juce::PopupMenu::highlightedBackgroundColourId,                    0xFF252525, true  },
    { juce::TextButton::buttonColourId,                                  0xFF151515, false },
    { juce::TextButton::buttonOnColourId,                                0xFF151515, true  },
    { juce::ScrollBar::thumbColourId,                                    0xFF555555, false },
    { juce::DirectoryContentsDisplayComponent::highlightColourId,        0xFFFF2F2F, false },
    { juce::AlertWindow::backgroundColourId,                             0xFF252525, false },
    { juce::AlertWindow::outlineColourId,                                0xFF252525, false },
    { juce::AlertWindow::textColourId,                                   0xFFFFFFFF, false },
};

// Undimmed rows are used exactly as written. A dimmed row keeps its hue, saturation and alpha but
// takes brightness 0.3. For example, 0xFF252525 (brightness about 0.15) becomes a grey at 0.3,
// which is lighter than the base.
juce::Colour barColour (const ColourRow& row)
{
    const juce::Colour colour (row.argb);

    if (! row.dimmed)
        return colour;

    // Alpha is carried over, so a dimmed transparent colour stays transparent.
    return juce::Colour (colour.getHue(), colour.getSaturation(), 0.3f, colour.getAlpha());
}
}

// Takes the colours from barColours and parses the three alert icons once. The icons live as long
// as the look.
PluginBarLookAndFeel::PluginBarLookAndFeel()
{
    for (const auto& row : barColours)
        setColour (row.colourId, barColour (row));

    questionIcon = AlertIcons::createDrawable (AlertIcons::questionSvg);
    warningIcon  = AlertIcons::createDrawable (AlertIcons::warningSvg);
    infoIcon     = AlertIcons::createDrawable (AlertIcons::informationSvg);
}

PluginBarLookAndFeel::~PluginBarLookAndFeel() = default;

// Scrollbars under this look are 10 px wide.
int PluginBarLookAndFeel::getDefaultScrollbarWidth()
{
    return 10;
}

// Every requested font, whatever its name or style, maps to the one embedded face when it is
// available. Only without it does the framework pick a face.
juce::Typeface::Ptr PluginBarLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = getEmbeddedTypeface())
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

// Popup menus use 16 px plain text. PluginLookAndFeel overrides this with its own size.
juce::Font PluginBarLookAndFeel::getPopupMenuFont()
{
    return juce::Font (16.0f, juce::Font::plain);
}

// The label height is 80% of the label, capped at 16. A 15 px label gets 12 px and a 30 px label
// gets 16 px. FaceForText may then swap the face so the label's text has glyphs.
juce::Font PluginBarLookAndFeel::getLabelFont (juce::Label& label)
{
    return FaceForText::fontFor (label.getText(), juce::Font (juce::jmin ((float) label.getHeight() * 0.8f, 16.0f), juce::Font::plain));
}

void PluginBarLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                                               const juce::String& filename, juce::Image* icon,
                                               const juce::String& fileSizeDescription,
                                               const juce::String& fileTimeDescription, bool isDirectory,
                                               bool isItemSelected, int itemIndex,
                                               juce::DirectoryContentsDisplayComponent& list)
{
    // The framework draws the row without its name, and the name follows where it would have
    // put it, in a face that has its characters.
    juce::LookAndFeel_V4::drawFileBrowserRow (g, width, height, file, {}, icon, fileSizeDescription, fileTimeDescription,
                                              isDirectory, isItemSelected, itemIndex, list);

    // Selected rows use the highlighted text colour, so the name stays readable on the highlight.
    const auto colourId = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                         : juce::DirectoryContentsDisplayComponent::textColourId;
    // The colour is looked up on the list component when it is one, so its own or its parents'
    // colour overrides apply. Otherwise it comes from this look.
    const auto* listComponent = dynamic_cast<juce::Component*> (&list);
    // The name starts 32 px in, after the icon column drawn by the framework.
    constexpr int nameX = 32;
    // Files in rows wider than 450 px leave the right 30% for size and date. At width 600 the name
    // ends at 420, giving it 388 px. Directories and narrower rows let the name run to the full
    // width.
    const auto nameEnd = width > 450 && ! isDirectory ? juce::roundToInt ((float) width * 0.7f) : width;

    g.setColour (listComponent != nullptr ? listComponent->findColour (colourId) : findColour (colourId));
    // The font is 70% of the row height, so a 20 px row gets 14 px text, in a face chosen for this
    // filename.
    g.setFont (FaceForText::fontFor (filename, juce::Font ((float) height * 0.7f)));
    // The name is fitted on one line within its column instead of spilling into the size and date
    // columns.
    g.drawFittedText (filename, nameX, 0, nameEnd - nameX, height, juce::Justification::centredLeft, 1);
}

const juce::Drawable* PluginBarLookAndFeel::getAlertIcon (juce::MessageBoxIconType iconType) const
{
    if (iconType == juce::MessageBoxIconType::NoIcon)
        return nullptr;

    if (iconType == juce::MessageBoxIconType::WarningIcon)
        return warningIcon.get();

    return questionIcon.get();
}

void PluginBarLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                         const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // The icon side is the alert height plus 20, capped at 100. A 60 px alert gets an 80 px icon.
    auto iconSize = juce::jmin (alert.getHeight() + 20, 100);

    // With extra components or more than two buttons, the icon is also held to the text area
    // height plus 50. Text 30 px tall limits it to 80.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    auto textBounds = textArea;

    // The text is moved 120 px right only when an icon is drawn. The icon starts at x 20 and is at
    // most 100 wide, so it ends by 120. Without an icon the text keeps the whole area.
    if (const auto* icon = getAlertIcon (alert.getAlertType()))
    {
        icon->drawWithin (g, juce::Rectangle<int> (20, 0, iconSize, iconSize).toFloat(),
                          juce::RectanglePlacement::centred, 1.0f);
        textBounds = textArea.withX (textArea.getX() + 120).withWidth (textArea.getWidth() - 120);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textBounds.toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // A 1 px outline in the alert's outline colour frames the whole window.
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight(), 1);
}

// Shapes are laid out in a unit square with strokes 0.15 wide. The button scales each shape to fit
// when painting, so only proportions matter here.
juce::Button* PluginBarLookAndFeel::createDocumentWindowButton (int buttonType)
{
    constexpr auto thickness = 0.15f;
    const juce::Colour white (0xFFFFFFFF);
    juce::Path shape;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        // The close button shows the same cross whether or not it is toggled.
        return new PluginBarLookAndFeel_DocumentWindowButton ("close", white, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        // The minimise button is a single horizontal bar.
        return new PluginBarLookAndFeel_DocumentWindowButton ("minimise", white, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        // When not toggled, the maximise button shows a plus sign.
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

        // The toggled shape is drawn on a 100-unit grid: an open corner frame plus an overlapping
        // square. It is stroked 30 units wide and turned into an outline, because the button fills
        // paths rather than stroking them.
        juce::Path fullScreenShape;
        fullScreenShape.startNewSubPath (45.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 45.0f);
        fullScreenShape.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        juce::PathStrokeType (30.0f).createStrokedPath (fullScreenShape, fullScreenShape);

        return new PluginBarLookAndFeel_DocumentWindowButton ("maximise", white, shape, fullScreenShape);
    }

    // Any other button type gets no button from this look.
    return nullptr;
}
}
