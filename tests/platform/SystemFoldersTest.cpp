// The documents and program-files roots: overridable, and empty, never relative, when the
// lookup fails.
#include "platform/SystemFolders.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // Sets an environment variable for one scope.
    struct ScopedVariable
    {
        // Records whether the variable was set and its old value, so the destructor restores
        // exactly that state: the old value is set again, or the variable is removed if it was
        // unset.
        ScopedVariable (const char* n, const char* value) : name (n)
        {
            if (const auto* old = std::getenv (name))
                previous = old, wasSet = true;
            ::setenv (name, value, 1);
        }

        ~ScopedVariable()
        {
            if (wasSet)
                ::setenv (name, previous.toRawUTF8(), 1);
            else
                ::unsetenv (name);
        }

        // The pointer is kept, not a copy, so callers here pass string literals, which outlive the
        // object.
        const char* name;
        juce::String previous;
        bool wasSet = false;
    };
}

TEST (SystemFolders, OverridesNameTheRoots)
{
    TemporaryHome home;
    // TemporaryHome points both overrides into its own folders, and the lookups follow them.
    EXPECT_EQ (CA::SystemFolders::documents(), home.documents());
    EXPECT_EQ (CA::SystemFolders::programFiles(), home.programFiles());
    EXPECT_TRUE (CA::SystemFolders::isAvailable (CA::SystemFolders::documents()));
}

TEST (SystemFolders, ARelativeOverrideIsAFailedLookupNotTheWorkingFolder)
{
    TemporaryHome home;

    for (const auto* variable : { "CA_DOCUMENTS_DIR", "CA_PROGRAM_FILES_DIR" })
    {
        // A relative override has to give an empty File rather than a folder under the working
        // directory, and isAvailable has to reject it.
        ScopedVariable relative (variable, "relative/folder");
        const auto root = juce::String (variable) == "CA_DOCUMENTS_DIR" ? CA::SystemFolders::documents()
                                                                         : CA::SystemFolders::programFiles();
        EXPECT_EQ (root, juce::File()) << variable;
        EXPECT_FALSE (CA::SystemFolders::isAvailable (root)) << variable;
    }
}

TEST (SystemFolders, NoHomeMeansNoDocumentsFolder)
{
    TemporaryHome home;
    ::unsetenv ("CA_DOCUMENTS_DIR");   // TemporaryHome restores it
    ScopedVariable noHome ("HOME", "");
    EXPECT_EQ (CA::SystemFolders::documents(), juce::File());
}
