// The preset bar's folder work: the index table, the browser's tree, loading, saving,
// deleting and following "CurrentPreset".
#include "ui/presets/ToolBar.h"

#include "engine/processor/PluginProcessor.h"
#include "engine/processor/PresetFile.h"
#include "platform/DesktopOpener.h"
#include "platform/SystemFolders.h"
#include "platform/Trash.h"
#include "ui/editor/PluginEditor.h"
#include "ui/lists/ListTreeViewItem.h"
#include "ui/presets/ListPresetsView.h"

#include <algorithm>

namespace CA
{
namespace
{
    // Holds "Default", a factory preset's name or an absolute file path, as the code below writes
    // it.
    const juce::Identifier currentPresetProperty ("CurrentPreset");
    constexpr const char* defaultPresetName = "Default";

    // Deep enough for any real folder tree; stops chains of folder links that loop.
    constexpr int maxFolderDepth = 32;

    // A link to the folder that holds it, or to a folder above, would list the tree again and again.
    bool linksBackUp (const juce::File& entry, const juce::File& folder)
    {
        // A plain folder cannot loop back, so only links need the check.
        if (! entry.isSymbolicLink())
            return false;

        const auto target = entry.getLinkedTarget();
        // For example, while scanning /P/Sub, a link there to /P is skipped because /P/Sub is a
        // child of /P.
        return folder == target || folder.isAChildOf (target);
    }

    bool isPresetFile (const juce::File& file)
    {
        return file.getFileExtension() == PresetFile::extension;   // exactly ".xml"
    }

    void sortByPath (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            // "B.xml" therefore sorts before "a.xml", since capitals have lower codes.
            return a.getFullPathName().compare (b.getFullPathName()) < 0;   // by character code
        });
    }

    ListTreeViewItem* addFolderItem (ListTreeViewItem& parent, const juce::String& name, juce::Colour colour)
    {
        return parent.addChild (new ListTreeViewItem (name, true, 0, &parent, true, colour,
                                                      juce::Justification::left, false));
    }
}

//==============================================================================
bool ToolBar::hasUserPresetFolder() const
{
    // An empty File marks a Documents folder that could not be found when initPresetFolders ran.
    return userPresetFolder != juce::File();
}

juce::File ToolBar::factoryPresetFolder() const
{
    const auto programFiles = SystemFolders::programFiles();

    // The empty File returned here makes buildPresetTree skip the factory folder and create
    // nothing.
    if (! SystemFolders::isAvailable (programFiles))
        return {};

    return programFiles.getChildFile (SystemFolders::makerFolder).getChildFile ("Presets").getChildFile (processor.getName());
}

juce::File ToolBar::oldPresetFolder() const
{
    const auto documents = SystemFolders::documents();
    // The old location lacks the maker folder that the user folder has between Documents and the
    // program name.
    return SystemFolders::isAvailable (documents) ? documents.getChildFile (processor.getName()) : juce::File();
}

int ToolBar::indexOfPath (const juce::String& text) const
{
    // Linear scan over the table. It gives -1 for a text that no entry holds, and 0 for "Default",
    // since entry 0 always holds that name.
    for (const auto& [index, path] : presetPaths)
        if (path == text)
            return index;

    return -1;
}

bool ToolBar::isFactoryPresetName (const juce::String& text) const
{
    for (auto* preset : processor.getFactoryPresets())
        if (preset->getStringAttribute ("name") == text)
            return true;

    return false;
}

void ToolBar::setCurrentPresetProperty (const juce::String& value)
{
    // No undo manager is passed, so this change never becomes an undo step.
    processor.valueTreeState.state.setProperty (currentPresetProperty, value, nullptr);
}

void ToolBar::selectBankPreset (int bank, const juce::String& path)
{
    // Stores the path in the processor-held array, so the choice outlives the editor.
    bankPresetPath[bank] = path;
    // The index comes from the table as it stands now, so a path that is not listed gives -1.
    bankPresetIndex[bank] = path.isEmpty() ? -1 : indexOfPath (path);
    updateSaveButton();
}

void ToolBar::followBankPaths()
{
    // A bank with an empty path keeps its index. Other banks are looked up again because a rebuild
    // or a deletion may have renumbered their files.
    for (int bank = 0; bank < 2; ++bank)
        if (bankPresetPath[bank].isNotEmpty())
            bankPresetIndex[bank] = indexOfPath (bankPresetPath[bank]);

    // Cleared because the old failed index may point at a different file in the new table.
    failedLoadIndex = -1;
    updateSaveButton();
}

