/*
 * Builds the preset bar and turns its presses into processor and editor actions: stepping through,
 * saving and deleting presets, undo and redo, the power parameter, and two compare banks, A and B.
 * Each bank keeps its own preset index and path. The processor holds the other bank's state as a
 * snapshot: switchBank swaps the snapshot with the sounding state, and copy overwrites the
 * snapshot. The processor's compareBanks record lets a newly built bar resume the banks where the
 * last editor left them. A 100 ms timer keeps the power button in step with its parameter.
 */
#include "ui/presets/ToolBar.h"

#include "engine/processor/PluginProcessor.h"
#include "engine/processor/PresetFile.h"
#include "ui/dialogs/FileChooserComponent.h"
#include "ui/editor/PluginEditor.h"
#include "ui/lookandfeel/AlertIcons.h"
#include "ui/presets/ToolBarIcons.h"

namespace CA
{
namespace
{
    const juce::Colour outlineColour { 0xff555555 };
    const juce::Colour bankOnColour { 0xffff2f2f };
    // A and B share this radio group, so turning one on turns the other off.
    constexpr int bankRadioGroup = 1;
}

ToolBar::ToolBar (PluginProcessor& p, PluginEditor& e)
    : juce::Label ({}, {}), processor (p), editor (e), bankPresetPath (p.compareBanks.presetPath)
{
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    buildToolBar();
}

ToolBar::~ToolBar()
{
    // The timer stops first, so its callback cannot run while the bar is torn down.
    stopTimer();

    // Each pointer is checked, so this also holds if a member was never created.
    if (presetLabel != nullptr)
        presetLabel->removeMouseListener (this);

    for (auto* button : buttons())
        if (button != nullptr)
            button->removeListener (this);
}

// One fixed list of twelve buttons drives styling, listening, showing and removal alike.
std::array<juce::Button*, 12> ToolBar::buttons() const
{
    return { powerButton.get(), nextButton.get(), previousButton.get(), undoButton.get(), redoButton.get(),
             saveButton.get(), saveAsButton.get(), deleteButton.get(), settingsButton.get(), bankAButton.get(),
             copyBankButton.get(), bankBButton.get() };
}

void ToolBar::buildToolBar()
{
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));

    powerButton = std::make_unique<PowerButton>();
    nextButton = std::make_unique<ToolBarButton> ("+", ToolBarIcons::plus());
    // The border of the other icons: a wider one leaves the minus bar too thin to see.
    previousButton = std::make_unique<ToolBarButton> ("-", ToolBarIcons::minus());
    undoButton = std::make_unique<ToolBarButton> ("<", ToolBarIcons::undo());
    redoButton = std::make_unique<ToolBarButton> (">", ToolBarIcons::redo());
    saveButton = std::make_unique<ToolBarButton> ("Save", ToolBarIcons::save());
    saveAsButton = std::make_unique<ToolBarButton> ("Save As", ToolBarIcons::saveAs());
    deleteButton = std::make_unique<ToolBarButton> ("Delete", ToolBarIcons::bin());
    settingsButton = std::make_unique<ToolBarButton> ("?", ToolBarIcons::menu());
    bankAButton = std::make_unique<ToolBarButton> ("A", ToolBarIcons::letter ("A"), 3);
    copyBankButton = std::make_unique<ToolBarButton> ("=>", ToolBarIcons::copyArrow(), 3);
    bankBButton = std::make_unique<ToolBarButton> ("B", ToolBarIcons::letter ("B"), 3);

    presetLabel = std::make_unique<LabelPreset> (juce::String(), juce::String());
    presetLabel->setColour (juce::Label::outlineColourId, outlineColour);
    // An empty name shows just "> " until a bank's preset is known.
    presetLabel->setPresetName ({});

    for (auto* bank : { bankAButton.get(), bankBButton.get() })
    {
        bank->setClickingTogglesState (true);
        bank->setOnColours (bankOnColour, bankOnColour, bankOnColour);
        bank->shouldUseOnColours (true);
    }

    for (auto* button : buttons())
        button->setColour (juce::ComboBox::outlineColourId, outlineColour);

    settingsButton->setTooltip ("Settings");
    previousButton->setTooltip ("Previous preset");
    nextButton->setTooltip ("Next preset");
    undoButton->setTooltip ("Undo");
    redoButton->setTooltip ("Redo");
    bankAButton->setTooltip ("Bank A");
    copyBankButton->setTooltip ("Copy selected bank to the other bank");
    bankBButton->setTooltip ("Bank B");
    saveButton->setTooltip ("Save");
    saveAsButton->setTooltip ("Save As");
    deleteButton->setTooltip ("Delete");

    // A new editor takes up the banks where the last one left them.
    const auto resuming = processor.compareBanks.taken;

    if (resuming)
    {
        // taken means an earlier bar already set up the banks. The "& 1" keeps the resumed bank at
        // 0 or 1.
        currentBank = processor.compareBanks.sounding & 1;
        bankAIsSelected = currentBank == 0;
    }

    initPresetFolders();

    if (! resuming)
    {
        // On a fresh start, bank A keeps a preset it already has and otherwise gets Default, while
        // bank B is always set to Default.
        if (bankPresetIndex[0] < 0)
            selectBankPreset (0, "Default");

        selectBankPreset (1, "Default");
        // Marking the banks taken makes the next bar resume them instead of resetting them.
        processor.compareBanks.taken = true;
        processor.compareBanks.sounding = currentBank;
    }

    addAndMakeVisible (*presetLabel);
    // Child events are included, so a press anywhere on the label reaches mouseDown.
    presetLabel->addMouseListener (this, true);

    for (auto* button : buttons())
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    presetLabel->setJustificationType (juce::Justification::centred);

    bankAButton->setClickingTogglesState (true);
    // The toggles are set without notification, so switchBank does not run during construction.
    bankAButton->setToggleState (currentBank == 0, juce::dontSendNotification);
    bankBButton->setClickingTogglesState (true);
    bankBButton->setToggleState (currentBank == 1, juce::dontSendNotification);
    bankAButton->setRadioGroupId (bankRadioGroup);
    bankBButton->setRadioGroupId (bankRadioGroup);
    updateSaveButton();

    // Called once right away, so the power button matches the parameter before the first 100 ms
    // tick.
    timerCallback();
    startTimer (100);
}

