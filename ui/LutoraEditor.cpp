/*
 * Builds the plug-in panel over a fixed background picture and keeps it in step with the
 * processor's parameters. The constructor creates meters, knobs, value labels, switches, arrows,
 * power LEDs, the compressor LED and two picture views, all placed from LutoraPanelLayout. After
 * that a 100 ms timer only reads: it refreshes meters, LEDs, labels, the swap between free and
 * synced knobs, and the pictures from the current parameter values, so host automation and undo
 * show up on the next tick. User input goes the other way: button clicks, caption clicks and typed
 * label text write parameters through the processor's value tree state, opening undo transactions
 * as they go.
 */
#include "ui/LutoraEditor.h"

#include "engine/LutoraAudioProcessor.h"
#include "engine/TempoTables.h"
#include "engine/processor/ParameterText.h"
#include "ui/LutoraPanelLayout.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
    namespace Layout = LutoraPanelLayout;

    // Every display update is polled at this period, and both the meter silence test and the
    // compressor LED compare against the value read one tick earlier.
    constexpr int tickMilliseconds = 100;
    constexpr int numModulationNotes = TempoTables::numTempoRatios;
    constexpr int numDelayNotes = TempoTables::numNoteLengths;
    constexpr float compressorLedScale = 62.0f;
    // Frames in the compressor LED strip; the constructor divides the strip's height by this to
    // get one frame's height.
    constexpr int compressorLedFrames = 72;

    // Indices into switches and switchLeds, in the order of Layout::switches. Magnetic and piezo
    // equal the InputMode choice indices 0 and 1, and chorus and tremolo are ModMode plus
    // chorusSwitch; updateLeds relies on both.
    constexpr int magneticSwitch = 0, piezoSwitch = 1, modSyncSwitch = 2, chorusSwitch = 3,
                  tremoloSwitch = 4, delaySyncSwitch = 5;
    // Non-zero ids, since JUCE treats group 0 as no group; buttonClicked also uses them to tell
    // which pair was pressed.
    constexpr int pickupRadioGroup = 1, modModeRadioGroup = 2;

    juce::Rectangle<int> toBounds (Layout::Rect r)      { return { r.x, r.y, r.w, r.h }; }

    // The entry whose length lies nearest the target; the first of equals wins.
    template <typename LengthOf>
    int nearestEntry (int count, float target, LengthOf lengthOf)
    {
        // With lengths {0.5, 1, 2} and target 1.4: entry 1 is 0.4 away against 0.9 for entry 0,
        // and entry 2 is 0.6 away, so the result is 1.
        auto best = 0;

        for (int k = 1; k < count; ++k)
            if (std::abs (lengthOf (k) - target) < std::abs (lengthOf (best) - target))
                best = k;

        return best;
    }

    // Upper-cased, keeping only what tells note lengths apart.
    juce::String noteKey (const juce::String& text)
    {
        // "1/4 d" becomes "1/4D": the space is dropped and the letter upper-cased, so it gives the
        // same key as the name "1/4 D".
        return text.trim().toUpperCase().retainCharacters ("1234567890TD/");
    }

    // The note whose name the typed text spells, ignoring case and blanks ("1/4 d" is "1/4 D").
    template <size_t N>
    std::optional<int> typedNoteChoice (const juce::String& typed, const std::array<const char*, N>& names)
    {
        // Both the typed text and each name are reduced to a key before comparing, and the first
        // name with a matching key wins.
        const auto key = noteKey (typed);

        for (size_t i = 0; i < N; ++i)
            if (noteKey (names[i]) == key)
                return (int) i;

        return std::nullopt;
    }
}

