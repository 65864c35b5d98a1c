// Deleted presets go to the user's trash in the freedesktop layout, so a file manager can put
// them back; a trash that cannot be used leaves the file where it was.
#include "platform/Trash.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    juce::StringArray lines (const juce::File& file)
    {
        return juce::StringArray::fromLines (file.loadFileAsString());
    }
}

TEST (Trash, MovesTheFileIntoFilesAndRecordsItsPathAndTimeInInfo)
{
    TemporaryHome home;
    const auto trash = home.dataHome().getChildFile ("Trash");
    ASSERT_FALSE (trash.exists());   // created on first use
    EXPECT_EQ (CA::Trash::homeTrash(), trash);

    const auto preset = home.documents().getChildFile ("My Presets/Rock & Roll.xml");
    ASSERT_TRUE (preset.create());
    preset.replaceWithText ("<Lutora/>");

    ASSERT_TRUE (CA::Trash::moveToTrash (preset));

    EXPECT_FALSE (preset.exists());
    const auto moved = trash.getChildFile ("files/Rock & Roll.xml");
    EXPECT_EQ (moved.loadFileAsString(), "<Lutora/>");

    const auto record = lines (trash.getChildFile ("info/Rock & Roll.xml.trashinfo"));
    ASSERT_GE (record.size(), 3);
    EXPECT_EQ (record[0], "[Trash Info]");
    EXPECT_EQ (record[1], "Path=" + home.documents().getFullPathName().replace (" ", "%20")
                          + "/My%20Presets/Rock%20%26%20Roll.xml");
    EXPECT_TRUE (record[2].startsWith ("DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d")));
}

TEST (Trash, ASecondFileOfTheSameNameGetsItsOwnEntry)
{
    TemporaryHome home;
    for (const auto* folder : { "a", "b" })
    {
        const auto preset = home.documents().getChildFile (folder).getChildFile ("Live.xml");
        ASSERT_TRUE (preset.create());
        preset.replaceWithText (folder);
        ASSERT_TRUE (CA::Trash::moveToTrash (preset));
    }

    const auto trash = CA::Trash::homeTrash();
    EXPECT_EQ (trash.getChildFile ("files/Live.xml").loadFileAsString(), "a");
    EXPECT_EQ (trash.getChildFile ("files/Live 2.xml").loadFileAsString(), "b");
    EXPECT_TRUE (trash.getChildFile ("info/Live 2.xml.trashinfo").existsAsFile());
}

TEST (Trash, FailuresLeaveTheFileInPlace)
{
    TemporaryHome home;
    const auto preset = home.documents().getChildFile ("Keep.xml");
    ASSERT_TRUE (preset.replaceWithText ("x"));

    // A trash folder that is really a file cannot take anything.
    ASSERT_TRUE (home.dataHome().getChildFile ("Trash").replaceWithText ("not a folder"));
    EXPECT_FALSE (CA::Trash::moveToTrash (preset));
    EXPECT_TRUE (preset.existsAsFile());

    // Nor can a missing file be moved.
    EXPECT_FALSE (CA::Trash::moveToTrash (home.documents().getChildFile ("missing.xml")));
}
