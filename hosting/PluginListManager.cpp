/*
 * Implements the plug-in list panel. The table model shows the known plug-in types first and the
 * files that failed a scan after them, and every button edits the shared KnownPluginList directly.
 * The panel listens to that list, so any change, whether from a button, a drop or a scan merging
 * its finds, re-sorts the table and refreshes it. Only one Scanner exists at a time: scanFor
 * replaces it, and scanFinished drops it and reports any failed files.
 */
#include "hosting/PluginListManager.h"

#include "hosting/ModuleWorkQueue.h"

namespace CA
{
//==============================================================================
class PluginListManager::TableModel : public juce::TableListBoxModel
{
public:
    // Column IDs start at 1 because the header component treats 0 as no column.
    enum Column { nameColumn = 1, formatColumn, categoryColumn, manufacturerColumn, descriptionColumn };

    explicit TableModel (PluginListManager& ownerToUse) : owner (ownerToUse) {}

    int getNumRows() override
    {
        // Plug-in types come first, then failed files; for example, 10 types and 2 failed files
        // give 12 rows, and rows 10 and 11 are the files.
        return owner.list.getNumTypes() + owner.list.getBlacklistedFiles().size();
    }

    void paintRowBackground (juce::Graphics& g, int, int, int, bool selected) override
    {
        const auto background = owner.findColour (juce::ListBox::backgroundColourId);
        // A selected row blends the background 30% toward the text colour rather than using a
        // separate highlight colour.
        g.fillAll (selected ? background.interpolatedWith (owner.findColour (juce::ListBox::textColourId), 0.3f) : background);
    }

    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        const auto text = owner.getCellText (row, column);
        // Rows at or past the type count are failed files, drawn at half alpha.
        const auto dimmed = row >= owner.list.getNumTypes();

        g.setColour (owner.findColour (juce::ListBox::textColourId).withMultipliedAlpha (dimmed ? 0.5f : 1.0f));
        // The text is 70% of the row height, on one line, and may be squeezed to 90% width before
        // it is cut short.
        g.setFont (juce::Font ((float) height * 0.7f));
        g.drawFittedText (text, 4, 0, width - 6, height, juce::Justification::centredLeft, 1, 0.9f);
    }

    void deleteKeyPressed (int) override            { owner.removeSelected(); }
    // The button is enabled only when the selection names an existing absolute path (see
    // canShowSelectedFolder).
    void selectedRowsChanged (int) override         { owner.showFolderButton.setEnabled (owner.canShowSelectedFolder()); }

    void sortOrderChanged (int column, bool forwards) override
    {
        // Maps a header column to a list sort method. The name column and any unknown ID fall to
        // alphabetical order. The description column is added as not sortable.
        const auto method = [column]
        {
            switch (column)
            {
                case formatColumn:       return juce::KnownPluginList::sortByFormat;
                case categoryColumn:     return juce::KnownPluginList::sortByCategory;
                case manufacturerColumn: return juce::KnownPluginList::sortByManufacturer;
                case descriptionColumn:  return juce::KnownPluginList::defaultOrder;
                default:                 return juce::KnownPluginList::sortAlphabetically;
            }
        }();

        // This sorts the list itself, so the row indices used by getCellText follow the new order.
        owner.list.sort (method, forwards);
    }

private:
    PluginListManager& owner;
};

//==============================================================================
PluginListManager::PluginListManager (juce::AudioPluginFormatManager& formats, juce::KnownPluginList& listToEdit,
                                      const juce::File& deadMansPedal, juce::PropertiesFile* settingsToUse,
                                      int threads, bool allowAsyncInstantiation)
    : formatManager (formats),
      list (listToEdit),
      deadMansPedalFile (deadMansPedal),
      tableModel (std::make_unique<TableModel> (*this)),
      settings (settingsToUse),
      numThreads (threads),
      allowAsync (allowAsyncInstantiation)
{
    // The name column starts sorted forwards. The format column is fixed at 80 pixels.
    auto& header = table.getHeader();
    header.addColumn ("Name", TableModel::nameColumn, 200, 100, 700, juce::TableHeaderComponent::defaultFlags | juce::TableHeaderComponent::sortedForwards);
    header.addColumn ("Format", TableModel::formatColumn, 80, 80, 80, juce::TableHeaderComponent::notResizable);
    header.addColumn ("Category", TableModel::categoryColumn, 100, 100, 200);
    header.addColumn ("Manufacturer", TableModel::manufacturerColumn, 200, 100, 300);
    header.addColumn ("Description", TableModel::descriptionColumn, 300, 100, 500, juce::TableHeaderComponent::notSortable);
    header.setStretchToFitActive (true);

    table.setModel (tableModel.get());
    table.setMultipleSelectionEnabled (true);
    addAndMakeVisible (table);

    optionsButton.onClick       = [this] { showOptionsMenu(); };
    clearButton.onClick         = [this] { clearList(); };
    removeButton.onClick        = [this] { removeSelected(); };
    removeMissingButton.onClick = [this] { removeMissing(); };
    showFolderButton.onClick    = [this] { showSelectedFolder(); };
    showFolderButton.setEnabled (false);

    for (auto* button : { &optionsButton, &clearButton, &removeButton, &removeMissingButton, &showFolderButton })
        addAndMakeVisible (button);

    // Fills the table with the list's current contents, because the listener added next only
    // reacts to later changes.
    table.updateContent();
    list.addChangeListener (this);
}

