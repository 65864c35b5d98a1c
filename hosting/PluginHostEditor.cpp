/*
 * Keeps one window per hosted slot in an array that owns them. The array is indexed by slot and
 * padded with nulls, and each window is made on first request from the host processor's instance
 * for that slot. Closing a slot deletes its window by putting null in its place. The waiting note
 * is remembered as a safe pointer to the dialog that was shown, so ending the wait closes only
 * that dialog.
 */
#include "hosting/PluginHostEditor.h"

#include "hosting/PluginHostProcessor.h"
#include "hosting/PluginListWindow.h"
#include "hosting/PluginWindow.h"

namespace CA
{
PluginHostEditor::PluginHostEditor (PluginHostProcessor& p)
    : PluginEditor (p), hostProcessor (p)
{
}

PluginHostEditor::~PluginHostEditor()
{
    // Hosted editors go before anything they might still reach.
    closeAllPluginWindows();
    pluginListWindow.reset();
}

void PluginHostEditor::showPluginError (const juce::String& text)
{
    showMessage (text, this);
}

void PluginHostEditor::showPluginWaiting (const juce::String& text)
{
    showMessage (text, this);
    // Read right after showMessage, so the pointer names the dialog just shown; it turns null if
    // that dialog is deleted.
    waitingNote = getDialog();
}

void PluginHostEditor::endPluginWaiting()
{
    // Closes the dialog only while it is still the waiting note, so a message shown since stays
    // open.
    if (waitingNote != nullptr && getDialog() == waitingNote.getComponent())
        closeDialog();

    waitingNote = nullptr;
}

void PluginHostEditor::addPluginsToMenu (juce::PopupMenu& menu) const
{
    const auto types = hostProcessor.knownPlugins.getTypes();   // a copy, taken under the list's lock
    juce::KnownPluginList::addToMenu (menu, types,
                                      static_cast<juce::KnownPluginList::SortMethod> (hostProcessor.pluginSortMethod));
}

juce::DocumentWindow* PluginHostEditor::getOrCreatePluginWindow (int slot)
{
    auto* instance = hostProcessor.getSlotInstance (slot);

    if (instance == nullptr)
        return nullptr;

    // An index past the array's end reads as null, so the first window for a high slot falls
    // through to creation.
    if (auto* existing = pluginWindows[slot])
        return existing;

    const auto severalSlots = hostProcessor.getRunningInstanceCount() > 1;
    auto* window = new PluginWindow (*this, *instance, slot, severalSlots);

    // Pads with nulls so set can place the window at its slot. For example, slot 3 in an empty
    // array adds four nulls, giving size 4.
    while (pluginWindows.size() <= slot)
        pluginWindows.add (nullptr);

    pluginWindows.set (slot, window);

    if (&window->getLookAndFeel() != &getLookAndFeel())
        window->setLookAndFeel (&getLookAndFeel());

    return window;   // always on top from the start (see PluginWindow)
}

void PluginHostEditor::showPluginWindow (int slot)
{
    if (auto* window = getOrCreatePluginWindow (slot))
        window->toFront (true);
}

void PluginHostEditor::closePluginWindow (int slot)
{
    if (juce::isPositiveAndBelow (slot, pluginWindows.size()))
        pluginWindows.set (slot, nullptr);   // deletes the window
}

void PluginHostEditor::closeAllPluginWindows()
{
    for (int slot = 0; slot < pluginWindows.size(); ++slot)
        closePluginWindow (slot);
}

bool PluginHostEditor::closeWindowsShowing (juce::AudioPluginInstance& instance)
{
    auto closed = false;

    // Every slot is checked, so all windows showing the same instance close, not just the first.
    for (int slot = 0; slot < pluginWindows.size(); ++slot)
        if (auto* window = dynamic_cast<PluginWindow*> (pluginWindows[slot]); window != nullptr && &window->getInstance() == &instance)
        {
            closePluginWindow (slot);
            closed = true;
        }

    return closed;
}

void PluginHostEditor::showPluginListWindow()
{
    // Made once and kept; later calls bring the same window to the front again.
    if (pluginListWindow == nullptr)
        pluginListWindow = std::make_unique<PluginListWindow> (*this);

    pluginListWindow->setAlwaysOnTop (true);
    pluginListWindow->toFront (true);
}
}