//==============================================================================
void ToolBar::initPresetFolders()
{
    // Read first so that the label and bank can show what the saved state was last playing.
    const auto current = processor.valueTreeState.state[currentPresetProperty].toString();

    const auto documents = SystemFolders::documents();
    // The user folder is Documents/maker/program name, or an empty File when Documents is not
    // available.
    userPresetFolder = SystemFolders::isAvailable (documents)
                           ? documents.getChildFile (SystemFolders::makerFolder).getChildFile (processor.getName())
                           : juce::File();

    auto labelText = juce::String (defaultPresetName);
    // The table is built without a tree before any bank is selected, so that indexOfPath can find
    // the saved file.
    buildPresetTree (current, nullptr, nullptr);

    // A factory name is checked first. Next comes an absolute path to an existing file:
    // "/x/y/Warm.xml" gives the label "Warm". Anything else, such as an empty text, "Default" or a
    // missing file, leaves the bank alone and shows "Default".
    if (isFactoryPresetName (current))
    {
        labelText = current;
        selectBankPreset (currentBank, current);
    }
    else if (current.isNotEmpty() && juce::File::isAbsolutePath (current) && juce::File (current).exists())
    {
        const juce::File file (current);
        selectBankPreset (currentBank, file.getFullPathName());
        labelText = file.getFileNameWithoutExtension();
    }

    presetLabel->setPresetName (labelText);
}

void ToolBar::rebuildPresetTree()
{
    buildPresetTree (currentBankPath(), nullptr, nullptr);
}

void ToolBar::buildPresetTree (const juce::String& currentPath, ListTreeViewItem* root, ListTreeViewItem** currentFolder)
{
    // A relative text such as "Default" or a factory name gives an empty File, so no row or folder
    // is marked current.
    const auto currentFile = juce::File::isAbsolutePath (currentPath) ? juce::File (currentPath) : juce::File();
    const auto currentParent = currentFile != juce::File() ? currentFile.getParentDirectory().getFullPathName() : juce::String();

    // The table is numbered afresh on every call, so indices can shift when files come or go;
    // followBankPaths at the end makes up for that.
    presetPaths.clear();

    const auto oldFolder = oldPresetFolder();
    const auto factoryFolder = factoryPresetFolder();
    const auto hasOldFolder = oldFolder != juce::File() && oldFolder.isDirectory();

    // Nothing is created where a folder lookup failed.
    if (hasUserPresetFolder())
        userPresetFolder.createDirectory();

    if (factoryFolder != juce::File())
        factoryFolder.createDirectory();

    presetPaths[0] = defaultPresetName;

    ListTreeViewItem* factoryItem = nullptr;
    ListTreeViewItem* oldItem = nullptr;

    if (root != nullptr)
    {
        if (currentFolder != nullptr)
            *currentFolder = nullptr;

        root->addChild (new ListTreeViewItem (defaultPresetName, false, 0, root, false, juce::Colour(),
                                              juce::Justification::centred, false));
        // The factory item is always shown, but the old location only when that folder exists.
        factoryItem = addFolderItem (*root, "Factory Presets", factoryFolderColour);

        if (hasOldFolder)
            oldItem = addFolderItem (*root, "Old Presets Location", oldFolderColour);

        // Only the top-level folders are checked here; sub-folders are matched inside
        // scanPresetFolder.
        if (currentFolder != nullptr && currentParent.isNotEmpty())
        {
            if (factoryFolder != juce::File() && factoryFolder.getFullPathName() == currentParent)
                *currentFolder = factoryItem;
            else if (hasOldFolder && oldFolder.getFullPathName() == currentParent)
                *currentFolder = oldItem;
        }
    }

    auto runningIndex = 1;

    if (factoryFolder != juce::File())
        scanPresetFolder (factoryFolder, runningIndex, currentFile, factoryItem, currentFolder);

    // Everything after the factory files counts as a user preset, the old location included. With
    // three factory files, those are numbered 1 to 3 and this becomes 4.
    firstUserPresetIndex = runningIndex;

    if (hasOldFolder)
        scanPresetFolder (oldFolder, runningIndex, currentFile, oldItem, currentFolder);

    if (hasUserPresetFolder())
        scanPresetFolder (userPresetFolder, runningIndex, currentFile, root, currentFolder);

    followBankPaths();
}

