// Writes the plug-in's embedded impulse responses and pictures into one folder.
//   lutora_resgen <output folder> <font file for the panel captions>
// The output depends on nothing but this program and the font: two runs give identical bytes.

#include "ImpulseResponseModel.h"
#include "Pictures.h"
#include "FrequencyAnalysis.h"
#include "WavFile.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace
{
    // Leaves an identical file untouched, so an unchanged set does not rebuild the plug-in.
    bool writeIfChanged (const juce::File& file, const void* data, size_t size, int& written)
    {
        if (file.existsAsFile() && (size_t) file.getSize() == size)
        {
            juce::MemoryBlock existing;

            if (file.loadFileAsData (existing) && existing.matches (data, size))
                return true;
        }

        ++written;
        return file.replaceWithData (data, size);
    }

    int fail (const juce::String& message)
    {
        std::cerr << "lutora_resgen: " << message << std::endl;
        return 1;
    }

    std::string describe (const ResGen::Placement& p)
    {
        static const char* const positions[] { "neck side", "sound hole", "bridge side" };
        static const char* const distances[] { "2 inch", "11 inch", "20 inch" };
        return ResGen::fileName (p).substr (0, ResGen::fileName (p).size() - 4) + ": "
             + (p.pickup == ResGen::Pickup::magnetic ? "magnetic" : "piezo") + " pickup to microphone, "
             + positions[p.row] + ", " + distances[p.column] + ", "
             + (p.capture == ResGen::Capture::mid ? "front (mid)" : "figure-of-eight (side)");
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: lutora_resgen <output folder> <font file>");

    juce::ScopedJuceInitialiser_GUI juceLifetime;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (! outputFolder.createDirectory())
        return fail ("cannot create " + outputFolder.getFullPathName());

    juce::MemoryBlock fontData;

    if (! fontFile.loadFileAsData (fontData) || fontData.getSize() == 0)
        return fail ("cannot read the font " + fontFile.getFullPathName());

    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    if (typeface == nullptr)
        return fail ("not a usable font: " + fontFile.getFullPathName());

    // Impulse responses: every MID at unity loudness against the pickup signal (on the guitar-like
    // measure), so that blending from the pickup to the microphone keeps the level; every SIDE
    // its set distance below its MID. A grid whose loudest peak would pass the ceiling is turned
    // down as a whole (MID and SIDE alike, so the width and the interpolation stay as they are).
    constexpr double peakCeilingDb = -0.5;
    const auto placements = ResGen::allPlacements();
    std::vector<std::vector<double>> responses;
    responses.reserve (placements.size());
    std::map<std::string, double> gridPeaks;

    const auto gridOf = [] (const ResGen::Placement& p)
    {
        const auto name = ResGen::fileName (p);
        return name.substr (0, name.find ("_X"));
    };

    for (const auto& p : placements)
    {
        auto response = ResGen::designResponse (p);
        response.resize ((size_t) ResGen::sampleCount (p));

        const auto target = p.capture == ResGen::Capture::mid ? 0.0 : ResGen::sideLevelDb (p.column);
        const auto gain = std::pow (10.0, (target - ResGen::loudnessDb (response, ResGen::irSampleRate)) / 20.0);
        auto& gridPeak = gridPeaks[gridOf (p)];

        for (auto& s : response)
        {
            s *= gain;
            gridPeak = std::max (gridPeak, std::abs (s));
        }

        responses.push_back (std::move (response));
    }

    const auto ceiling = std::pow (10.0, peakCeilingDb / 20.0);

    for (const auto& [grid, peak] : gridPeaks)
        if (peak > ceiling)
            std::cout << "lutora_resgen: " << grid << " lowered by "
                      << juce::String (20.0 * std::log10 (peak / ceiling), 2) << " dB to keep its peaks under "
                      << peakCeilingDb << " dBFS" << std::endl;

    int written = 0;
    size_t totalBytes = 0;

    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto headroom = std::min (1.0, ceiling / gridPeaks[gridOf (placements[i])]);

        for (auto& s : responses[i])
            s *= headroom;

        const auto wav = ResGen::encodeWav (responses[i], ResGen::irSampleRate, describe (placements[i]));
        totalBytes += wav.size();

        if (! writeIfChanged (outputFolder.getChildFile (ResGen::fileName (placements[i])), wav.data(), wav.size(), written))
            return fail ("cannot write " + ResGen::fileName (placements[i]));
    }

    const auto pictures = ResGen::drawPictures (typeface);

    for (const auto& picture : pictures)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;

        if (! format.writeImageToStream (picture.image, png))
            return fail ("cannot encode " + picture.fileName);

        totalBytes += png.getDataSize();

        if (! writeIfChanged (outputFolder.getChildFile (picture.fileName), png.getData(), png.getDataSize(), written))
            return fail ("cannot write " + picture.fileName);
    }

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    std::cout << "lutora_resgen: " << placements.size() << " impulse responses and " << pictures.size()
              << " pictures, " << totalBytes << " bytes, " << written << " files rewritten, in "
              << juce::String (seconds, 2) << " s" << std::endl;
    return 0;
}
