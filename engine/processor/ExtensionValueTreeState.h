#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace CA
{
// One non-automatable property kept beside the host parameters.
class ExParameter
{
public:
    ExParameter (const juce::String& parameterID, const juce::var& defaultValueToUse)
        : id (parameterID), lastValue (defaultValueToUse), defaultValue (defaultValueToUse) {}

    virtual ~ExParameter() = default;

    const juce::String id;
    juce::var lastValue;        // last value announced; the getter's fallback
    const juce::var defaultValue;
};

// Named properties stored as EXPARAM children of the processor's state tree. Listeners hear
// of every change of a value exactly once, whether it came from a setter, from undo and redo,
// or from a whole new state.
class ExtensionValueTreeState : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void extensionParameterChanged (const juce::String& parameterID, const juce::var& newValue) = 0;
    };

    explicit ExtensionValueTreeState (juce::UndoManager* undoManagerToUse);
    ~ExtensionValueTreeState() override;

    void addParameter (const juce::String& parameterID, const juce::var& defaultValue);
    ExParameter* getParameter (const juce::String& parameterID) const;
    int getNumParameters() const noexcept                       { return parameters.size(); }

    juce::ValueTree getOrCreateChildValueTree (const juce::String& parameterID);

    juce::var getValue (const juce::String& parameterID);
    void setValue (const juce::String& parameterID, const juce::var& newValue);
    void resetToDefaults();
    void flushChangedProperties();

    // The processor points this at its state tree whenever the state is replaced.
    void setTree (const juce::ValueTree& newTree)               { tree = newTree; }
    const juce::ValueTree& getTree() const noexcept             { return tree; }

    void addListener (Listener* listener)                       { listeners.add (listener); }
    void removeListener (Listener* listener)                    { listeners.remove (listener); }

    // Also registered on the parameter tree's wrapper of the same state.
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& redirectedTree) override;

private:
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

    juce::ValueTree findChild (const juce::String& parameterID) const;

    juce::ValueTree tree;
    juce::UndoManager* undoManager;
    const juce::Identifier typeIdentifier { "EXPARAM" };
    const juce::Identifier valueIdentifier { "value" };
    const juce::Identifier idIdentifier { "id" };
    juce::CriticalSection lock;
    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<ExParameter> parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtensionValueTreeState)
};
}
