#include "hosting/PluginWindow.h"

#include "hosting/PluginHostEditor.h"
#include "hosting/ModuleWorkQueue.h"
#include "hosting/PluginHostProcessor.h"

namespace CA
{
namespace
{
    juce::String windowTitle (PluginHostEditor& owner, juce::AudioPluginInstance& instance, int slot, bool severalSlots)
    {
        auto title = owner.getHostProcessor().getName();

        if (severalSlots)
            title << " Slot " << (slot + 1);

        return title + " - " + instance.getName();
    }
}

// The keys are spelt as the framework has always stored them.
juce::String PluginWindow::positionPropertyId (int slot)    { return "pluiginWindowPos" + juce::String (slot); }
juce::String PluginWindow::showPropertyId (int slot)        { return "pluiginWindowShow" + juce::String (slot); }

PluginWindow::PluginWindow (PluginHostEditor& ownerToUse, juce::AudioPluginInstance& instanceToShow, int slotToUse, bool severalSlots)
    : juce::DocumentWindow (windowTitle (ownerToUse, instanceToShow, slotToUse, severalSlots), juce::Colours::black,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      slot (slotToUse),
      owner (ownerToUse),
      instance (instanceToShow)
{
    // Before the window goes on the desktop: on Linux a window made always-on-top later is
    // created anew, and the hosted editor's embedded window is lost (a blank grey window).
    setAlwaysOnTop (true);
    addToDesktop();

    const auto& state = owner.getHostProcessor().valueTreeState.state;
    restoreWindowStateFromString (state.getProperty (positionPropertyId (slot), juce::String()).toString());
    setStateProperty (showPropertyId (slot), true);

    // The hosted editor is attached to its window as the window shows it, and the plug-in's
    // framework then takes this thread for its message thread: module work too, so a scan
    // looking into the same plug-in meanwhile takes turns with it.
    const auto shownNow = ModuleWorkQueue::run ([safeThis = juce::Component::SafePointer<PluginWindow> (this)]
    {
        if (safeThis != nullptr)
        {
            safeThis->showEditor();
            safeThis->setVisible (true);
        }
    });

    if (! shownNow)
    {
        waitingNote.setText (waitingText, juce::dontSendNotification);
        waitingNote.setJustificationType (juce::Justification::centred);
        waitingNote.setColour (juce::Label::textColourId, juce::Colours::white);
        waitingNote.setSize (320, 80);
        setContentNonOwned (&waitingNote, true);
        setVisible (true);
    }
}

PluginWindow::~PluginWindow()
{
    storePosition();
    clearContentComponent();
    ModuleWorkQueue::letGo (std::move (editor));   // before the instance, which may go next
}

void PluginWindow::showEditor()
{
    editor.reset (instance.createEditorIfNeeded());

    if (editor != nullptr)
        setContentNonOwned (editor.get(), true);
    else
        clearContentComponent();
}

void PluginWindow::setStateProperty (const juce::String& id, const juce::var& value)
{
    auto& state = owner.getHostProcessor().valueTreeState.state;

    if (state.getProperty (id) != value || ! state.hasProperty (id))
        state.setProperty (id, value, nullptr);
}

void PluginWindow::storePosition()
{
    // A minimised or hidden window has no position worth keeping.
    if (isShowing())
        setStateProperty (positionPropertyId (slot), getWindowStateAsString());
}

void PluginWindow::moved()
{
    storePosition();
    juce::DocumentWindow::moved();
}

void PluginWindow::closeButtonPressed()
{
    storePosition();
    setStateProperty (showPropertyId (slot), false);
    owner.closePluginWindow (slot);   // deletes this window
}
}