PluginListManager::~PluginListManager()
{
    // The listener is removed first so the list stops calling into a panel that is being
    // destroyed. The scanner's destructor then only flags its scan to stop and never waits for
    // scan threads.
    list.removeChangeListener (this);
    currentScanner.reset();
}

juce::String PluginListManager::getCellText (int row, int column) const
{
    using Column = TableModel::Column;
    // getTypes returns a copy, so row indices refer to this snapshot.
    const auto types = list.getTypes();

    if (juce::isPositiveAndBelow (row, types.size()))
    {
        const auto& type = types.getReference (row);

        switch (column)
        {
            case Column::nameColumn:         return type.name;
            case Column::formatColumn:       return type.pluginFormatName;
            case Column::categoryColumn:     return type.category;
            case Column::manufacturerColumn: return type.manufacturerName;
            // For example, descriptive name "Reverb" with version "1.2" gives "Reverb (1.2)". An
            // empty version gives just the name.
            case Column::descriptionColumn:  return type.version.isNotEmpty() ? type.descriptiveName + " (" + type.version + ")" : type.descriptiveName;
            default:                         return {};
        }
    }

    // Files that failed a scan are listed below the plug-ins, so they can be removed. A full
    // path does not fit the name column: the file name goes there, the failure and the path
    // where the description of a plug-in would be.
    const auto path = list.getBlacklistedFiles()[row - types.size()];

    // Cuts at both separators so that both "C:\x\y.dll" and "/a/b.vst3" reduce to the bare file
    // name.
    if (column == Column::nameColumn)
        return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

    if (column == Column::descriptionColumn)
        return failedToLoadText + path;

    return {};
}

juce::String PluginListManager::searchPathKey (const juce::AudioPluginFormat& format)
{
    // For a format named "VST3" this gives "lastPluginScanPath_VST3". The Scanner reads and writes
    // the chosen folders under this key.
    return searchPathKeyPrefix + format.getName();
}

void PluginListManager::setDialogTexts (const juce::String& title, const juce::String& text)
{
    dialogTitle = title;
    dialogText = text;
}

void PluginListManager::setLogo (std::unique_ptr<juce::Drawable> newLogo)
{
    logo = std::move (newLogo);
    repaint();
}

//==============================================================================
void PluginListManager::paint (juce::Graphics& g)
{
    if (logo == nullptr)
        return;

    // The logo sits at the top right, 6 pixels in from the edge, and is 10 pixels taller than the
    // buttons.
    const juce::Rectangle<float> area ((float) (getWidth() - logoWidth - 6), (float) top,
                                       (float) logoWidth, (float) (buttonHeight + 10));
    logo->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void PluginListManager::resized()
{
    const auto W = buttonWidth, H = buttonHeight, G = gap, Y = top;
    int index = 0;

    for (auto* button : { &optionsButton, &clearButton, &removeButton, &removeMissingButton, &showFolderButton })
    {
        // The buttons form a row at x = i*W + (i+1)*G; with the defaults 110 and 6, the third
        // button (i = 2) starts at 226.
        button->setBounds (index * W + (index + 1) * G, Y, W, H);
        ++index;
    }

    const auto inner = juce::jmax (0, getHeight() - 4);
    // The table starts 10 pixels below the buttons, at T = 40 with the defaults, clamped so a
    // short panel gives the table zero height. For example, a height of 30 gives inner 26, T 26
    // and a height of 0.
    const auto T = juce::jmin (inner, Y + H + 10);
    table.setBounds (2, T + 2, juce::jmax (0, getWidth() - 4), inner - T);
}

void PluginListManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Re-sorting by the header's current column keeps newly added types in the order the user
    // chose.
    table.getHeader().reSortTable();
    refresh();
}

void PluginListManager::refresh()
{
    table.updateContent();
    table.repaint();
}