//==============================================================================
LutoraEditor::LutoraEditor (juce::LookAndFeel* lookAndFeel, LutoraAudioProcessor& p)
    : CA::ImageResizeView (lookAndFeel, &p, (float) Layout::pictureScale),
      lutoraProcessor (p)
{
    picture = juce::ImageCache::getFromMemory (BinaryData::Layout_png, BinaryData::Layout_pngSize);

    buildMeters();
    buildKnobs (lookAndFeel, p.getTotalNumOutputChannels() == 2);
    buildLabels (lookAndFeel);
    buildButtons (lookAndFeel);

    compLed.strip = juce::ImageCache::getFromMemory (BinaryData::LedAnimated_png, BinaryData::LedAnimated_pngSize);
    compLed.frameCount = compressorLedFrames;
    compLed.scale = compressorLedScale;
    // For example, a strip 4320 pixels high gives 60-pixel frames; the result is rounded to the
    // nearest pixel.
    compLed.frameHeight = juce::roundToInt ((float) compLed.strip.getHeight() / (float) compressorLedFrames);
    compLed.setBounds (toBounds (Layout::compLed));
    addAndMakeVisible (compLed);

    // These views start without a picture; updatePictures fills them in when the guitar or
    // microphone choice differs from the last one it saw.
    guitarView = std::make_unique<CA::ImageResizeView> (nullptr, &p, 1.0f);
    micView = std::make_unique<CA::ImageResizeView> (nullptr, &p, 1.0f);
    addAndMakeVisible (*guitarView);
    addAndMakeVisible (*micView);
    guitarView->setBounds (toBounds (Layout::guitarView));
    micView->setBounds (toBounds (Layout::micView));

    startTimer (tickMilliseconds);
    // One tick right away, so the first paint already shows the current parameter state instead of
    // waiting up to 100 ms.
    timerCallback();
}

LutoraEditor::~LutoraEditor()
{
    // The timer stops before the members are destroyed, so no tick can reach components that are
    // being torn down.
    stopTimer();
}

//==============================================================================
void LutoraEditor::buildMeters()
{
    // Each bar gets the processor's channel count, but updateLevelBars feeds at most two channels.
    inputLevelBar.setNumChannels (lutoraProcessor.getTotalNumInputChannels());
    outputLevelBar.setNumChannels (lutoraProcessor.getTotalNumOutputChannels());

    for (auto* bar : { &inputLevelBar, &outputLevelBar })
    {
        bar->backgroundColour = juce::Colour (0xff000000);
        bar->margin = 2.0f;
        bar->barCornerRadius = 1.5f;
        bar->backgroundCornerRadius = 3.0f;
    }

    inputLevelBar.setBounds (toBounds (Layout::inputMeter));
    outputLevelBar.setBounds (toBounds (Layout::outputMeter));
    addAndMakeVisible (inputLevelBar);
    addAndMakeVisible (outputLevelBar);
}

CA::SliderEx* LutoraEditor::createKnob (const juce::String& parameterID, int x, int y, void*,
                                        juce::LookAndFeel* lookAndFeel, float returnValue)
{
    // Resetting knobs always get 32 by 32 bounds, whatever size their layout row gives. Besides a
    // double-click, a click with Alt held also sets returnValue.
    auto* knob = addSlider (parameterID, createSlider (parameterID, x, y, 32, 32, nullptr, lookAndFeel, true, nullptr, {}), true);
    knob->setDoubleClickReturnValue (true, returnValue, juce::ModifierKeys::altModifier);
    return knob;
}

