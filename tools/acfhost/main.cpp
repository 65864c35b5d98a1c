// lutora-acfhost: plays an AAX host for one session with a plug-in module and reports each step.
//
//   lutora-acfhost PLUGIN.aaxplugin [--no-editor]
//
// The session: load, start-up, registration, a stereo instance processing a tone, parameters
// set through the host, both chunks carried into a second instance (saved into records whose
// size fields the host leaves at 0, and again over garbage there), the editor in an X11
// window (when DISPLAY is set), release, shut-down, unload and reload. Exits 0 when every step
// passed, 1 when one failed, 2 on bad arguments.

#include "tools/acfhost/AcfEditorView.h"
#include "tools/acfhost/AcfEffectInstance.h"
#include "tools/acfhost/AcfPluginModule.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace AcfHost;

namespace
{
int passed = 0, failed = 0;

// Prints one result line, counts it as passed or failed, and returns ok, so a caller can skip the
// steps that depend on a failed one.
bool step (bool ok, const std::string& what)
{
    std::printf ("%s %s\n", ok ? "ok    " : "FAILED", what.c_str());
    (ok ? passed : failed)++;
    return ok;
}

// Packs 1 into the upper 16 bits and the channel count 2 into the lower 16; used as both the input
// and the output layout of each instance.
constexpr int32_t stereo = (1 << 16) | 2;
constexpr uint32_t controlsChunk = 0x656C636Bu, stateChunk = 0x6A756365u;

// Returns false only when the first instance fails to initialise. A failure in any later step is
// counted, but the rest of the steps still run.
bool runInstance (FakeHost& host, const EffectDescription& effect, bool withEditor)
{
    AcfEffectInstance first (host, effect, 48000.0, stereo, stereo);

    if (! step (first.initialiseResult() == 0 && first.prepareContext(), "instance initialised and its context filled"))
        return false;

    std::vector<float> left (512), right (512), outLeft (512), outRight (512);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { outLeft.data(), outRight.data() };
    double energy = 0.0;
    bool finite = true;

    // 94 blocks of 512 give 48128 samples, just over one second at 48 kHz. The phase comes from
    // the absolute sample index, block * 512 + i, so the tone runs on unbroken from one block into
    // the next.
    for (int block = 0; block < 94; ++block)
    {
        for (int i = 0; i < 512; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.25f * (float) std::sin (2.0 * M_PI * 440.0 * (block * 512 + i) / 48000.0);

        first.process (in, out, 512);

        for (int i = 0; i < 512; ++i)
        {
            // Once any sample is NaN or infinite, finite stays false. Only the left output adds to
            // the energy.
            finite = finite && std::isfinite (outLeft[(size_t) i]) && std::isfinite (outRight[(size_t) i]);
            energy += (double) outLeft[(size_t) i] * outLeft[(size_t) i];
        }
    }

    step (finite && energy > 0.0, "one second of a tone processed into finite, audible output");

    const auto ids = first.parameterIds();
    step (ids.size() == 42, "42 parameters: the product's 41 and the master bypass (" + std::to_string (ids.size()) + ")");

    // Each parameter but the bypass gets its own value in [0, 1): the fractional part of 0.37 +
    // 0.11 i. So i = 0 gives 0.37, and i = 6 gives 1.03, which wraps to 0.03.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != "MasterBypassID")
            first.parameters()->HostSetParameterValue (ids[i].c_str(), std::fmod (0.37 + 0.11 * (double) i, 1.0));

    // The records' size fields are the plug-in's to set: left at 0, then holding garbage.
    AAX_Result controlsResult = -1, stateResult = -1;
    // Both results start at -1, so the step passes only if each save stored 0 through the pointer.
    const auto controls = first.saveChunk (controlsChunk, &controlsResult);
    const auto state = first.saveChunk (stateChunk, &stateResult);
    step (controlsResult == 0 && stateResult == 0 && ! controls.empty() && ! state.empty(), "both chunks written");

    // The saves are repeated with the garbage in the size fields and must give byte-identical
    // chunks. Checking for empty chunks first keeps two empty results from matching.
    constexpr int32_t garbage = (int32_t) 0xA5A5A5A5u;
    step (! controls.empty() && ! state.empty()
              && first.saveChunk (controlsChunk, nullptr, garbage) == controls && first.saveChunk (stateChunk, nullptr, garbage) == state,
          "both chunks written the same over garbage in the records' size fields");

    // The chunks go into the second instance in the order they were saved, controls then state.
    // Automation requests are answered after each load.
    AcfEffectInstance second (host, effect, 48000.0, stereo, stereo);
    second.loadChunk (controlsChunk, controls);
    second.answerAutomationRequests();
    second.loadChunk (stateChunk, state);
    second.answerAutomationRequests();

    // Counts the ids, bypass included, whose values differ by more than 1e-6 between the two
    // instances.
    int differing = 0;
    for (auto& id : ids)
        if (std::abs (first.value (id) - second.value (id)) > 1.0e-6)
            ++differing;

    step (differing == 0, "every parameter restored in a second instance (" + std::to_string (differing) + " differ)");

    // The editor is shown for the first instance. If the host window fails to open, the attach,
    // placement, size and detach steps are skipped.
    if (withEditor)
    {
        AcfEditorView view (effect, first);

        if (step (view.openWindow (1000, 500), "host window opened on the display"))
        {
            step (view.initialiseResult() == 0 && view.attach() == 0, "editor attached to the host window");
            step (view.childWindowCount (true) > 0, "editor window placed inside the host window");
            const auto size = view.viewSize();
            step (size.width >= 600.0f && size.height >= 250.0f, "editor size reported: " + std::to_string ((int) size.width)
                                                                   + " x " + std::to_string ((int) size.height));
            step (view.detach() == 0, "editor detached");
        }
    }

    return true;
}
}

int main (int argc, char** argv)
{
    // A first argument that starts with "--" is taken as an option rather than a plug-in path, so
    // "--no-editor" alone exits with code 2.
    if (argc < 2 || std::strncmp (argv[1], "--", 2) == 0)
    {
        std::fprintf (stderr, "usage: lutora-acfhost PLUGIN.aaxplugin [--no-editor]\n");
        return 2;
    }

    const std::string path = argv[1];
    // Any argument after the second is ignored, and so is a second argument other than
    // "--no-editor".
    const bool withEditor = ! (argc > 2 && std::strcmp (argv[2], "--no-editor") == 0) && std::getenv ("DISPLAY") != nullptr;

    // Each round loads the module afresh with its own FakeHost, so the second round tests
    // unloading and reloading. Only round 1 runs the instance steps.
    for (int round = 1; round <= 2; ++round)
    {
        AcfPluginModule module (path);

        // A failed load ends the rounds, and only then is the module's error appended.
        if (! step (module.isLoaded(), "module loaded (round " + std::to_string (round) + ")" + (module.isLoaded() ? "" : ": " + module.error())))
            break;

        uint64_t version = 0;
        step (module.getSdkVersion (&version) == 0 && version == 0x0000020601345598ull, "SDK version reported");

        FakeHost host;
        step (module.startup (host.unknown()) == 0, "module started");

        IACFUnknown* definition = nullptr;
        const auto registered = module.registerPlugin (host.unknown(), &definition);
        step (registered == 0 && definition != nullptr, "plug-in registered");

        const auto& description = host.description;
        const bool described = description.effects.size() == 1
                            && description.effects[0].first == "com.corvellaaudio.CALutora"
                            && description.manufacturer == "Corvella Audio"
                            && description.packageRevision == 0x00010007u
                            && description.effects[0].second.components.size() == 3;
        step (described, "description: one effect, its identity and three channel layouts");

        if (described && round == 1)
            runInstance (host, description.effects[0].second, withEditor);

        // The definition is released before canUnloadNow runs, since it is an object the module
        // still counts.
        if (definition != nullptr)
            definition->Release();

        step (module.canUnloadNow() == 0, "no object left alive");
        // Shutdown comes before the host's reference count is read, and the module is unloaded
        // only after both checks.
        step (module.shutdown (nullptr) == 0 && host.outstandingReferences() == 0, "module shut down, every host reference returned");
        module.unload();
    }

    std::printf ("%d passed, %d failed\n", passed, failed);
    // The exit code is 1 if any step failed in either round, a failed load included.
    return failed == 0 ? 0 : 1;
}
