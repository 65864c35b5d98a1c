#pragma once

#include "ui/menu/ListSideView.h"

// The product's settings menu: the maker's menu, whose "Audio / MIDI Settings" entry opens the
// device settings of the stand-alone application.
class CustomListSideView : public CA::ListSideView
{
public:
    using CA::ListSideView::ListSideView;

    // Nothing happens outside the stand-alone application, or before its window exists.
    void openAudioMidiSettings() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomListSideView)
};