void ToolBar::scanPresetFolder (const juce::File& folder, int& runningIndex, const juce::File& currentFile,
                                ListTreeViewItem* parent, ListTreeViewItem** currentFolder, int depth)
{
    // The depth check keeps a loop of links that linksBackUp misses from recursing without end.
    if (depth > maxFolderDepth)
        return;

    juce::Array<juce::File> folders, files;

    // Not recursive: the method recurses itself so that it can number sub-folders before files.
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        if (entry.isDirectory())
        {
            if (! linksBackUp (entry, folder))
                folders.add (entry);
        }
        else if (isPresetFile (entry))
            files.add (entry);
    }

    sortByPath (folders);
    sortByPath (files);

    const auto currentParent = currentFile != juce::File() ? currentFile.getParentDirectory().getFullPathName() : juce::String();

    for (const auto& subFolder : folders)
    {
        ListTreeViewItem* item = nullptr;

        // With no parent item, the whole branch goes into the table only, because item stays null
        // for the recursive calls.
        if (parent != nullptr)
        {
            item = addFolderItem (*parent, subFolder.getFileName(), juce::Colour());

            if (currentFolder != nullptr && subFolder.getFullPathName() == currentParent)
                *currentFolder = item;
        }

        // runningIndex is shared, so sub-folders take their numbers first. If a folder starts at 4
        // and has a sub-folder "Bass" with two files and one file of its own, the Bass files
        // become 4 and 5 and its own file becomes 6.
        scanPresetFolder (subFolder, runningIndex, currentFile, item, currentFolder, depth + 1);
    }

    for (const auto& file : files)
    {
        if (parent != nullptr)
            parent->addChild (new ListTreeViewItem (file.getFileNameWithoutExtension(), false, runningIndex, parent,
                                                    false, juce::Colour(), juce::Justification::left,
                                                    file.getFullPathName() == currentFile.getFullPathName()));

        presetPaths[runningIndex++] = file.getFullPathName();
    }
}

//==============================================================================
void ToolBar::loadPresetByIndex (int index)
{
    // -1, which stands for no preset, is ignored here.
    if (index < 0)
        return;

    const auto& factory = processor.getFactoryPresets();

    if (index == 0)
    {
        processor.resetToDefaults();
        setCurrentPresetProperty (defaultPresetName);
        presetLabel->setPresetName (defaultPresetName);
        selectBankPreset (currentBank, defaultPresetName);
        failedLoadIndex = -1;
        return;
    }

    // Indices 1 to the number of factory presets load the processor's built-in XML, not the files
    // scanned at those indices.
    if (index <= factory.size())
    {
        auto* preset = factory[index - 1];

        // The root tag must match the state type, ignoring case; otherwise nothing changes.
        if (preset == nullptr || ! preset->getTagName().equalsIgnoreCase (processor.valueTreeState.state.getType().toString()))
            return;

        const auto name = preset->getStringAttribute ("name");
        processor.setVersionProperty (preset->getStringAttribute ("version"));
        presetLabel->setPresetName (name);
        editor.beforePresetChange();
        processor.loadStateFromXml (preset);
        setCurrentPresetProperty (name);
        // The bank takes the index it was given without a table lookup, since a factory name is
        // not a table path.
        bankPresetPath[currentBank] = name;
        bankPresetIndex[currentBank] = index;
        failedLoadIndex = -1;
        updateSaveButton();
        return;
    }

    // The count check keeps map::operator[] from inserting an empty entry for an unknown index.
    if (presetPaths.count (index) == 0)
        return;

    const auto path = presetPaths[index];
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // A preset that cannot be used leaves the sound, the label and the bank as they are.
    auto preset = PresetFile::read (file, processor.getStateTypeName());

    if (preset == nullptr)
    {
        // Remembered so that stepping can move past a file that cannot be read.
        failedLoadIndex = index;
        editor.showMessage (loadFailedMessage + file.getFileNameWithoutExtension(), nullptr);
        return;
    }

    presetLabel->setPresetName (file.getFileNameWithoutExtension());
    editor.beforePresetChange();
    processor.replaceState (juce::ValueTree (processor.getStateTypeName()));
    processor.setVersionProperty (preset->getStringAttribute ("version"));

    // A preset never resizes the editor.
    preset->setAttribute ("lastUIWidth", editor.getWidth());
    preset->setAttribute ("lastUIHeight", editor.getHeight());
    processor.loadStateFromXml (preset.get());

    // Stores the full path, which initPresetFolders can resolve again later.
    setCurrentPresetProperty (path);
    selectBankPreset (currentBank, path);
    failedLoadIndex = -1;
}