void PluginListManager::filesDropped (const juce::StringArray& files, int, int)
{
    // Module work: a scan of another copy of the plug-in may be inside a plug-in meanwhile; the
    // files are looked into once it lets the module lock go.
    ModuleWorkQueue::run ([safeThis = juce::Component::SafePointer<PluginListManager> (this), files]
    {
        // The queued work may run after the panel has been deleted, so it checks the safe pointer
        // first.
        if (safeThis != nullptr)
        {
            juce::OwnedArray<juce::PluginDescription> found;
            // The found descriptions are not used; the call adds them to the list itself, and the
            // list's change message refreshes the table.
            safeThis->list.scanAndAddDragAndDroppedFiles (safeThis->formatManager, files, found);
        }
    });
}

//==============================================================================
void PluginListManager::showOptionsMenu()
{
    juce::PopupMenu menu;
    juce::Array<juce::AudioPluginFormat*> scannable;

    for (auto* format : formatManager.getFormats())
        if (format->canScanForPlugins())
        {
            scannable.add (format);
            // Menu item IDs are the format index plus 1, because 0 means the menu was dismissed. A
            // dismissal therefore gives result - 1 = -1 and is ignored.
            menu.addItem (scannable.size(), format->getName() + " plug-ins");
        }

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton),
                        [safeThis = juce::Component::SafePointer<PluginListManager> (this), scannable] (int result)
                        {
                            if (safeThis != nullptr && juce::isPositiveAndBelow (result - 1, scannable.size()))
                                safeThis->scanFor (*scannable[result - 1]);
                        });
}

void PluginListManager::clearList()
{
    // The table empties through the change listener, not here.
    list.clear();
}

void PluginListManager::removeSelected()
{
    const auto selected = table.getSelectedRows();

    // Rows are visited from highest to lowest so that each removal leaves the lower rows still to
    // be handled in place. numTypes is read again on each pass because removing a type moves the
    // point where the files start. For example, with 3 types and rows 1 and 4 selected, row 4
    // removes file 1, then row 1 removes type 1.
    for (int i = selected.size(); --i >= 0;)
    {
        const auto row = selected[i];
        const auto numTypes = list.getNumTypes();

        if (row < numTypes)
            list.removeType (list.getTypes()[row]);
        else
            list.removeFromBlacklist (list.getBlacklistedFiles()[row - numTypes]);
    }
}

void PluginListManager::removeMissing()
{
    const auto types = list.getTypes();

    // A type is kept only if a format with the same name reports it still exists. A type whose
    // format is not in the manager is removed as well.
    for (int i = types.size(); --i >= 0;)
    {
        const auto& type = types.getReference (i);
        auto stillThere = false;

        for (auto* format : formatManager.getFormats())
            if (format->getName() == type.pluginFormatName && format->doesPluginStillExist (type))
                stillThere = true;

        if (! stillThere)
            list.removeType (type);
    }
}

bool PluginListManager::canShowSelectedFolder() const
{
    const auto types = list.getTypes();
    const auto row = table.getSelectedRow();

    if (! juce::isPositiveAndBelow (row, types.size()))
        return false;

    const auto path = types.getReference (row).fileOrIdentifier;
    // fileOrIdentifier may be an identifier rather than a path, so it must be absolute and exist
    // on disk.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists();
}

void PluginListManager::showSelectedFolder()
{
    if (canShowSelectedFolder())
        juce::File (list.getTypes()[table.getSelectedRow()].fileOrIdentifier).getParentDirectory().startAsProcess();
}

//==============================================================================
void PluginListManager::scanFor (juce::AudioPluginFormat& format, const juce::StringArray& filesOrIdentifiers)
{
    // The old scanner is destroyed before the new one is built, because the new constructor may
    // start scanning at once. Empty dialog texts fall back to the default wording.
    currentScanner.reset();   // one scan at a time
    currentScanner = std::make_unique<Scanner> (*this, format, filesOrIdentifiers, settings, allowAsync, numThreads,
                                                dialogTitle.isNotEmpty() ? dialogTitle : "Scanning for plug-ins...",
                                                dialogText.isNotEmpty() ? dialogText : "Searching for all possible plug-in files...");
}

juce::String PluginListManager::scanReportText (const juce::StringArray& failedFiles)
{
    juce::StringArray names;

    for (const auto& path : failedFiles)
        names.add (path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false));

    if (names.isEmpty())
        return {};

    return "Note that the following files appeared to be plugin files, but failed to load correctly"
           ":\n\n" + names.joinIntoString (", ");
}

void PluginListManager::scanFinished (const juce::StringArray& failedFiles)
{
    const auto report = scanReportText (failedFiles);

    // The scanner may be the caller: it only returns from here.
    currentScanner.reset();

    // The box is asynchronous, so this returns at once. Cancelled scans pass no failed files and
    // show no box.
    if (report.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Scan complete", report, {}, this);
}
}
