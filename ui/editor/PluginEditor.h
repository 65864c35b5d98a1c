#pragma once

#include "ui/dialogs/ManageDialogComponent.h"
#include "ui/lookandfeel/PluginBarLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace CA
{
class ImageResizeView;
class Panel;
class PluginProcessor;

// The maker's editor frame: the preset bar across the top, a panel strip, the scaled content
// view and the overlay dialog over everything. It paints the background picture, is resizable,
// and keeps its size in the processor's state so a project reopens at the size it was left.
// Construction builds no children: initialise runs the factories, which products override.
class PluginEditor : public juce::AudioProcessorEditor,
                     public ManageDialogComponent,
                     public juce::ChangeListener
{
public:
    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    virtual void createComponents();
    virtual void initialise (int width, int height);
    virtual void restoreSize (int defaultWidth, int defaultHeight);
    virtual juce::Component* createToolBar();
    virtual ImageResizeView* createContentView();
    virtual ImageResizeView* createPanelView();
    virtual juce::Component* createSideView();

    // Extension points for derived editors; only beforePresetChange is called, by the preset
    // bar, just before it applies a preset or swaps the A/B banks.
    virtual bool extensionQuery()           { return false; }
    virtual void extensionHook()            {}
    virtual void beforePresetChange()       {}
    virtual void extensionHookA()           {}
    virtual void extensionHookB()           {}
    virtual void extensionHookC()           {}

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void togglePanelPosition();

    // The newsletter sign-up panel in a dialog with "Exit" and "Don't Show Again"; the latter
    // empties "showMailForm" in the user's settings.
    void showMailListDialog();
    static constexpr const char* showMailFormKey = "showMailForm";

    juce::Component* getToolBar() const noexcept        { return toolBar.get(); }
    ImageResizeView* getContentView() const noexcept    { return contentView.get(); }
    Panel* getPanel() const noexcept                    { return panel.get(); }

    int toolBarHeight = 24;
    bool panelUnderToolBar = false;
    float panelAreaFraction = 0.0f;
    float panelHeightFraction = 0.0f;
    float contentMarginFraction = 0.0f;
    juce::RectanglePlacement contentPlacement { juce::RectanglePlacement::centred };
    juce::Image backgroundImage;

protected:
    // Releases the look-and-feels of the frame and its dialog, then the views.
    void deleteViews();

    std::unique_ptr<ImageResizeView> contentView;
    std::unique_ptr<juce::Component> toolBar;
    std::unique_ptr<Panel> panel;
    PluginProcessor& processor;
    PluginBarLookAndFeel barLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
}