void ToolBar::savePresetToFile (const juce::File& chosen)
{
    const auto file = PresetFile::withPresetExtension (chosen);
    // Called before the state is turned into XML, so the file gets what this prepares.
    processor.prepareStateForSaving();

    // A failed write changes neither the label nor "CurrentPreset".
    if (const auto written = PresetFile::write (*processor.createStateXml(), file); written.failed())
    {
        editor.showMessage (saveFailedMessage + file.getFileNameWithoutExtension() + "\n" + written.getErrorMessage(), nullptr);
        return;
    }

    // The table is rebuilt before the bank is selected. In the other order, a newly created file
    // would get index -1.
    rebuildPresetTree();
    selectBankPreset (currentBank, file.getFullPathName());
    setCurrentPresetProperty (file.getFullPathName());
    presetLabel->setPresetName (file.getFileNameWithoutExtension());
}

void ToolBar::deleteSelectedPreset()
{
    const auto i = bankPresetIndex[currentBank];

    // Only user-range indices are deleted, so "Default" and factory-folder entries are never
    // removed.
    if (i >= firstUserPresetIndex && presetPaths.count (i) != 0)
        deletePresetFile (presetPaths[i]);
}

void ToolBar::deletePresetFile (const juce::String& path)
{
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // A file that could not be moved keeps its entry.
    if (file == juce::File() || ! Trash::moveToTrash (file))
    {
        editor.showMessage (deleteFailedMessage + file.getFileNameWithoutExtension(), nullptr);
        return;
    }

    // -1 if the path is no longer listed, in which case the table is left as it is.
    const auto removed = indexOfPath (path);

    if (removed >= 0)
    {
        // Renumber from 0 in the previous order: every entry above the deleted one moves down.
        std::map<int, juce::String> renumbered;
        // For example, with 0 Default, 1 f, 2 u1 and 3 u2, deleting u1 leaves 0 Default, 1 f and 2
        // u2.
        int next = 0;

        for (const auto& [index, entry] : presetPaths)
            if (index != removed)
                renumbered[next++] = entry;

        presetPaths = std::move (renumbered);

        // Removing a file below the user range moves the user range down by one.
        if (removed < firstUserPresetIndex)
            --firstUserPresetIndex;
    }

    // Every bank that named the deleted file is cleared to an empty path with index -1.
    for (int bank = 0; bank < 2; ++bank)
        if (bankPresetPath[bank] == path)
            selectBankPreset (bank, {});

    followBankPaths();
}

//==============================================================================
void ToolBar::openPresetBrowser()
{
    // The browser's rows carry indices into the table as it is now. The callback keeps a copy,
    // so a rebuild while the browser is open (a program change) cannot make a row load
    // another file.
    auto tableAtOpening = std::make_shared<std::map<int, juce::String>>();

    auto* browser = new ListPresetsView ([this, tableAtOpening] (ListTreeView* view, void*)
    {
        // The callback returns without loading when no item was chosen.
        if (view->chosenItem == nullptr)
            return;

        const auto index = view->chosenItem->index;
        const auto found = tableAtOpening->find (index);

        // Index 0, or any index missing from the snapshot, loads by number. A listed file loads at
        // its current index, and a file gone since opening shows the failure message.
        if (index == 0 || found == tableAtOpening->end())
            loadPresetByIndex (index);
        else if (const auto now = indexOfPath (found->second); now >= 0)
            loadPresetByIndex (now);
        else
            editor.showMessage (loadFailedMessage + juce::File (found->second).getFileNameWithoutExtension(), nullptr);
    }, this);

    ListTreeViewItem* folder = nullptr;
    // The tree is built into the browser's own root, and the snapshot is taken straight after, so
    // the row numbers and the copied table agree.
    buildPresetTree (currentBankPath(), &browser->root, &folder);
    *tableAtOpening = presetPaths;

    // folder stays null when the current preset is in no listed folder.
    browser->setCurrentFolder (folder);
    editor.showDialog (browser);
}

void ToolBar::openUserPresetFolder() const
{
    // Through the desktop's opener with the path as one argument: the framework's own way runs
    // a shell command line built from the path.
    if (hasUserPresetFolder() && userPresetFolder.isDirectory())
        DesktopOpener::current().open (userPresetFolder);
}
}
