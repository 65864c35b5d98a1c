#pragma once

#include "ui/dialogs/DialogComponent.h"

namespace CA
{
// Keeps at most one overlay per holder, laid over the holder. Showing a new overlay deletes the
// previous one without calling its callback; a finished overlay is hidden, not deleted, and stays
// with its holder until it is replaced or closed. A holder passes itself as owner and gives the
// current dialog its whole area from its resized().
class ManageDialogComponent
{
public:
    explicit ManageDialogComponent (juce::Component& owner);
    virtual ~ManageDialogComponent();

    // Takes ownership and shows the dialog in front of everything else in the holder. A null
    // dialog is ignored and the current one stays.
    void showDialog (juce::Component* newDialog);
    void closeDialog();
    void resizeDialog (int width, int height);

    // A warning with one button "Ok".
    void showMessage (const juce::String& text, void* context);
    // Two buttons: the callback gets 1 for the OK button and 0 for the cancel button.
    void showQuestion (int iconType, const juce::String& text, const juce::String& okText,
                       const juce::String& cancelText, DialogCallback callback, void* context);

    // The look-and-feel given to every overlay; a held dialog with another one gets it too.
    void setDialogLookAndFeel (juce::LookAndFeel* newLookAndFeel);
    juce::LookAndFeel* getDialogLookAndFeel() const noexcept   { return lookAndFeel; }

    juce::Component* getDialog() const noexcept                 { return dialog; }

protected:
    juce::Component* owner = nullptr;
    juce::LookAndFeel* lookAndFeel = nullptr;
    juce::Component* dialog = nullptr;   // owned

private:
    static void dispose (juce::Component* oldDialog);

    JUCE_DECLARE_NON_COPYABLE (ManageDialogComponent)
};
}