void LutoraEditor::buildKnobs (juce::LookAndFeel* lookAndFeel, bool stereoOutput)
{
    for (const auto& row : Layout::knobs)
    {
        const juce::String id (row.id);
        CA::SliderEx* knob = nullptr;

        // Knobs marked stereo-only are still created on a mono output so the layout stays whole;
        // their label text is fixed in updateValueLabels.
        if (row.stereoOnly && ! stereoOutput)
        {
            // Width and pan mean nothing for a mono output: shown dim, at their neutral frames.
            knob = addSlider (id, createSlider (id, row.x, row.y, row.size, row.size, nullptr, lookAndFeel, false, nullptr, {}), false);
            knob->setValue (id == "pan" ? 5.0 : 0.0, juce::dontSendNotification);
        }
        else if (row.resets)
        {
            knob = createKnob (id, row.x, row.y, nullptr, lookAndFeel, row.resetValue);
        }
        else
        {
            knob = addSlider (id, createSlider (id, row.x, row.y, row.size, row.size, nullptr, lookAndFeel, true, nullptr, {}), true);

            // The binding would make a double-click jump to the default; only the knobs with
            // a reset value take one.
            knob->setDoubleClickReturnValue (false, 0.0);
        }

        // These pointers feed updateSyncSwaps, which leaves a pair alone if either of its knobs is
        // missing from Layout::knobs.
        if (id == "ModRate")        modRateKnob = knob;
        if (id == "ModRateNote")    modRateNoteKnob = knob;
        if (id == "DelayTime")      delayTimeKnob = knob;
        if (id == "DelayNote")      delayNoteKnob = knob;
    }
}

void LutoraEditor::buildLabels (juce::LookAndFeel* lookAndFeel)
{
    // Layout::valueLabels is read in parallel by index, so it must have at least as many rows as
    // valueLabels.
    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        const auto& row = Layout::valueLabels[i];
        auto& label = valueLabels[i].label;

        valueLabels[i].parameterID = row.id;
        label.setBounds (row.x, row.y, row.w, Layout::valueLabelHeight);
        label.setLookAndFeel (lookAndFeel);
        label.setEditable (row.editable, false);
        label.setJustificationType (juce::Justification::centred);
        // Edits come back through labelTextChanged, and editorShown adjusts each label's text
        // editor while it is open.
        label.addListener (this);
        addAndMakeVisible (label);
    }
}

void LutoraEditor::buildButtons (juce::LookAndFeel* lookAndFeel)
{
    // Each switch has a body and an LED that both report to buttonClicked, where isPair treats
    // them as the same switch.
    for (size_t i = 0; i < switches.size(); ++i)
    {
        auto& body = switches[i];
        body.setLookAndFeel (lookAndFeel);
        body.addListener (this);
        body.imageKey = "Button_png";
        body.showDownState = true;
        addAndMakeVisible (body);

        auto& led = switchLeds[i];
        led.setLookAndFeel (lookAndFeel);
        led.addListener (this);
        led.imageKey = "Led_png";
        addAndMakeVisible (led);

        body.setBounds (toBounds (Layout::switches[i].body));
        led.setBounds (toBounds (Layout::switches[i].led));
    }

    // Body and LED of both pickup switches share one group id, which selectMode matches before
    // acting.
    for (auto i : { magneticSwitch, piezoSwitch })
    {
        switches[(size_t) i].setRadioGroupId (pickupRadioGroup);
        switchLeds[(size_t) i].setRadioGroupId (pickupRadioGroup);
    }

    for (auto i : { chorusSwitch, tremoloSwitch })
    {
        switches[(size_t) i].setRadioGroupId (modModeRadioGroup);
        switchLeds[(size_t) i].setRadioGroupId (modModeRadioGroup);
    }

    // Arrow order matters: buttonClicked takes 0 and 1 as next and previous guitar, and 2 and 3 as
    // next and previous microphone.
    for (size_t i = 0; i < arrows.size(); ++i)
    {
        auto& arrow = arrows[i];
        arrow.setLookAndFeel (lookAndFeel);
        arrow.addListener (this);
        arrow.showDownState = true;
        addAndMakeVisible (arrow);
        arrow.imageKey = Layout::arrows[i].imageKey;
        arrow.setBounds (toBounds (Layout::arrows[i].bounds));
    }

    for (size_t i = 0; i < powerLeds.size(); ++i)
    {
        auto& led = powerLeds[i];
        led.setLookAndFeel (lookAndFeel);
        led.addListener (this);
        led.imageKey = "Led_png";
        addAndMakeVisible (led);

        auto& caption = powerLabels[i];
        caption.setLookAndFeel (lookAndFeel);
        // Captions are not buttons; a mouse listener that also covers child components routes
        // their clicks to mouseDown, which toggles the same parameter as the LED.
        caption.addMouseListener (this, true);
        addAndMakeVisible (caption);

        led.setBounds (toBounds (Layout::powers[i].led));
        caption.setBounds (toBounds (Layout::powers[i].label));
    }
}

