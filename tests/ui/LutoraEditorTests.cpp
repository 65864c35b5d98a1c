/*
 * Drives the editor through `EditorFixture`, checking control placement, label text, typed input,
 * arrow and switch clicks, reset gestures, sync conversions, meters, the look-and-feel of each
 * control, host change gestures and undo steps. Tests set parameters by plain value, call `tick`
 * where the editor must catch up, and then read back the view's controls or the processor's
 * parameters. `labelText` and `label` find a value label by its parameter ID. `HostGestures`
 * counts the listener calls a host would see for one parameter. Where undo matters, a test waits
 * with `TreeFlush` until the value tree holds a value before making its next change.
 */
#include "EditorFixture.h"
#include "KnobDrag.h"
#include "TreeFlush.h"

#include "engine/TempoTables.h"
#include "ui/LutoraPanelLayout.h"

#include "BinaryData.h"

using namespace EditorTest;
namespace Layout = LutoraPanelLayout;

namespace
{
    using MainView = EditorFixture;

    // Converts a layout table rectangle to JUCE's type, so bounds can be compared directly.
    juce::Rectangle<int> bounds (Layout::Rect r)     { return { r.x, r.y, r.w, r.h }; }

    // On a missing ID it records a non-fatal failure and returns an empty string, so the calling
    // comparison fails as well but the test goes on.
    juce::String labelText (LutoraEditor& view, const juce::String& id)
    {
        for (auto& [label, parameterID] : view.valueLabels)
            if (parameterID == id)
                return label.getText();

        ADD_FAILURE() << "no label for " << id;
        return {};
    }

    // A reference cannot be returned empty, so a missing ID throws, and GoogleTest reports the
    // throw as a failure of the test.
    juce::Label& label (LutoraEditor& view, const juce::String& id)
    {
        for (auto& entry : view.valueLabels)
            if (entry.parameterID == id)
                return entry.label;

        throw std::logic_error ("no label");
    }
}

TEST_F (MainView, ControlsSitAtTheirPlacesOverThePrintedPanel)
{
    openEditor();
    auto& v = view();

    for (const auto& row : Layout::knobs)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (knob (row.id).getBounds(), juce::Rectangle<int> (row.x, row.y, row.size, row.size));
    }

    // The view's labels are compared with the layout table index by index, which requires the
    // editor to create them in table order. The height is 9 for every label, whatever the table
    // row holds.
    for (size_t i = 0; i < v.valueLabels.size(); ++i)
    {
        const auto& row = Layout::valueLabels[i];
        EXPECT_EQ (v.valueLabels[i].parameterID, juce::String (row.id));
        EXPECT_EQ (v.valueLabels[i].label.getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, 9)) << row.id;
    }

    EXPECT_EQ (v.switches[1].getBounds(), juce::Rectangle<int> (306, 123, 10, 10));
    EXPECT_EQ (v.switchLeds[5].getBounds(), juce::Rectangle<int> (265, 210, 6, 6));
    EXPECT_EQ (v.arrows[1].getBounds(), juce::Rectangle<int> (65, 143, 10, 10));
    EXPECT_EQ (v.arrows[2].getBounds(), juce::Rectangle<int> (222, 81, 10, 10));
    EXPECT_EQ (v.powerLabels[2].getBounds(), juce::Rectangle<int> (538, 229, 27, 10));
    EXPECT_EQ (v.inputLevelBar.getBounds(), bounds (Layout::inputMeter));
    EXPECT_EQ (v.compLed.getBounds(), juce::Rectangle<int> (290, 52, 6, 6));
    EXPECT_EQ (v.guitarView->getBounds(), juce::Rectangle<int> (63, 44, 79, 95));
    EXPECT_EQ (v.micView->getBounds(), juce::Rectangle<int> (170, 48, 60, 22));
}

TEST_F (MainView, DefaultLabelsReadAsTheProductShowsThem)
{
    openEditor();

    const std::pair<const char*, const char*> expected[] {
        { "GtType", "MART 0028" }, { "MicType", "DYN 201" }, { "MicPos", "N83 H17" },
        { "MicDist", "5.5 Inch" }, { "Wide", "82 %" }, { "pan", "16 R" },
    };

    // Trailing whitespace is ignored, so only the visible text has to match.
    for (const auto& [id, text] : expected)
        EXPECT_EQ (labelText (view(), id).trimEnd(), text) << id;
}