//==============================================================================
void ToolBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    // top and bh centre the buttons vertically. For example, a height of 40 with buttonInset 0.25
    // gives top 5 and bh 30.
    const auto top = juce::roundToInt (buttonInset * 0.5f * (float) h);
    const auto bh = juce::roundToInt ((1.0f - buttonInset) * (float) h);

    // Power is a square the height of the bar, one margin in from the right edge.
    powerButton->setBounds (w - margin - h, 0, h, h);

    ToolBarButton* const leftToRight[] { settingsButton.get(), previousButton.get(), nextButton.get(),
                                              undoButton.get(), redoButton.get(), bankAButton.get(),
                                              copyBankButton.get(), bankBButton.get() };

    for (int k = 0; k < 8; ++k)
        leftToRight[k]->setBounds (margin + k * (smallButtonWidth - 1), top, smallButtonWidth, bh);

    // The label starts right after the eighth small button and ends one pixel into Save. Save,
    // Save As and Delete overlap the same way, and Delete ends one margin before the power button.
    presetLabel->setBounds (margin + 8 * (smallButtonWidth - 1), top,
                            w - h - 8 * smallButtonWidth - 3 * margin - 3 * wideButtonWidth + 11, bh);

    saveButton->setBounds (w - h - 2 * margin - 3 * wideButtonWidth + 2, top, wideButtonWidth, bh);
    saveAsButton->setBounds (w - h - 2 * margin - 2 * wideButtonWidth + 1, top, wideButtonWidth, bh);
    deleteButton->setBounds (w - h - 2 * margin - wideButtonWidth, top, wideButtonWidth, bh);
}

void ToolBar::timerCallback()
{
    // Follows automation and undo of the power switch.
    if (auto* power = processor.valueTreeState.getParameter (PluginProcessor::powerParameterID))
        powerButton->setToggleState (power->convertFrom0to1 (power->getValue()) >= 0.5f, juce::dontSendNotification);
}

void ToolBar::mouseDown (const juce::MouseEvent& event)
{
    // The bar receives the label's mouse events as well as its own, so only presses on the label
    // open the browser.
    if (event.eventComponent == presetLabel.get())
        openPresetBrowser();
}

//==============================================================================
void ToolBar::buttonClicked (juce::Button* button)
{
    // Each click first makes sure a configured user preset folder exists on disk.
    if (hasUserPresetFolder())
        userPresetFolder.createDirectory();

    if (button == saveAsButton.get())           askSaveAs();
    else if (button == saveButton.get())        saveCurrentPreset();
    else if (button == deleteButton.get())      askDelete();
    else if (button == nextButton.get())        step (1);
    else if (button == previousButton.get())    step (-1);
    else if (button == settingsButton.get())    editor.showDialog (editor.createSideView());
    else if (button == undoButton.get())        processor.undoManager.undo();
    else if (button == redoButton.get())        processor.undoManager.redo();
    else if (button == bankAButton.get() || button == bankBButton.get())
        switchBank();
    else if (button == copyBankButton.get())
    {
        // The sounding state is brought up to date and then stored as the snapshot, so the other
        // bank becomes a copy of this one.
        processor.prepareStateForSaving();
        processor.storeSnapshot();
    }
    else if (button == powerButton.get())
    {
        if (auto* power = processor.valueTreeState.getParameter (PluginProcessor::powerParameterID))
        {
            // A new undo transaction lets this switch be undone on its own.
            if (auto* undoManager = processor.valueTreeState.undoManager)
                undoManager->beginNewTransaction();

            // The begin and end gesture around the change let the host record it as one edit. The
            // click has already flipped the toggle, so its new state is the value sent.
            power->beginChangeGesture();
            power->setValueNotifyingHost (powerButton->getToggleState() ? 1.0f : 0.0f);
            power->endChangeGesture();
        }
    }
}

