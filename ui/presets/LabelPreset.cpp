/*
 * Shows the name after "> " without notifying the label's listeners.
 */
#include "ui/presets/LabelPreset.h"

namespace CA
{
void LabelPreset::setPresetName (const juce::String& name)
{
    setText ("> " + name, juce::dontSendNotification);
}
}
