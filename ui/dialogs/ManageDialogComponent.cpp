#include "ui/dialogs/ManageDialogComponent.h"

#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/lookandfeel/AlertIcons.h"

#include <memory>
#include <utility>

namespace CA
{
ManageDialogComponent::ManageDialogComponent (juce::Component& ownerComponent)
    : owner (&ownerComponent), lookAndFeel (&ownerComponent.getLookAndFeel())
{
}

ManageDialogComponent::~ManageDialogComponent()
{
    dispose (std::exchange (dialog, nullptr));
}

void ManageDialogComponent::showDialog (juce::Component* newDialog)
{
    if (newDialog == nullptr)
        return;

    // Showing the current dialog again must not delete it.
    if (newDialog != dialog)
        dispose (std::exchange (dialog, newDialog));

    dialog->setLookAndFeel (lookAndFeel);   // the framework skips an unchanged look-and-feel
    dialog->setVisible (true);
    owner->addAndMakeVisible (dialog);
    owner->resized();
}

void ManageDialogComponent::closeDialog()
{
    if (dialog == nullptr)
        return;

    auto* oldDialog = std::exchange (dialog, nullptr);
    oldDialog->setVisible (false);
    dispose (oldDialog);
}

void ManageDialogComponent::resizeDialog (int width, int height)
{
    if (dialog != nullptr)
        dialog->setBounds (0, 0, width, height);
}

void ManageDialogComponent::showMessage (const juce::String& text, void* context)
{
    showDialog (new DialogComponent (new MsgBoxComponent (text, AlertIcons::warning), "Ok", {}, 1, context, {}));
}

void ManageDialogComponent::showQuestion (int iconType, const juce::String& text, const juce::String& okText,
                                          const juce::String& cancelText, DialogCallback callback, void* context)
{
    showDialog (new DialogComponent (new MsgBoxComponent (text, iconType), okText, cancelText, 2, context,
                                     std::move (callback)));
}

void ManageDialogComponent::setDialogLookAndFeel (juce::LookAndFeel* newLookAndFeel)
{
    lookAndFeel = newLookAndFeel;

    if (dialog != nullptr)
        dialog->setLookAndFeel (lookAndFeel);
}

void ManageDialogComponent::dispose (juce::Component* oldDialog)
{
    if (oldDialog == nullptr)
        return;

    // The look-and-feel belongs to the editor, which may be gone before a deferred deletion runs.
    oldDialog->setLookAndFeel (nullptr);

    if (! DialogComponent::isCallbackRunningWithin (*oldDialog))
    {
        delete oldDialog;
        return;
    }

    // A button callback of this dialog (or of one inside it) is still on the stack: take the
    // dialog out of view now and delete it once the callback has returned. The shared pointer
    // deletes it even if the message is dropped at shutdown.
    oldDialog->setVisible (false);

    if (auto* parent = oldDialog->getParentComponent())
        parent->removeChildComponent (oldDialog);

    std::shared_ptr<juce::Component> pending (oldDialog);
    juce::MessageManager::callAsync ([pending]() mutable { pending.reset(); });
}
}