void ToolBar::askSaveAs()
{
    if (! hasUserPresetFolder())
    {
        // Without a user preset folder there is nowhere to save, so only a message shows.
        editor.showMessage (noPresetFolderMessage, nullptr);
        return;
    }

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    editor.showDialog (new FileChooserComponent ({}, {}, chooserFlags, userPresetFolder,
                                                 [this] (FileChooserComponent* chooser, void*, bool confirmed)
                                                 {
                                                     // Nothing is saved when the chooser is cancelled.
                                                     if (confirmed)
                                                         savePresetToFile (chooser->getResultFile());
                                                 },
                                                 this, juce::String ("*") + ".xml"));
}

void ToolBar::saveCurrentPreset()
{
    const auto i = bankPresetIndex[currentBank];

    // Only user presets are rewritten: lower indices are Default and factory presets, and an index
    // without a stored path is skipped.
    if (i < firstUserPresetIndex || presetPaths.count (i) == 0)
        return;

    const juce::File file (presetPaths[i]);
    // The processor's state is updated before it is written out.
    processor.prepareStateForSaving();

    // On failure, the message names the preset and gives the write error.
    if (const auto written = PresetFile::write (*processor.createStateXml(), file); written.failed())
        editor.showMessage (saveFailedMessage + file.getFileNameWithoutExtension() + "\n" + written.getErrorMessage(), nullptr);
}

void ToolBar::askDelete()
{
    const auto i = bankPresetIndex[currentBank];

    // Default is refused with a message, an unknown or negative index is ignored silently, and
    // factory presets are refused with a message, in that order.
    if (i == 0)
    {
        editor.showMessage ("It's not possible to delete the DEFAULT preset!", nullptr);
        return;
    }

    if (i < 0 || presetPaths.count (i) == 0)
        return;

    if (i < firstUserPresetIndex)
    {
        editor.showMessage ("It's not possible to delete the FACTORY preset!", nullptr);
        return;
    }

    // The question keeps the file it asks about, whatever the bar shows by the time it is answered.
    const auto path = presetPaths[i];
    editor.showQuestion (AlertIcons::question, "Are you sure you want to delete this preset?", "Ok", "Cancel",
                         [this, path] (void*, void*, int button)
                         {
                             // Only "Ok", button 1, deletes; any other answer leaves the file.
                             if (button == 1)
                                 deletePresetFile (path);
                         },
                         nullptr);
}

void ToolBar::step (int direction)
{
    const auto n = (int) presetPaths.size();

    if (n == 0)
        return;

    auto i = bankPresetIndex[currentBank] + direction;

    // After a preset that could not be loaded, the next press goes on from it, not back to it.
    if (failedLoadIndex >= 0)
        i = failedLoadIndex + direction;

    // Stepping wraps around. With 5 presets, forward from index 4 gives 5, which becomes 0, and
    // back from 0 gives -1, which becomes 4.
    if (direction > 0 && (i > n - 1 || i < 0))
        i = 0;
    else if (direction < 0 && (i < 0 || i > n - 1))
        i = n - 1;

    loadPresetByIndex (i);
}

void ToolBar::switchBank()
{
    // Both radio buttons notify on a switch; the state of A alone tells which bank is now chosen.
    const auto a = bankAButton->getToggleState();

    // The bank already selected, or the second notification of the radio switch.
    if (a == bankAIsSelected)
        return;

    // The editor is told first. Then the bank is recorded and labelled, and the up-to-date state
    // is swapped with the snapshot, so the chosen bank's saved state sounds and the bank left
    // behind is kept.
    editor.beforePresetChange();
    currentBank = a ? 0 : 1;
    processor.compareBanks.sounding = currentBank;
    // A failed load belongs to the bank left behind, so stepping starts again from the new bank's
    // own index.
    failedLoadIndex = -1;
    presetLabel->setPresetName (nameForBank (currentBank));
    processor.prepareStateForSaving();
    processor.swapWithSnapshot();

    // The state now sounding names its own bank's preset, whatever the snapshot carried.
    setCurrentPresetProperty (currentBankPath());
    // This updates last, so the second radio notification finds it equal and returns.
    bankAIsSelected = a;
    updateSaveButton();
}

void ToolBar::updateSaveButton()
{
    // Save rewrites the sounding bank's user preset; without one there is nothing to rewrite.
    if (saveButton != nullptr)
    {
        const auto i = bankPresetIndex[currentBank];
        // Enabled exactly when saveCurrentPreset would write a file.
        saveButton->setEnabled (i >= firstUserPresetIndex && presetPaths.count (i) != 0);
    }
}

juce::String ToolBar::nameForBank (int bank) const
{
    const auto& path = bankPresetPath[bank];
    const auto index = bankPresetIndex[bank];
    const auto& factory = processor.getFactoryPresets();

    // Index 0 or the path "Default" gives Default. An index from 1 to the factory count names
    // factory entry index minus 1, so index 2 names the second factory preset.
    if (path == "Default" || index == 0)
        return "Default";

    if (index >= 1 && index <= factory.size())
        return factory[index - 1]->getStringAttribute ("name");

    // Any other bank with an absolute path shows the file name without its extension; otherwise
    // the name is empty.
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFileNameWithoutExtension();

    return {};
}
}
