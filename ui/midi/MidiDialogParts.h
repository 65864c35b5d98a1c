/*
 * Helpers that style the pieces of the MIDI mapping dialogs and add each piece to the given
 * content component, so a dialog is built by calling them on the same content.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// The pieces both MIDI mapping dialogs are made of: a large white title, text buttons on the
// content, and a dark field that shows a grey hint while empty.
namespace CA::MidiDialogParts
{
    // One dark shade for a field's background and both outlines, so the field shows no visible
    // border whether or not it has focus.
    inline juce::Colour fieldColour()    { return juce::Colours::black.withBrightness (0.1f); }

    // The label keeps a reference to `lookAndFeel`, not its own copy, so the caller keeps it
    // alive, as the dialog does with its titleLookAndFeel member.
    inline void styleTitle (juce::Label& title, juce::LookAndFeel& lookAndFeel, juce::Component& content)
    {
        title.setJustificationType (juce::Justification::centred);
        title.setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
        title.setLookAndFeel (&lookAndFeel);
        title.setFont (juce::Font (40.0f));
        content.addAndMakeVisible (title);
    }

    // Appends to whatever `buttons` already holds, so an index such as ButtonIndex matches only
    // when the array starts empty and the texts come in the enum's order.
    inline void addButtons (juce::OwnedArray<juce::TextButton>& buttons, std::initializer_list<const char*> texts,
                            juce::Button::Listener& listener, juce::Component& content)
    {
        for (const auto* text : texts)
        {
            auto* button = buttons.add (std::make_unique<juce::TextButton> (juce::String()));
            button->setButtonText (text);
            button->addListener (&listener);
            content.addAndMakeVisible (*button);
        }
    }

    // The hint shows in half-bright white only while the field is empty; with the popup menu off,
    // a right-click opens no menu.
    inline void styleField (juce::TextEditor& field, const juce::String& hintWhenEmpty, juce::Component& content)
    {
        field.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFFFFFFF));
        field.setColour (juce::TextEditor::backgroundColourId, fieldColour());
        field.setColour (juce::TextEditor::outlineColourId, fieldColour());
        field.setColour (juce::TextEditor::focusedOutlineColourId, fieldColour());
        field.setTextToShowWhenEmpty (hintWhenEmpty, juce::Colours::white.withBrightness (0.5f));
        field.setPopupMenuEnabled (false);
        field.setJustification (juce::Justification::centred);
        content.addAndMakeVisible (field);
    }
}
