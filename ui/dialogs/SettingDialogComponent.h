#pragma once

#include "ui/dialogs/DialogComponent.h"

namespace CA
{
// A dialog whose panel fills 90% of its holder, for settings pages with more to show.
class SettingDialogComponent : public DialogComponent
{
public:
    using DialogComponent::DialogComponent;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingDialogComponent)
};
}
