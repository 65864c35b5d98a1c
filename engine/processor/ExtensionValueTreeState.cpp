/*
 * Stores each registered parameter's value as the value property of its EXPARAM child in a shared
 * state tree, and announces a change by comparing that stored value with the parameter's
 * lastValue. A set, an undo or a new state each reach flushChangedProperties through the tree's
 * listener callbacks, which is where this class moves lastValue and calls listeners.
 */
#include "engine/processor/ExtensionValueTreeState.h"

namespace CA
{
ExtensionValueTreeState::ExtensionValueTreeState (juce::UndoManager* undoManagerToUse)
    : undoManager (undoManagerToUse)
{
    // Registering on the member tree while it is still invalid is what makes setTree work:
    // assigning to a ValueTree that has listeners keeps them on the new state and calls
    // valueTreeRedirected.
    tree.addListener (this);
}

ExtensionValueTreeState::~ExtensionValueTreeState()
{
    tree.removeListener (this);
}

void ExtensionValueTreeState::addParameter (const juce::String& parameterID, const juce::var& defaultValue)
{
    parameters.add (new ExParameter (parameterID, defaultValue));
}

ExParameter* ExtensionValueTreeState::getParameter (const juce::String& parameterID) const
{
    for (auto* p : parameters)
        if (p->id == parameterID)
            return p;

    return nullptr;
}

juce::ValueTree ExtensionValueTreeState::findChild (const juce::String& parameterID) const
{
    return tree.getChildWithProperty (idIdentifier, parameterID);
}

juce::ValueTree ExtensionValueTreeState::getOrCreateChildValueTree (const juce::String& parameterID)
{
    if (auto child = findChild (parameterID); child.isValid())
        return child;

    if (! tree.isValid())
        return {};

    juce::ValueTree child (typeIdentifier);
    child.setProperty (idIdentifier, parameterID, undoManager);
    // Only the append bypasses the undo manager, so adding a child is not itself a step to undo.
    tree.appendChild (child, nullptr);
    return child;
}

juce::var ExtensionValueTreeState::getValue (const juce::String& parameterID)
{
    auto* parameter = getParameter (parameterID);

    if (parameter == nullptr)
        return {};

    // A read creates the child when it is missing, so it can add to the tree; with no stored value
    // it returns lastValue, which starts at the default.
    auto child = getOrCreateChildValueTree (parameterID);

    if (const auto* value = child.getPropertyPointer (valueIdentifier))
        return *value;

    return parameter->lastValue;
}

void ExtensionValueTreeState::setValue (const juce::String& parameterID, const juce::var& newValue)
{
    // The set fires valueTreePropertyChanged synchronously, which flushes under this same lock; a
    // CriticalSection is re-entrant on one thread, so the nested lock does not block.
    const juce::ScopedLock sl (lock);

    if (getParameter (parameterID) == nullptr)
        return;

    if (auto child = getOrCreateChildValueTree (parameterID); child.isValid())
        child.setProperty (valueIdentifier, newValue, undoManager);
}

void ExtensionValueTreeState::resetToDefaults()
{
    for (auto* p : parameters)
        setValue (p->id, p->defaultValue);
}

void ExtensionValueTreeState::flushChangedProperties()
{
    const juce::ScopedLock sl (lock);

    for (auto* p : parameters)
    {
        auto child = getOrCreateChildValueTree (p->id);
        const auto* stored = child.getPropertyPointer (valueIdentifier);
        // A missing value property counts as a void var, so a new state lacking it is announced as
        // void whenever lastValue was not void.
        const auto value = stored != nullptr ? *stored : juce::var();

        if (value != p->lastValue)
        {
            // lastValue moves before the call, so a listener that causes another flush does not
            // hear the same change twice.
            p->lastValue = value;
            listeners.call ([&] (Listener& l) { l.extensionParameterChanged (p->id, value); });
        }
    }
}

void ExtensionValueTreeState::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    if (tree.isValid() && property == valueIdentifier && changedTree.hasType (typeIdentifier) && changedTree.getParent() == tree)
        flushChangedProperties();
}

void ExtensionValueTreeState::valueTreeRedirected (juce::ValueTree& redirectedTree)
{
    if (tree.isValid() && redirectedTree == tree)
        flushChangedProperties();
}
}