//==============================================================================
juce::RangedAudioParameter* LutoraEditor::parameter (const juce::String& parameterID) const
{
    // Returns null for an unknown id, and every caller checks for that before using the result.
    return lutoraProcessor.valueTreeState.getParameter (parameterID);
}

void LutoraEditor::writePlainValue (const juce::String& parameterID, float value)
{
    // Converts a plain value to the normalised range and clamps it. It opens no undo transaction
    // and no host gesture, so callers decide how the write is grouped.
    if (auto* p = parameter (parameterID))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (value)));
}

void LutoraEditor::writeAsUndoableGesture (const juce::String& parameterID, float normalisedValue)
{
    auto* p = parameter (parameterID);

    if (p == nullptr)
        return;

    // Each editor action starts its own undo step, and the begin and end gesture calls tell the
    // host that one discrete change was made.
    lutoraProcessor.undoManager.beginNewTransaction();
    p->beginChangeGesture();
    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    p->endChangeGesture();
}

// Takes a plain integer value such as a choice index or 0 and 1, and turns it into a single
// undoable gesture.
void LutoraEditor::setParameterFromEditor (const juce::String& parameterID, int value)
{
    if (auto* p = parameter (parameterID))
        writeAsUndoableGesture (parameterID, p->convertTo0to1 ((float) value));
}

void LutoraEditor::setSwitchFromEditor (const juce::String& parameterID, bool on)
{
    writeAsUndoableGesture (parameterID, on ? 1.0f : 0.0f);
}

void LutoraEditor::selectNextChoice (const juce::String& parameterID)
{
    if (auto* p = parameter (parameterID))
    {
        // Rounds the current plain value and steps it, wrapping at the range end: with choices 0
        // to 3, a value of 3 gives 4, which is past the end and becomes 0.
        auto k = (int) (lutoraProcessor.getParameterFloat (parameterID) + 0.5f) + 1;

        if ((float) k > p->getNormalisableRange().end)
            k = 0;

        setParameterFromEditor (parameterID, k);
    }
}

void LutoraEditor::selectPreviousChoice (const juce::String& parameterID)
{
    if (auto* p = parameter (parameterID))
    {
        // Steps the other way: 0 becomes -1, which wraps to the range end, e.g. 3.
        auto k = (int) (lutoraProcessor.getParameterFloat (parameterID) + 0.5f) - 1;

        if (k < 0)
            k = (int) p->getNormalisableRange().end;

        setParameterFromEditor (parameterID, k);
    }
}

//==============================================================================
void LutoraEditor::syncRateFromNote()
{
    const auto k = lutoraProcessor.getParameterChoiceIndex ("ModRateNote");
    // The free rate is the reciprocal of the note's period: a period of 0.5 gives a rate of 2.
    writePlainValue ("ModRate", 1.0f / lutoraProcessor.modulationPeriodForNote (k));
}

void LutoraEditor::syncNoteFromRate()
{
    // Goes back the other way: the free rate is turned into a period, and the note whose period
    // lies nearest is written as a choice index.
    const auto target = 1.0f / lutoraProcessor.getParameterFloat ("ModRate");
    const auto best = nearestEntry (numModulationNotes, target, [this] (int k) { return lutoraProcessor.modulationPeriodForNote (k); });
    writePlainValue ("ModRateNote", (float) best);
}

void LutoraEditor::syncTimeFromNote()
{
    const auto k = lutoraProcessor.getParameterChoiceIndex ("DelayNote");
    // The note's time is multiplied by 1000 on the way in, and syncNoteFromTime divides by 1000
    // before comparing against note times.
    writePlainValue ("DelayTime", 1000.0f * lutoraProcessor.delayTimeForNote (k));
}