TEST_F (MainView, OnlyTheFreeLabelsOpenATextEditor)
{
    openEditor();

    for (auto& [label, id] : view().valueLabels)
    {
        // The choice labels and `pan` show fixed text and must not open an editor. Every other
        // value label opens one on a single click, and no label opens one on a double click.
        const auto fixed = juce::StringArray { "GtType", "MicType", "MicPos", "MicDist", "pan" }.contains (id);
        EXPECT_EQ (label.isEditableOnSingleClick(), ! fixed) << id;
        EXPECT_FALSE (label.isEditableOnDoubleClick()) << id;
    }
}

TEST_F (MainView, ArrowsStepThroughTheChoicesAndWrap)
{
    openEditor();
    auto& v = view();
    // The top of the GtType range is its last choice, because the arrows step through plain choice
    // indices.
    const auto lastGuitar = parameter ("GtType").getNormalisableRange().end;

    setPlain ("GtType", lastGuitar);
    // `arrows[0]` steps forward and wraps from the last choice to 0, and `arrows[1]` steps back
    // and wraps from 0 to the last.
    click (v.arrows[0]);
    EXPECT_EQ (plain ("GtType"), 0.0f);

    click (v.arrows[1]);
    EXPECT_EQ (plain ("GtType"), lastGuitar);

    setPlain ("MicType", 0.0f);
    click (v.arrows[2]);
    EXPECT_EQ (plain ("MicType"), 1.0f);
    // MicType goes 1, then 0, then wraps to its last choice after the second backward click.
    click (v.arrows[3]);
    click (v.arrows[3]);
    EXPECT_EQ (plain ("MicType"), parameter ("MicType").getNormalisableRange().end);
}

TEST_F (MainView, ChoicePicturesFollowTheSelection)
{
    openEditor();
    auto& v = view();
    EXPECT_TRUE (v.guitarView->picture.isValid());

    setPlain ("GtType", 1.0f);
    setPlain ("MicType", 2.0f);
    // The pictures change only after `tick`, which must also record the shown choices in
    // `lastGuitar` and `lastMic`.
    tick();

    int size = 0;
    const auto* gibson = BinaryData::getNamedResource ("GIBSON_L00_png", size);
    const auto expected = juce::ImageCache::getFromMemory (gibson, size);
    EXPECT_EQ (v.lastGuitar, 1);
    // Equal pixel-data pointers mean the view holds the very image `ImageCache` returns for that
    // resource, not merely a similar one.
    EXPECT_EQ (v.guitarView->picture.getPixelData(), expected.getPixelData());
    EXPECT_EQ (v.micView->picture.getWidth(), 297);
    EXPECT_EQ (v.lastMic, 2);
}

