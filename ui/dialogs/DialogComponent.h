#pragma once

#include "ui/dialogs/TransparentBackground.h"

#include <functional>
#include <memory>

namespace CA
{
class DialogComponent;

// Result of an overlay: the context given when it was shown, its content, and the index of the
// pressed button.
using DialogCallback = std::function<void (void* context, void* content, int button)>;

// The centred panel of a dialog: the content above a row of text buttons, filled from the right.
class DialogView : public juce::Component
{
public:
    DialogView (juce::Component* content, DialogComponent* listener);
    ~DialogView() override;

    void addButton (const juce::String& text, int index);
    void resized() override;

    juce::Component* getContent() const noexcept        { return content.get(); }
    int getNumButtons() const noexcept                   { return buttons.size(); }
    juce::TextButton* getButton (int position) const     { return buttons[position]; }

private:
    std::unique_ptr<juce::Component> content;
    juce::OwnedArray<juce::TextButton> buttons;
    DialogComponent* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogView)
};

// The generic overlay: a backdrop with a centred panel. A button press hides the dialog and
// reports the button's index; the dialog stays with its holder until the holder replaces or
// closes it.
class DialogComponent : public TransparentBackground,
                        public juce::Button::Listener
{
public:
    using Callback = DialogCallback;

    // One button: the first text, index 0. Two buttons: the second text with index 0 at the
    // right, then the first text with index 1. Any other count: no buttons.
    DialogComponent (juce::Component* content, const juce::String& firstText, const juce::String& secondText,
                     int buttonCount, void* context, Callback callback);
    ~DialogComponent() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // What a press of the button with index 1 does.
    void acceptDialog();

    DialogView* getView() const noexcept            { return view.get(); }
    juce::Component* getContent() const noexcept    { return content; }

    // True while the result callback of `component`, or of a dialog inside it, is running.
    // Holders then put off deleting it until the callback has returned.
    static bool isCallbackRunningWithin (const juce::Component& component);

protected:
    bool hideOnButton = true;
    juce::Component* content = nullptr;   // owned by the view
    void* context = nullptr;
    std::unique_ptr<DialogView> view;
    Callback callback;

private:
    void respond (int buttonIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogComponent)
};
}