void LutoraEditor::syncNoteFromTime()
{
    const auto target = lutoraProcessor.getParameterFloat ("DelayTime") / 1000.0f;
    const auto best = nearestEntry (numDelayNotes, target, [this] (int k) { return lutoraProcessor.delayTimeForNote (k); });
    writePlainValue ("DelayNote", (float) best);
}

//==============================================================================
void LutoraEditor::timerCallback()
{
    // The meters and compressor LED come first; the later steps only read parameters, so their
    // order does not change the result.
    updateLevelBars();
    updateCompressorLed();
    updateSyncSwaps();
    updateLeds();
    updateValueLabels();
    updatePictures();
}

void LutoraEditor::updateLevelBars()
{
    // A value that did not change since the last tick counts as silence: the processor's
    // meters hold their last value when the host stops sending audio.
    const auto& chain = lutoraProcessor.getSignalChain();
    // Only two channels are read, for the input and output bars alike.
    const auto channels = juce::jmin (lutoraProcessor.getTotalNumOutputChannels(), 2);

    for (int i = 0; i < channels; ++i)
    {
        const auto in = chain.getInputLevel (i);
        const auto out = chain.getOutputLevel (i);

        // If the output read 0.3 on the last tick and reads 0.3 again, the bar shows 0 for this
        // tick.
        inputLevelBar.setLevel (i, in != lastIn[i] ? in : 0.0f);
        outputLevelBar.setLevel (i, out != lastOut[i] ? out : 0.0f);
        lastIn[i] = in;
        lastOut[i] = out;
    }
}

void LutoraEditor::updateCompressorLed()
{
    const auto& chain = lutoraProcessor.getSignalChain();
    const auto gain = chain.getCompressorGain (0);
    // A mix target above 0.5 counts as engaged; when disengaged, or when the gain has not changed
    // since the last tick, the LED shows a gain of 1.
    const auto engaged = chain.getCompressorMixTarget() > 0.5f;

    compLed.setLevel (engaged && gain != lastCompGain ? gain : 1.0f);
    lastCompGain = gain;
}

void LutoraEditor::updateSyncSwaps()
{
    // When synced, the note knob and its label are shown and the free knob and label are hidden;
    // without sync it is the reverse.
    if (modRateKnob != nullptr && modRateNoteKnob != nullptr)
    {
        const auto synced = lutoraProcessor.getParameterBool ("ModSync");
        valueLabels[Layout::LabelIndex::modRate].label.setVisible (! synced);
        modRateKnob->setVisible (! synced);
        valueLabels[Layout::LabelIndex::modRateNote].label.setVisible (synced);
        modRateNoteKnob->setVisible (synced);
    }

    if (delayTimeKnob != nullptr && delayNoteKnob != nullptr)
    {
        const auto synced = lutoraProcessor.getParameterBool ("DelaySync");
        valueLabels[Layout::LabelIndex::delayTime].label.setVisible (! synced);
        delayTimeKnob->setVisible (! synced);
        valueLabels[Layout::LabelIndex::delayNote].label.setVisible (synced);
        delayNoteKnob->setVisible (synced);
    }
}

void LutoraEditor::updateLeds()
{
    // The LEDs are set from the parameters on every tick without notification, so automation and
    // undo show up here and no buttonClicked call is triggered.
    switchLeds[modSyncSwitch].setToggleState (lutoraProcessor.getParameterBool ("ModSync"), juce::dontSendNotification);
    switchLeds[delaySyncSwitch].setToggleState (lutoraProcessor.getParameterBool ("DelaySync"), juce::dontSendNotification);

    for (size_t k = 0; k < powerLeds.size(); ++k)
        powerLeds[k].setToggleState (lutoraProcessor.getParameterBool (Layout::powers[k].id), juce::dontSendNotification);

    const auto inputMode = lutoraProcessor.getParameterChoiceIndex ("InputMode");
    const auto modMode = lutoraProcessor.getParameterChoiceIndex ("ModMode");

    // An InputMode of 1 lights the piezo LED; a ModMode of 1 becomes 1 + 3 = 4, which lights the
    // tremolo LED.
    for (auto i : { magneticSwitch, piezoSwitch })
        switchLeds[(size_t) i].setToggleState (i == inputMode, juce::dontSendNotification);

    for (auto i : { chorusSwitch, tremoloSwitch })
        switchLeds[(size_t) i].setToggleState (i == modMode + chorusSwitch, juce::dontSendNotification);
}

