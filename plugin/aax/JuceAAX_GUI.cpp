/*
 * Shows the product's editor inside an AAX host's native window. The GUI object builds a
 * ContentWrapperComponent on the message thread. The wrapper gets its editor from the processor
 * object found through the host's effect-parameters interface. Attaching adds the wrapper to the
 * desktop inside the host's window handle; detaching or destroying deletes the wrapper and its
 * editor with it. Editor size changes are passed on to the host through RequestViewSize.
 */
#include "plugin/aax/JuceAAX_GUI.h"

#include "plugin/aax/JuceAAX_Processor.h"

namespace AAXClasses
{
namespace
{
    // Host colour indices 0 to 3 map to fixed colours; any other number gives black.
    juce::Colour highlightColour (int32_t colour)
    {
        switch (colour)
        {
            case 0:  return juce::Colours::red;
            case 1:  return juce::Colours::blue;
            case 2:  return juce::Colours::green;
            case 3:  return juce::Colours::yellow;
            default: return juce::Colours::black;
        }
    }
}

// Holds the editor inside the host's window and keeps the window's size in step with it.
struct JuceAAX_GUI::ContentWrapperComponent : public juce::Component
{
    ContentWrapperComponent (JuceAAX_GUI& gui, juce::AudioProcessor& processor) : owner (gui)
    {
        setOpaque (true);
        // This can be null for a processor without an editor; the wrapper then stays empty with
        // zero size.
        editor.reset (processor.createEditorIfNeeded());

        if (editor != nullptr)
        {
            addAndMakeVisible (editor.get());
            lastValidSize = editor->getLocalBounds();
            setBounds (lastValidSize);
        }
    }

    ~ContentWrapperComponent() override
    {
        if (editor != nullptr)
        {
            // Menus opened from the editor are closed first so that none outlives it.
            juce::PopupMenu::dismissAllActiveMenus();
            // Lets the processor drop its active-editor record before the unique_ptr deletes the
            // editor.
            editor->processor.editorBeingDeleted (editor.get());
        }
    }

    void paint (juce::Graphics& g) override     { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component*) override
    {
        if (editor == nullptr)
            return;

        // An accepted size is copied to the wrapper and remembered. A refused one puts the editor
        // back: if the host refuses 800x600 after 600x400, the editor returns to 600x400.
        if (resizeHostWindow())
        {
            setSize (editor->getWidth(), editor->getHeight());
            lastValidSize = getBounds();
        }
        else
        {
            editor->setBoundsConstrained (editor->getBounds().withSize (lastValidSize.getWidth(), lastValidSize.getHeight()));
        }
    }

    // Asks the host for the editor's size. Without a host window yet there is nobody to ask,
    // and the editor keeps the size it chose.
    bool resizeHostWindow()
    {
        auto* container = owner.ViewContainer();

        if (container == nullptr)
            return true;

        const AAX_ViewSize size { (float) editor->getWidth(), (float) editor->getHeight() };
        // Only a zero result counts as the host accepting the size.
        return container->RequestViewSize (&size) == 0;
    }

    JuceAAX_GUI& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Rectangle<int> lastValidSize;
};

//==============================================================================
JuceAAX_GUI::JuceAAX_GUI() = default;

JuceAAX_GUI::~JuceAAX_GUI()
{
    deleteContent();
}

IACFUnknown* JuceAAX_GUI::Create()
{
    return static_cast<AAX_IEffectGUI*> (new JuceAAX_GUI());
}

JuceAAX_Processor* JuceAAX_GUI::processorObject() const
{
    // The host hands out its effect-parameters interface, which need not be our object.
    return JuceAAX_Processor::fromInterface (EffectParameters());
}

void JuceAAX_GUI::BuildContent()
{
    PluginMessageThread::runOnMessageThread ([this]
    {
        // A second call keeps the existing wrapper and editor.
        if (component == nullptr)
            if (auto* processor = processorObject())
                component = std::make_unique<ContentWrapperComponent> (*this, processor->getPluginInstance());
    });
}

void JuceAAX_GUI::AttachNativeView()
{
    BuildContent();

    PluginMessageThread::runOnMessageThread ([this]
    {
        auto* handle = ViewContainerHandle();

        // Only native-window containers are handled; any other container type leaves the wrapper
        // off the desktop.
        if (component != nullptr && handle != nullptr && ViewContainerType() == AAX_ViewContainerType::NativeWindow)
        {
            component->setVisible (true);
            // The host's handle becomes the native parent of the wrapper.
            component->addToDesktop (0, handle);
        }
    });
}

void JuceAAX_GUI::DetachNativeView()
{
    // The next AttachNativeView builds a fresh editor through BuildContent.
    deleteContent();
}

void JuceAAX_GUI::deleteContent()
{
    PluginMessageThread::runOnMessageThread ([this]
    {
        if (component != nullptr)
        {
            component->removeFromDesktop();
            component.reset();
        }
    });
}

AAX_Result JuceAAX_GUI::QueryViewSize (AAX_ViewSize* size) const
{
    // Reports host pixels: a 600x400 wrapper at a global scale of 1.5 gives 900x600. A null size
    // pointer is still answered with success.
    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (size != nullptr)
        PluginMessageThread::runOnMessageThread ([&]
        {
            const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
            *size = { (float) component->getWidth() * scale, (float) component->getHeight() * scale };
        });

    return 0;
}

AAX_Result JuceAAX_GUI::RefreshParameter (const char*)
{
    // Parameter values reach the editor through the processor, so nothing is done here.
    return 0;
}

AAX_Result JuceAAX_GUI::HighlightControl (const char* id, AAX_CFlag highlighted, int32_t colour)
{
    if (component == nullptr || component->editor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    auto* processor = processorObject();
    // The index is -1 for an unknown id and for the owned bypass parameter, which has no control
    // in the editor. Nothing is highlighted then, yet the call still reports success.
    const auto index = processor != nullptr ? processor->processorIndexForAaxId (id) : -1;

    if (index >= 0)
    {
        PluginMessageThread::runOnMessageThread ([&]
        {
            juce::AudioProcessorEditor::ParameterControlHighlightInfo info;
            info.parameterIndex = index;
            info.isHighlighted = highlighted != 0;
            info.suggestedColour = highlightColour (colour);
            component->editor->setControlHighlight (info);
        });
    }

    return 0;
}

juce::AudioProcessorEditor* JuceAAX_GUI::getEditor() const
{
    return component != nullptr ? component->editor.get() : nullptr;
}
} // namespace AAXClasses
