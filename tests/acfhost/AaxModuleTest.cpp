/*
 * Checks the built plug-in library from outside and through its entry points: the symbols it
 * exports and the libraries it needs, read from nm and objdump output; the fixed answers of its
 * module entry points; how its unload count and message thread follow the objects alive; and what
 * its registration tells a host. All tests but the last share the one module and registration that
 * LoadedAaxPlugin::get() provides. The tests that count objects assert a zero count first, so they
 * depend on no instance from an earlier test still being alive. The last test registers again
 * against a fresh FakeHost for each case and releases the definition it gets back.
 */
#include "AaxPluginFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

using namespace AcfHost;
using ::testing::ElementsAre;

namespace
{
// Runs a shell command through popen and gathers everything it writes to standard output. If popen
// fails, the result is empty, which callers treat as a failed read. Lines longer than the buffer
// arrive in several pieces, but they are appended in order, so the text comes out whole.
std::string commandOutput (const std::string& command)
{
    std::string output;

    if (auto* pipe = popen (command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets (buffer, sizeof (buffer), pipe) != nullptr)
            output += buffer;
        pclose (pipe);
    }

    return output;
}

// Single quotes make the shell take a path holding spaces as one argument.
std::string quoted (const std::string& path)     { return "'" + path + "'"; }

// Threads of this process that carry the name of the plug-in's message thread (threads it
// starts without a name of their own inherit it).
int pluginMessageThreads()
{
    int count = 0;
    // Linux lists each thread of the process as a directory under /proc/self/task. Its comm file
    // holds the thread name followed by a newline, which trim removes before the comparison.
    const auto tasks = juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false);

    for (auto& task : tasks)
        if (task.getChildFile ("comm").loadFileAsString().trim() == "Lutora AAX msgs")
            ++count;

    return count;
}
}

TEST (AaxModule, ExportsExactlyTheSevenEntryPoints)
{
    // nm -D --defined-only prints one row per dynamic symbol that the library defines, as address,
    // type letter and name.
    const auto table = commandOutput ("nm -D --defined-only " + quoted (LUTORA_AAX_PLUGIN));
    ASSERT_FALSE (table.empty()) << "nm read nothing from " << LUTORA_AAX_PLUGIN;

    std::set<std::string> exported;
    std::istringstream lines (table);

    for (std::string line; std::getline (lines, line);)
    {
        std::istringstream fields (line);
        std::string address, type, name;

        // Only rows that split into three fields count, so blank lines and any header text are
        // skipped.
        if (fields >> address >> type >> name)
            exported.insert (name);
    }

    // Comparing whole sets fails both on a missing entry point and on any extra export.
    const std::set<std::string> expected (std::begin (AcfPluginModule::entryPointNames), std::end (AcfPluginModule::entryPointNames));
    EXPECT_EQ (exported, expected);
}

TEST (AaxModule, LinksNoOtherDeliverable)
{
    // In objdump -p output each NEEDED line names a shared library the module depends on. The
    // first assertion proves the output was read at all; otherwise the loop would pass on empty
    // text.
    const auto headers = commandOutput ("objdump -p " + quoted (LUTORA_AAX_PLUGIN));
    ASSERT_NE (headers.find ("NEEDED"), std::string::npos);

    std::istringstream lines (headers);

    for (std::string line; std::getline (lines, line);)
        if (line.find ("NEEDED") != std::string::npos)
            EXPECT_EQ (line.find ("Lutora"), std::string::npos) << line;
}

TEST (AaxModule, EntryPointsGiveTheHostsFixedAnswers)
{
    auto& plugin = LoadedAaxPlugin::get();
    auto& module = plugin.module();
    ASSERT_TRUE (module.isLoaded()) << module.error();

    uint64_t version = 0;
    EXPECT_EQ (module.getSdkVersion (&version), 0);
    EXPECT_EQ (version, 0x0000020601345598ull);

    // factory starts out pointing at a local variable, so the test can tell that getClassFactory
    // cleared it to nullptr on refusal rather than leaving it untouched.
    void* factory = &version;
    const acfIID anyId {};
    EXPECT_EQ (module.getClassFactory (nullptr, &anyId, &anyId, &factory), -20009);
    EXPECT_EQ (factory, nullptr);

    // Starting at 99 shows that registerComponent actually wrote the 0.
    uint64_t component = 99;
    EXPECT_EQ (module.registerComponent (nullptr, 0, &component), 0);
    EXPECT_EQ (component, 0u);
}

