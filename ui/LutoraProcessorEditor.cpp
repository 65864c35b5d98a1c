/*
 * Builds the editor for the processor and supplies its look-and-feel, main view and side view. The
 * constructor fills the look-and-feel's picture tables from embedded resources and installs it as
 * the default look-and-feel. initialise then creates the components and applies the size limits.
 * The destructor undoes these steps in reverse, clearing the default before the look-and-feel is
 * freed.
 */
#include "ui/LutoraProcessorEditor.h"

#include "engine/LutoraAudioProcessor.h"
#include "engine/LutoraParameters.h"
#include "ui/LutoraEditor.h"
#include "ui/LutoraPanelLayout.h"
#include "ui/menu/CustomListSideView.h"

#include "BinaryData.h"

namespace
{
    juce::Image embeddedImage (const void* data, int size)
    {
        // Repeated requests for the same embedded resource come back from the image cache instead
        // of being decoded again.
        return juce::ImageCache::getFromMemory (data, size);
    }
}

// The processor's editor is made here, beside the editor, so that the engine needs nothing
// from the editor's side.
juce::AudioProcessorEditor* LutoraAudioProcessor::createEditor()
{
    auto* editor = new LutoraProcessorEditor (*this);
    editor->initialise (0, 0);
    return editor;
}

LutoraProcessorEditor::LutoraProcessorEditor (LutoraAudioProcessor& p)
    : CA::PluginEditor (p),
      lutoraProcessor (p),
      lookAndFeel (std::make_unique<CA::PluginLookAndFeel>())
{
    const auto knob = embeddedImage (BinaryData::Knob_png, BinaryData::Knob_pngSize);

    // Every knob row, including the pairs that share one place, is drawn from the one knob strip
    // and keyed by its parameter ID.
    for (const auto& row : LutoraPanelLayout::knobs)
        lookAndFeel->knobImages.set (row.id, knob);

    lookAndFeel->buttonImages.set ("Led_png", embeddedImage (BinaryData::Led_png, BinaryData::Led_pngSize));
    // These keys match the imageKey strings in the layout's arrow rows.
    lookAndFeel->buttonImages.set ("ArrowDX_png", embeddedImage (BinaryData::ArrowDX_png, BinaryData::ArrowDX_pngSize));
    lookAndFeel->buttonImages.set ("ArrowSX_png", embeddedImage (BinaryData::ArrowSX_png, BinaryData::ArrowSX_pngSize));
    lookAndFeel->buttonImages.set ("Button_png", embeddedImage (BinaryData::Button_png, BinaryData::Button_pngSize));

    backgroundImage = embeddedImage (BinaryData::Background_png, BinaryData::Background_pngSize);

    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

LutoraProcessorEditor::~LutoraProcessorEditor()
{
    // The default must stop pointing at the look-and-feel before it is freed, and the dialog and
    // views that draw with it are removed first.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    closeDialog();
    deleteViews();
    lookAndFeel.reset();
}

void LutoraProcessorEditor::initialise (int, int)
{
    createComponents();
    restoreSize (defaultWidth, defaultHeight);

    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    restoreSize (defaultWidth, defaultHeight);
}

CA::ImageResizeView* LutoraProcessorEditor::createContentView()
{
    return new LutoraEditor (lookAndFeel.get(), lutoraProcessor);
}

juce::Component* LutoraProcessorEditor::createSideView()
{
    return new CustomListSideView (&processor, embeddedImage (BinaryData::About_png, BinaryData::About_pngSize),
                                   juce::Colour (0xFFFFFFFF), juce::URL (makerWebAddress));
}