void LutoraEditor::updateValueLabels()
{
    const auto stereoOutput = lutoraProcessor.getTotalNumOutputChannels() == 2;

    for (size_t j = 0; j < valueLabels.size(); ++j)
    {
        auto& [label, parameterID] = valueLabels[j];
        auto* p = parameter (parameterID);

        // A label that is being typed into is skipped, so the tick does not overwrite the user's
        // text.
        if (p == nullptr || label.isBeingEdited())
            continue;

        juce::String text;

        // On a mono output, width and pan show fixed neutral text instead of the parameter's own.
        if (! stereoOutput && j == Layout::LabelIndex::wide)
            text = "0.0 %";
        else if (! stereoOutput && j == Layout::LabelIndex::pan)
            text = "<0>";
        else
            text = p->getCurrentValueAsText() + " " + p->getLabel();

        label.setText (text, juce::dontSendNotification);
    }
}

void LutoraEditor::choosePicture (CA::ImageResizeView& view, const juce::String& resourcePrefix)
{
    int size = 0;
    // The resource name is the prefix plus "_png"; if no such resource exists, the view is given
    // an empty image.
    const auto* data = BinaryData::getNamedResource ((resourcePrefix + "_png").toRawUTF8(), size);

    view.picture = data != nullptr && size > 0 ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    view.repaint();
}

void LutoraEditor::updatePictures()
{
    const auto guitar = lutoraProcessor.getParameterChoiceIndex ("GtType");

    // The picture is loaded again only when the choice changes, not on every tick.
    if (guitar != lastGuitar)
    {
        choosePicture (*guitarView, lutoraProcessor.guitarResourcePrefixes[guitar]);
        lastGuitar = guitar;
    }

    const auto mic = lutoraProcessor.getParameterChoiceIndex ("MicType");

    if (mic != lastMic)
    {
        choosePicture (*micView, lutoraProcessor.micResourceNames[mic]);
        lastMic = mic;
    }
}

