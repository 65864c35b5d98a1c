#pragma once

#include "hosting/CAAmpMobileToolBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace CA
{
// A placeholder editor of an amplifier product for small screens: a tool bar on top that
// switches between the amplifier page and the cabinets page, and a status bar at the bottom.
class CAGtAmpMobileEditor : public juce::AudioProcessorEditor,
                            public juce::Button::Listener
{
public:
    // Builds its views at once; a derived editor with its own views calls initialise again.
    CAGtAmpMobileEditor (juce::AudioProcessor& processor, void* context = nullptr,
                         float toolBarFraction = 0.08f, float statusBarFraction = 0.05f);
    ~CAGtAmpMobileEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    virtual juce::Component* createAmpView();
    virtual CAAmpMobileToolBar* createToolBar();
    virtual juce::Component* createStatusBar();
    virtual void initialise();

    juce::Component* getAmpView() const noexcept           { return ampView.get(); }
    juce::Component* getCabinetsView() const noexcept      { return cabinetsView.get(); }
    CAAmpMobileToolBar* getToolBar() const noexcept        { return toolBar.get(); }
    juce::Component* getStatusBar() const noexcept         { return statusBar.get(); }

    float toolBarFraction;
    float statusBarFraction;

private:
    std::unique_ptr<juce::Component> ampView, cabinetsView, statusBar;
    std::unique_ptr<CAAmpMobileToolBar> toolBar;
    void* context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAGtAmpMobileEditor)
};
}