TEST_F (MainView, ResetClicksReturnKnobsWithAResetValue)
{
    openEditor();

    struct Case { const char* id; float moved; float expected; bool byAlt; };
    // Knobs with a reset value return to it from either an Alt-click or a double click. Blend,
    // MicPos and both reverb cut knobs have none and keep their moved values.
    const Case cases[] {
        { "pan",       0.7f,   0.0f,     true },
        { "DILowCut",  400.0f, 10.0f,    false },
        { "DIHighCut", 900.0f, 22000.0f, true },
        { "Comp",      50.0f,  0.0f,     false },
        { "Blend",     30.0f,  30.0f,    false },   // no reset value: stays
        { "MicPos",    0.5f,   0.5f,     false },
        { "ReverbLowCut",  500.0f,  500.0f,  false },   // the reverb's cut knobs stay too
        { "ReverbHighCut", 3000.0f, 3000.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setPlain (c.id, c.moved);
        // Queued updates must reach the knob before the click, or the reset could act on the old
        // value.
        EditorFixture::pumpMessages();
        auto& k = knob (c.id);

        if (c.byAlt)
        {
            // Alt is held through both the press and the release, with the left button down only
            // on the press, as a real Alt-click delivers it.
            k.mouseDown (mouseEventOn (k, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
            k.mouseUp (mouseEventOn (k, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
        }
        else
        {
            k.mouseDoubleClick (mouseEventOn (k, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
        }

        EXPECT_NEAR (plain (c.id), c.expected, 1.0e-3f);
    }
}

TEST_F (MainView, TypedValuesReachTheirParameters)
{
    openEditor();
    auto& v = view();

    struct Case { const char* id; const char* typed; float expected; };
    // Typed text is parsed as a number with an optional unit: "0.0000000000000000005e20" is 5e-19
    // x 1e20 = 50. A choice takes the number as its index, and Comp's range caps 500 at 100.
    // DelayNote also accepts note names with spaces around them, such as " 1/4d ", or with a space
    // before the suffix, such as "1/2 t".
    const Case cases[] {
        { "DILow",       "3.5 dB",  3.5f },
        { "DILow",       "  -4",    -4.0f },
        { "DIMidFreq",   "1550",    1550.0f },
        { "ReverbMix",   "1e1 %",   10.0f },
        { "ReverbMix",   "0.0000000000000000005e20 %", 50.0f },
        { "ModRateNote", "3",       3.0f },     // a choice takes the number as its index
        { "Comp",        "500",     100.0f },   // the range clamps
        { "DelayNote",   "1/2 t",   7.0f },
        { "DelayNote",   " 1/4d ",  6.0f },
        { "DelayNote",   "1/1",     10.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.typed);
        label (v, c.id).setText (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (plain (c.id), c.expected, 1.0e-3f);
    }
}

TEST_F (MainView, TypedNoteNamesSelectTheirChoiceInBothSyncLabels)
{
    openEditor();
    auto& v = view();
    // With both sync switches on, the note labels are the ones that take the typed text.
    setPlain ("ModSync", 1.0f);
    setPlain ("DelaySync", 1.0f);

    const auto typeEveryName = [&] (const char* id, const juce::StringArray& names)
    {
        for (int i = 0; i < names.size(); ++i)
        {
            // As written, and loosely: lower case with blanks around and inside.
            for (const auto& typed : { names[i], " " + names[i].toLowerCase().replace ("/", " / ") + " " })
            {
                SCOPED_TRACE (juce::String (id) + " <- \"" + typed + "\"");
                // The parameter starts on a value other than i, so a typed name that changed
                // nothing could not pass.
                setPlain (id, i == 0 ? 1.0f : 0.0f);
                label (v, id).setText (typed, juce::sendNotificationSync);
                EXPECT_EQ (plain (id), (float) i);
            }
        }
    };

    typeEveryName ("ModRateNote", TempoTables::tempoRatioLabels());
    typeEveryName ("DelayNote", TempoTables::noteLengthLabels());

    // Other text keeps the number rule of the modulation note: an index.
    label (v, "ModRateNote").setText ("12", juce::sendNotificationSync);
    EXPECT_EQ (plain ("ModRateNote"), 12.0f);
}

TEST_F (MainView, TypedTextWithoutAFiniteNumberLeavesTheParameterAlone)
{
    openEditor();
    auto& v = view();
    setPlain ("DILow", 2.0f);
    setPlain ("DelayNote", 5.0f);

    // Each entry lacks a finite number. "1e999" overflows to infinity, and the last two carry
    // exponents past a 32-bit integer's range.
    for (const auto* typed : { "nan", "inf", "-inf", "loud", "", "1e999", ". dB", "NaN dB", "5e4294967297", "1e2147483648" })
    {
        SCOPED_TRACE (typed);
        label (v, "DILow").setText (typed, juce::sendNotificationSync);
        EXPECT_NEAR (plain ("DILow"), 2.0f, 1.0e-3f);
        // The parameter's normalised value must also stay finite, not only its plain value.
        EXPECT_TRUE (std::isfinite (parameter ("DILow").getValue()));
    }

    label (v, "DelayNote").setText ("quarter", juce::sendNotificationSync);
    EXPECT_EQ (plain ("DelayNote"), 5.0f);

    // The next tick shows the value again.
    tick();
    EXPECT_EQ (labelText (v, "DelayNote").trimEnd(), "1/4");
}

TEST_F (MainView, SyncSwitchesKeepTheAudibleRateAndTime)
{
    processor.hostBpm = 120.0;
    openEditor();
    auto& v = view();

    // ModRate 2 Hz is a period of 0.5 s: the nearest note is "1/4".
    setPlain ("ModSync", 0.0f);
    setPlain ("ModRate", 2.0f);
    click (v.switches[2]);
    EXPECT_TRUE (processor.getParameterBool ("ModSync"));
    EXPECT_EQ (juce::String (TempoTables::tempoRatioNames[(size_t) plain ("ModRateNote")]), "1/4");
    EXPECT_TRUE (v.switchLeds[2].getToggleState());

    setPlain ("ModRateNote", 13.0f);   // "1/2": one second at 120 BPM
    // Switching off through the LED converts back. "1/2" is one second at 120 BPM, so ModRate
    // becomes about 1 Hz.
    click (v.switchLeds[2]);
    EXPECT_FALSE (processor.getParameterBool ("ModSync"));
    EXPECT_NEAR (plain ("ModRate"), 1.0f / processor.modulationPeriodForNote (13), 0.01f);

    // 480 ms lies nearest a quarter note (500 ms) at 120 BPM; back again gives 500 ms.
    setPlain ("DelaySync", 0.0f);
    setPlain ("DelayTime", 480.0f);
    click (v.switches[5]);
    EXPECT_TRUE (processor.getParameterBool ("DelaySync"));
    // Index 5 is the quarter note, 500 ms at 120 BPM. Switching back sets the delay to the note's
    // exact length, not the original 480 ms.
    EXPECT_EQ (plain ("DelayNote"), 5.0f);
    click (v.switches[5]);
    EXPECT_FALSE (processor.getParameterBool ("DelaySync"));
    EXPECT_NEAR (plain ("DelayTime"), 500.0f, 1.0f);
}

TEST_F (MainView, HostAutomationOfSyncSwapsKnobsWithoutConverting)
{
    openEditor();
    auto& v = view();
    setPlain ("ModRate", 3.0f);
    setPlain ("ModSync", 1.0f);
    // When the host changes ModSync, the rate knob and its label swap for the note knob and its
    // label on the next `tick`, but ModRate keeps its value of 3.
    tick();

    EXPECT_FALSE (v.modRateKnob->isVisible());
    EXPECT_TRUE (v.modRateNoteKnob->isVisible());
    EXPECT_FALSE (v.valueLabels[Layout::LabelIndex::modRate].label.isVisible());
    EXPECT_TRUE (v.valueLabels[Layout::LabelIndex::modRateNote].label.isVisible());
    EXPECT_NEAR (plain ("ModRate"), 3.0f, 1.0e-3f);

    setPlain ("DelaySync", 0.0f);
    tick();
    EXPECT_TRUE (v.delayTimeKnob->isVisible());
    EXPECT_FALSE (v.delayNoteKnob->isVisible());
}

TEST_F (MainView, SwitchPairsSelectTheirModeAndLightOneLed)
{
    openEditor();
    auto& v = view();
    setPlain ("InputMode", 0.0f);
    setPlain ("ModMode", 0.0f);
    tick();

    // Each pair selects a mode, and exactly one of its two LEDs lights.
    click (v.switches[1]);                  // "Piezo"
    EXPECT_EQ (plain ("InputMode"), 1.0f);
    EXPECT_FALSE (v.switchLeds[0].getToggleState());
    EXPECT_TRUE (v.switchLeds[1].getToggleState());

    // Each click is one undoable step, which the tree records on its own timer: a click
    // before the tree took the last one would join its step.
    ASSERT_TRUE (TreeFlush::waitUntilTreeHolds (processor.valueTreeState, "InputMode", 1.0f));

    click (v.switchLeds[4]);                // "Tremolo", by its LED
    EXPECT_EQ (plain ("ModMode"), 1.0f);
    EXPECT_TRUE (v.switchLeds[4].getToggleState());
    EXPECT_FALSE (v.switchLeds[3].getToggleState());

    ASSERT_TRUE (TreeFlush::waitUntilTreeHolds (processor.valueTreeState, "ModMode", 1.0f));
    // One undo takes back only the last click, ModMode, and leaves InputMode at Piezo, so the two
    // clicks were recorded as separate steps.
    processor.undoManager.undo();
    EditorFixture::pumpMessages (100);
    EXPECT_EQ (plain ("ModMode"), 0.0f);
    EXPECT_EQ (plain ("InputMode"), 1.0f);
}

TEST_F (MainView, SectionCaptionsAndPowerLedsTogglePower)
{
    openEditor();
    auto& v = view();

    for (size_t k = 0; k < Layout::powers.size(); ++k)
    {
        const juce::String id (Layout::powers[k].id);
        SCOPED_TRACE (id);
        const auto before = processor.getParameterBool (id);

        // A click on a section caption reaches the editor's own `mouseDown`, with the event's
        // component set to the caption. It flips the section's power parameter and its LED.
        v.mouseDown (mouseEventOn (v.powerLabels[k], juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        EXPECT_EQ (processor.getParameterBool (id), ! before);
        EXPECT_EQ (v.powerLeds[k].getToggleState(), ! before);

        // Clicking the LED flips the parameter back, so both ways toggle the same parameter.
        click (v.powerLeds[k]);
        EXPECT_EQ (processor.getParameterBool (id), before);
        EXPECT_EQ (v.powerLeds[k].getToggleState(), before);
    }
}

TEST_F (MainView, MonoOutputDimsWidthAndPan)
{
    // The mono layout and the parameter values are set before the editor opens, so the editor
    // shows them from its first paint.
    processor.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    setPlain ("Wide", 40.0f);
    setPlain ("pan", -0.5f);
    openEditor();
    auto& v = view();

    for (const auto* id : { "Wide", "pan" })
    {
        EXPECT_FALSE (knob (id).isEnabled()) << id;
        EXPECT_NEAR (knob (id).getAlpha(), 0.7f, 0.01f) << id;
    }

    // In mono, Wide and pan show a neutral value, 0 and 5, with labels "0.0 %" and "<0>", whatever
    // their parameters hold.
    EXPECT_EQ (knob ("Wide").getValue(), 0.0);
    EXPECT_EQ (knob ("pan").getValue(), 5.0);
    EXPECT_EQ (labelText (v, "Wide"), "0.0 %");
    EXPECT_EQ (labelText (v, "pan"), "<0>");

    // Automation does not move them.
    setPlain ("pan", 0.9f);
    // Even after pending messages and a `tick`, a new pan value does not reach the disabled knob
    // or its label.
    EditorFixture::pumpMessages();
    tick();
    EXPECT_EQ (knob ("pan").getValue(), 5.0);
    EXPECT_EQ (labelText (v, "pan"), "<0>");
    EXPECT_EQ (v.outputLevelBar.getNumChannels(), 1);
}

TEST_F (MainView, MetersFollowTheProcessorAndFallWhenAudioStops)
{
    processor.prepareToPlay (48000.0, 512);
    openEditor();
    auto& v = view();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Twenty blocks of a 0.5-amplitude sine on both channels give the processor a level to report
    // before the editor reads it.
    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) (i + 512 * block)));

        processor.processBlock (buffer, midi);
    }

    tick();
    EXPECT_GT (v.inputLevelBar.getLevelProportion (0), 0.5f);
    EXPECT_GT (v.outputLevelBar.getLevelProportion (1), 0.3f);

    // No block since the last tick: the bars drop although the meters hold their values.
    tick();
    EXPECT_EQ (v.inputLevelBar.getLevelProportion (0), 0.0f);
    EXPECT_EQ (v.outputLevelBar.getLevelProportion (1), 0.0f);
}

TEST_F (MainView, CompressorLedRestsAtNoReductionWhenOffOrSteady)
{
    openEditor();
    auto& v = view();

    setPlain ("Comp", 0.0f);
    tick();
    // With Comp at 0 the LED shows frame 62, and a second `tick` without change leaves it on frame
    // 62.
    EXPECT_EQ (v.compLed.getFrameIndex(), 62);

    tick();
    EXPECT_EQ (v.compLed.getFrameIndex(), 62);
}

TEST_F (MainView, EveryControlDrawsWithTheProductLookInsideThePlainFrame)
{
    openEditor();
    auto& v = view();
    // The test checks whether a component's look is a `PluginLookAndFeel` or a subclass of it, and
    // not for one particular look object.
    const auto productLook = [] (juce::Component& c) { return dynamic_cast<CA::PluginLookAndFeel*> (&c.getLookAndFeel()) != nullptr; };

    // The frame itself uses the plain bar look, so a control that merely inherits would lose
    // its pictures.
    EXPECT_FALSE (productLook (*editor));

    for (const auto& row : Layout::knobs)
        EXPECT_TRUE (productLook (knob (row.id))) << row.id;

    for (auto& entry : v.valueLabels)
        EXPECT_TRUE (productLook (entry.label)) << entry.parameterID;

    // One of each button kind stands for its group: a switch, a switch LED, an arrow and a power
    // LED.
    for (auto* button : { &v.switches[0], &v.switchLeds[5], &v.arrows[3], &v.powerLeds[1] })
        EXPECT_TRUE (productLook (*button));
}

namespace
{
    // What a host hears of one parameter through the processor's listener interface, as the
    // plug-in wrappers hear it.
    struct HostGestures : juce::AudioProcessorListener
    {
        explicit HostGestures (int index) : parameterIndex (index) {}

        // Counts only calls for the watched parameter's index; the value passed is ignored.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            values += index == parameterIndex ? 1 : 0;
        }

        // This override only has to exist for the listener to compile, and it records nothing.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            begins += index == parameterIndex ? 1 : 0;
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            ends += index == parameterIndex ? 1 : 0;
        }

        int parameterIndex;
        int begins = 0, ends = 0, values = 0;
    };
}

TEST_F (MainView, ClosingTheEditorWhileAKnobIsHeldEndsTheHostsGesture)
{
    HostGestures host (parameter ("Grit").getParameterIndex());
    processor.addListener (&host);
    openEditor();

    auto& grit = knob ("Grit");
    KnobDrag::pressAndDragUp (grit, 60.0f);
    // Pressing and dragging the knob opens one gesture and sends values, but because the button is
    // still held, no gesture has ended yet.
    ASSERT_EQ (host.begins, 1);
    ASSERT_GT (host.values, 0);
    EXPECT_EQ (host.ends, 0) << "the knob is still held";

    // The window closes under the held mouse button; the release then reaches nothing.
    editor.reset();
    pumpMessages();

    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1) << "the host was left with an open change gesture";
    // `host` lives only in this test and the processor outlives it, so the listener is removed
    // before it goes.
    processor.removeListener (&host);
}

TEST_F (MainView, OneUndoAfterATypedValueRevertsOnlyTheTypedValue)
{
    openEditor();
    auto& v = view();
    const auto midBefore = plain ("DIMid");
    const auto gritBefore = plain ("Grit");
    // Clearing the history leaves the drag and the typed value as the only undo steps.
    processor.undoManager.clearUndoHistory();

    KnobDrag::dragUp (knob ("DIMid"), 60.0f);
    const auto midAfter = plain ("DIMid");
    ASSERT_GT (midAfter, midBefore + 1.0f);
    // Waiting until the tree holds the dragged value closes the drag's undo step, so the typed
    // value cannot join it.
    ASSERT_TRUE (TreeFlush::waitUntilTreeHolds (processor.valueTreeState, "DIMid", midAfter));

    label (v, "Grit").setText ("42", juce::sendNotificationSync);
    ASSERT_NEAR (plain ("Grit"), 42.0f, 1.0e-3f);
    ASSERT_TRUE (TreeFlush::waitUntilTreeHolds (processor.valueTreeState, "Grit", 42.0f));

    // The first undo reverts only Grit, and the second one reverts the earlier drag of DIMid.
    processor.undoManager.undo();
    EXPECT_NEAR (plain ("Grit"), gritBefore, 1.0e-3f);
    EXPECT_NEAR (plain ("DIMid"), midAfter, 1.0e-3f) << "one Undo also took back the knob moved before";

    processor.undoManager.undo();
    EXPECT_NEAR (plain ("DIMid"), midBefore, 1.0e-3f);
}