TEST (AaxModule, MayBeUnloadedExactlyWhileNoObjectLives)
{
    auto& plugin = LoadedAaxPlugin::get();
    // A zero count is required first. One instance must raise the count above 0, and the GUI view
    // must raise it above 1, which proves each object is counted.
    ASSERT_EQ (plugin.module().canUnloadNow(), 0);

    {
        auto instance = plugin.makeInstance();
        EXPECT_GT (plugin.module().canUnloadNow(), 0);

        AcfEditorView view (plugin.effect(), *instance);
        EXPECT_GT (plugin.module().canUnloadNow(), 1) << "the GUI object counts too";
    }

    // Leaving the scope destroys the view and then the instance, in reverse order of declaration,
    // and the count must fall back to exactly 0.
    EXPECT_EQ (plugin.module().canUnloadNow(), 0);
}

TEST (AaxModule, RunsItsMessageThreadExactlyWhileObjectsLive)
{
    auto& plugin = LoadedAaxPlugin::get();
    ASSERT_EQ (plugin.module().canUnloadNow(), 0);
    EXPECT_EQ (pluginMessageThreads(), 0);

    {
        auto first = plugin.makeInstance();
        auto second = plugin.makeInstance();
        // Two live instances may share a single message thread; only its existence is checked.
        EXPECT_GE (pluginMessageThreads(), 1);
    }

    EXPECT_EQ (pluginMessageThreads(), 0) << "stopped with the last object, and what it started with it";
}

//==============================================================================
TEST (AaxRegistration, DescribesOneEffectWithThePackagesIdentity)
{
    auto& plugin = LoadedAaxPlugin::get();
    ASSERT_EQ (plugin.registrationResult(), 0);

    // This description is the one filled in when the fixture's module registered with the
    // fixture's host.
    const auto& description = plugin.host().description;
    ASSERT_EQ (description.effects.size(), 1u);
    EXPECT_EQ (description.effects[0].first, "com.corvellaaudio.CALutora");
    EXPECT_EQ (description.manufacturer, "Corvella Audio");
    EXPECT_THAT (description.packageTitles, ElementsAre ("CA Lutora", "CA Lutora"));
    EXPECT_EQ (description.packageRevision, 0x00010007u);

    const auto& effect = plugin.effect();
    EXPECT_THAT (effect.displayNames, ElementsAre ("CA Lutora"));
    EXPECT_TRUE (effect.categorySet);
    EXPECT_TRUE (effect.meters.empty());
    ASSERT_EQ (effect.creationProcs.size(), 2u);
    EXPECT_NE (effect.creationProcs.at (0), nullptr) << "effect parameters";
    EXPECT_NE (effect.creationProcs.at (1), nullptr) << "GUI";
}

