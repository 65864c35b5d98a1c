/*
 * Builds and lays out the editor frame. initialise runs createComponents, which calls the virtual
 * factories for the content view, panel, bar and panel view, and then restoreSize, which reads the
 * last width and height from the processor's value tree state. resized stacks the bar, panel and
 * content view, then writes the size back into that same state, so each resize is remembered. The
 * editor listens to the processor and refreshes the bar's preset folders on each broadcast. The
 * destructor stops listening and then calls deleteViews.
 */
#include "ui/editor/PluginEditor.h"

#include "engine/processor/PluginProcessor.h"
#include "ui/editor/Panel.h"
#include "ui/maillist/MailListComponent.h"
#include "ui/presets/ToolBar.h"
#include "ui/views/ImageResizeView.h"

namespace CA
{
namespace
{
    constexpr auto lastWidthProperty = "lastUIWidth";
    constexpr auto lastHeightProperty = "lastUIHeight";
}

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      ManageDialogComponent (static_cast<juce::Component&> (*this)),
      processor (p)
{
    // Removed again in the destructor, before the views are released.
    processor.addChangeListener (this);
}

PluginEditor::~PluginEditor()
{
    processor.removeChangeListener (this);
    deleteViews();
}

void PluginEditor::deleteViews()
{
    // The frame and its dialog stop referring to barLookAndFeel before that member is destroyed
    // together with the editor.
    setLookAndFeel (nullptr);

    if (auto* dialog = getDialog())
        dialog->setLookAndFeel (nullptr);

    setDialogLookAndFeel (nullptr);

    panel.reset();
    contentView.reset();
    toolBar.reset();
}

//==============================================================================
void PluginEditor::createComponents()
{
    setBufferedToImage (true);
    setResizable (true, true);

    // Children are added content, panel, bar, so later ones draw above earlier ones where they
    // overlap, as a panel under the bar can with the content view.
    contentView.reset (createContentView());

    panel = std::make_unique<Panel> (*this);
    panel->initialise();

    toolBar.reset (createToolBar());

    // The factories may return nullptr in a derived editor; the panel is always made here.
    if (contentView != nullptr)
        addAndMakeVisible (*contentView);

    addAndMakeVisible (*panel);

    if (toolBar != nullptr)
        addAndMakeVisible (*toolBar);

    // The panel gets its view only after it has been initialised and added.
    panel->setView (createPanelView());

    setLookAndFeel (&barLookAndFeel);   // announces the change only when it is one

    setDialogLookAndFeel (&barLookAndFeel);
}

void PluginEditor::initialise (int width, int height)
{
    createComponents();
    // The size is applied after the children exist, so the resized call it triggers lays them out.
    restoreSize (width, height);
}

void PluginEditor::restoreSize (int defaultWidth, int defaultHeight)
{
    const auto& state = processor.valueTreeState.state;
    // Stored values win; a project that has never been opened uses the defaults passed in.
    const auto width = state.hasProperty (lastWidthProperty) ? (int) state.getProperty (lastWidthProperty) : defaultWidth;
    const auto height = state.hasProperty (lastHeightProperty) ? (int) state.getProperty (lastHeightProperty) : defaultHeight;

    // The bounds go through the editor's constrainer, so a stored size outside its limits is
    // adjusted.
    setBoundsConstrained ({ 0, 0, width, height });
}

juce::Component* PluginEditor::createToolBar()
{
    return new ToolBar (processor, *this);
}

ImageResizeView* PluginEditor::createContentView()
{
    // Returns a new view; the caller takes ownership through reset or setView.
    return new ImageResizeView (nullptr, &processor, 2.0f);
}

ImageResizeView* PluginEditor::createPanelView()
{
    return new ImageResizeView (nullptr, &processor, 2.0f);
}

juce::Component* PluginEditor::createSideView()
{
    return nullptr;
}

//==============================================================================
void PluginEditor::paint (juce::Graphics& g)
{
    // With no background picture nothing is painted here.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void PluginEditor::resized()
{
    const auto width = getWidth(), height = getHeight();

    // The bar's strip is reserved even for an editor without a bar, so the content view always
    // sits where it sits under the bar.
    const auto t = toolBarHeight;

    if (toolBar != nullptr)
        toolBar->setBounds (0, 0, width, toolBarHeight);

    // Example: height 400, bar 24, panelAreaFraction 0.25 and panelHeightFraction 0.1 give r = 100
    // and p = round (37.6) = 38. The panel then sits at y = 86, ending where the content starts at
    // 124, or at y = 24 under the bar. With both fractions 0 the panel has no height.
    const auto r = juce::roundToInt ((float) height * panelAreaFraction);
    const auto p = juce::roundToInt ((float) (height - t) * panelHeightFraction);

    if (panel != nullptr)
        panel->setBounds (0, panelUnderToolBar ? t : t + r - p, width, p);

    // The dialog covers the whole editor.
    resizeDialog (width, height);

    if (contentView != nullptr)
    {
        const auto w = (float) width;
        // The margin is taken on both sides: width 500 and a margin of 0.1 give x = 50 and width
        // 400.
        contentView->setScaledBounds (w * contentMarginFraction, (float) (r + t),
                                      (1.0f - 2.0f * contentMarginFraction) * w, (float) (height - r - t),
                                      contentPlacement);
    }

    // Stored without an undo manager, so size changes never enter undo history.
    auto& state = processor.valueTreeState.state;
    state.setProperty (lastWidthProperty, width, nullptr);
    state.setProperty (lastHeightProperty, height, nullptr);
}

void PluginEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A program change loaded a preset, or the channel count changed: the bar follows
    // "CurrentPreset".
    if (dynamic_cast<PluginProcessor*> (source) != nullptr)
        if (auto* bar = dynamic_cast<ToolBar*> (toolBar.get()))
            bar->initPresetFolders();
}

// Calls resized directly, because the editor's size does not change.
void PluginEditor::togglePanelPosition()
{
    panelUnderToolBar = ! panelUnderToolBar;
    resized();
}

void PluginEditor::showMailListDialog()
{
    // The settings file is read while the processor's settings lock is held, and the lambda limits
    // the lock to that read.
    auto endpoints = [this]
    {
        const juce::ScopedLock lock (processor.getSettingsLock());
        return MailListEndpoints::fromSettings (processor.getSettingsFile());
    }();

    auto* signUp = new MailListComponent (std::move (endpoints));

    // Two buttons: the second text gets index 0 and stands rightmost.
    showDialog (new DialogComponent (signUp, "Don't Show Again", "Exit", 2, &processor,
                                     [] (void* context, void*, int button)
                                     {
                                         // Only index 1, the "Don't Show Again" button, acts;
                                         // "Exit" returns without changing anything.
                                         if (button != 1)
                                             return;

                                         // The context is the processor passed to the dialog
                                         // above; an empty value is stored under showMailFormKey.
                                         static_cast<PluginProcessor*> (context)->setSettingsValue (showMailFormKey, juce::String());
                                     }));
}
}
