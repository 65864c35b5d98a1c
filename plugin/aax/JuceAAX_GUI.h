#pragma once

#include "aax/effect/AAX_CEffectGUI.h"
#include "plugin/aax/PluginMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace AAXClasses
{
class JuceAAX_Processor;

// The AAX editor object of one plug-in instance: builds the processor's editor and places it
// in the host's native window. All editor work runs on the plug-in's message thread.
class JuceAAX_GUI : public AAX_CEffectGUI
{
public:
    JuceAAX_GUI();
    ~JuceAAX_GUI() override;

    // The creation procedure registered for the GUI kind.
    static IACFUnknown* Create();

    void BuildContent() override;
    void AttachNativeView() override;
    void DetachNativeView() override;
    AAX_Result QueryViewSize (AAX_ViewSize* size) const override;
    AAX_Result RefreshParameter (const char* id) override;
    AAX_Result HighlightControl (const char* id, AAX_CFlag highlighted, int32_t colour) override;

    // The editor shown inside the host window, for tests; null before BuildContent.
    juce::AudioProcessorEditor* getEditor() const;

private:
    struct ContentWrapperComponent;
    JuceAAX_Processor* processorObject() const;
    void deleteContent();

    // Declared first so that they outlive the editor.
    juce::ScopedJuceInitialiser_GUI libraryInitialiser;
    juce::SharedResourcePointer<PluginMessageThread> messageThread;

    std::unique_ptr<ContentWrapperComponent> component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceAAX_GUI)
};
} // namespace AAXClasses