TEST (AaxRegistration, OffersOneComponentPerSupportedLayoutWithItsFieldsAndProperties)
{
    auto& plugin = LoadedAaxPlugin::get();
    const auto& components = plugin.effect().components;

    struct Layout { int32_t input, output; };
    const Layout expectedLayouts[] = { { LoadedAaxPlugin::mono, LoadedAaxPlugin::mono },
                                       { LoadedAaxPlugin::mono, LoadedAaxPlugin::stereo },
                                       { LoadedAaxPlugin::stereo, LoadedAaxPlugin::stereo } };
    // Components are checked by position, so their order must match expectedLayouts.
    ASSERT_EQ (components.size(), std::size (expectedLayouts)) << "stereo in, mono out is not a product layout";

    struct Field { const char* kind; int32_t index; uint32_t size; };
    // Pointer-sized fields are compared against sizeof (void*), so the expectation holds for both
    // 32-bit and 64-bit builds.
    const Field expectedFields[] = { { "input", 0, 0 }, { "output", 1, 0 }, { "bufferLength", 2, 0 }, { "dataIn", 3, 4 },
                                     { "private", 4, sizeof (void*) }, { "private", 5, 4 },
                                     { "private", 6, sizeof (void*) }, { "private", 7, sizeof (void*) } };
    std::set<int32_t> pluginIds;

    for (size_t c = 0; c < components.size(); ++c)
    {
        const auto& component = components[c];
        SCOPED_TRACE ("component " + std::to_string (c));

        EXPECT_EQ (component.properties.get (51), expectedLayouts[c].input);
        EXPECT_EQ (component.properties.get (52), expectedLayouts[c].output);
        EXPECT_EQ (component.properties.get (11), 0x43724164) << "CrAd";
        EXPECT_EQ (component.properties.get (12), 0x4C755472) << "LuTr";
        EXPECT_TRUE (component.properties.has (13) && component.properties.has (14));
        // The IDs of every component go into one set. The final check against twice the component
        // count proves that no ID repeats, whether within a component or across components.
        pluginIds.insert (component.properties.get (13));
        pluginIds.insert (component.properties.get (14));

        ASSERT_EQ (component.fields.size(), std::size (expectedFields));
        for (size_t f = 0; f < component.fields.size(); ++f)
        {
            EXPECT_EQ (component.fields[f].kind, expectedFields[f].kind);
            EXPECT_EQ (component.fields[f].index, expectedFields[f].index);
            EXPECT_EQ (component.fields[f].byteSize, expectedFields[f].size);
        }

        EXPECT_EQ (component.processProcedureCount, 1);
        // Every component must point at the first component's process procedure.
        EXPECT_EQ (component.processProcedure, components[0].processProcedure);
        EXPECT_NE (component.processProcedure, nullptr);
    }

    EXPECT_EQ (pluginIds.size(), 2 * components.size()) << "every layout has its own native and offline IDs";
}

TEST (AaxRegistration, ReturnsEveryHostReferenceButTheDefinitionAndTracesNothing)
{
    auto& plugin = LoadedAaxPlugin::get();
    ASSERT_EQ (plugin.registrationResult(), 0);

    EXPECT_EQ (plugin.host().definitionReferences(), 1) << "the host keeps the one reference the query added";
    EXPECT_EQ (plugin.host().outstandingReferences(), 3) << "only the host services' three versions, held until shut-down";
    EXPECT_TRUE (plugin.host().traces().empty());
    EXPECT_TRUE (plugin.host().assertions().empty());
}

TEST (AaxRegistration, OffersOnlyTheLayoutsWhoseStemFormatsTheHostTakes)
{
    auto& plugin = LoadedAaxPlugin::get();
    // A per-format answer only counts at level byProperty. In the case "feature not by property",
    // stereo is marked unsupported, yet all three layouts are still expected.
    constexpr int32_t byProperty = 2, supported = 1, unsupported = 0;

    struct Case { const char* name; int32_t level; std::map<int32_t, int32_t> formats; size_t components; };
    const Case cases[] = {
        { "stereo refused", byProperty, { { LoadedAaxPlugin::mono, supported }, { LoadedAaxPlugin::stereo, unsupported } }, 1 },
        { "both taken", byProperty, { { LoadedAaxPlugin::mono, supported }, { LoadedAaxPlugin::stereo, supported } }, 3 },
        { "no answer per format", byProperty, {}, 3 },
        { "feature not by property", supported, { { LoadedAaxPlugin::stereo, unsupported } }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh host for each case leaves the shared fixture's host description unchanged.
        FakeHost host;
        host.offerStemFormatFeature (c.level, c.formats);

        IACFUnknown* definition = nullptr;
        ASSERT_EQ (plugin.module().registerPlugin (host.unknown(), &definition), 0);
        ASSERT_EQ (host.description.effects.size(), 1u);
        EXPECT_EQ (host.description.effects[0].second.components.size(), c.components);

        // Takes in the same rule: a format is refused only when the level is byProperty and the
        // host explicitly answered unsupported for it; a format the host did not answer stays
        // offered. For example, in the case "stereo refused", stereo maps to 0, so both stereo
        // layouts drop out and the single mono-to-mono component remains.
        auto refused = [&] (int32_t format)
        {
            const auto it = c.formats.find (format);
            return c.level == byProperty && it != c.formats.end() && it->second == unsupported;
        };

        for (auto& component : host.description.effects[0].second.components)
        {
            EXPECT_FALSE (refused (component.properties.get (51)));
            EXPECT_FALSE (refused (component.properties.get (52)));
        }

        // registerPlugin handed back a reference to the definition, and it is released here so
        // that it does not outlive the case.
        definition->Release();
    }
}