//==============================================================================
void LutoraEditor::buttonClicked (juce::Button* button)
{
    // A click on either the switch body or its LED counts as that switch.
    const auto isPair = [&] (int i) { return button == &switches[(size_t) i] || button == &switchLeds[(size_t) i]; };

    // A switch pair selects one mode; its LED lights and the other goes out.
    const auto selectMode = [&] (int group, const char* parameterID, int first, int second)
    {
        // A click on any button outside this group is ignored here. Inside it, i - first gives the
        // choice index 0 or 1, and both LEDs are set at once instead of waiting for the next tick.
        if (button->getRadioGroupId() != group)
            return;

        for (auto i : { first, second })
        {
            if (isPair (i))
                setParameterFromEditor (parameterID, i - first);

            switchLeds[(size_t) i].setToggleState (isPair (i), juce::dontSendNotification);
        }
    };

    // A mode click also runs the checks below, but the sync, arrow and power tests match none of
    // the mode switches.
    selectMode (pickupRadioGroup, "InputMode", magneticSwitch, piezoSwitch);
    selectMode (modModeRadioGroup, "ModMode", chorusSwitch, tremoloSwitch);

    // A sync switch first carries the audible value over, then flips.
    const auto flipSync = [&] (int index, const char* parameterID, void (LutoraEditor::*toFree)(), void (LutoraEditor::*toSynced)())
    {
        // The value is carried over before the flip: a synced delay that turns free gets the
        // note's time, and a free delay of 480 that turns synced gets the note whose time lies
        // nearest 0.48.
        const auto synced = lutoraProcessor.getParameterBool (parameterID);
        (this->*(synced ? toFree : toSynced))();
        setSwitchFromEditor (parameterID, ! synced);
        switchLeds[(size_t) index].setToggleState (! synced, juce::dontSendNotification);
    };

    if (isPair (delaySyncSwitch))
        return flipSync (delaySyncSwitch, "DelaySync", &LutoraEditor::syncTimeFromNote, &LutoraEditor::syncNoteFromTime);

    if (isPair (modSyncSwitch))
        return flipSync (modSyncSwitch, "ModSync", &LutoraEditor::syncRateFromNote, &LutoraEditor::syncNoteFromRate);

    // Even-numbered arrows step forward through the choices and odd-numbered ones step back.
    if (button == &arrows[0]) { selectNextChoice ("GtType"); return; }
    if (button == &arrows[1]) { selectPreviousChoice ("GtType"); return; }
    if (button == &arrows[2]) { selectNextChoice ("MicType"); return; }
    if (button == &arrows[3]) { selectPreviousChoice ("MicType"); return; }

    for (size_t k = 0; k < powerLeds.size(); ++k)
    {
        // A power LED toggles its parameter to the opposite of the processor's current value, and
        // the LED is updated at once.
        if (button == &powerLeds[k])
        {
            const juce::String id (Layout::powers[k].id);
            const auto on = ! lutoraProcessor.getParameterBool (id);
            setParameterFromEditor (id, on ? 1 : 0);
            powerLeds[k].setToggleState (on, juce::dontSendNotification);
            return;
        }
    }
}

void LutoraEditor::mouseDown (const juce::MouseEvent& event)
{
    for (size_t k = 0; k < powerLabels.size(); ++k)
    {
        // A click on a caption has the same effect as a click on its power LED.
        if (event.eventComponent == &powerLabels[k])
        {
            const juce::String id (Layout::powers[k].id);
            const auto on = ! lutoraProcessor.getParameterBool (id);
            setParameterFromEditor (id, on ? 1 : 0);
            powerLeds[k].setToggleState (on, juce::dontSendNotification);
            return;
        }
    }
}

void LutoraEditor::labelTextChanged (juce::Label* label)
{
    for (size_t j = 0; j < valueLabels.size(); ++j)
    {
        if (label != &valueLabels[j].label)
            continue;

        const auto& id = valueLabels[j].parameterID;

        // A typed value is one undo step of its own, so that it does not join the last knob's;
        // it has no host gesture, the label being nothing a host sees touched.
        lutoraProcessor.undoManager.beginNewTransaction();

        // A note name selects its choice; "1/4" read as a number would pick choice 1.
        if (j == Layout::LabelIndex::delayNote || j == Layout::LabelIndex::modRateNote)
        {
            // Each note label is checked against its own name table: the delay note against the
            // note lengths, the modulation note against the tempo ratios.
            const auto choice = j == Layout::LabelIndex::delayNote
                                  ? typedNoteChoice (label->getText(), TempoTables::noteLengthNames)
                                  : typedNoteChoice (label->getText(), TempoTables::tempoRatioNames);

            // The choice index is written as a plain value, which gives that choice.
            if (choice.has_value())
                writePlainValue (id, (float) *choice);

            // The delay note takes names only; the modulation note still takes an index.
            if (choice.has_value() || j == Layout::LabelIndex::delayNote)
                return;
        }

        // Text without a leading finite number ("nan", "1e999") leaves the parameter alone.
        if (const auto value = ParameterText::parseLeadingNumber (label->getText()))
            writePlainValue (id, *value);

        return;
    }
}

void LutoraEditor::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // Return and Escape are passed on to the parent components instead of stopping in the label's
    // text editor.
    editor.setEscapeAndReturnKeysConsumed (false);
}
