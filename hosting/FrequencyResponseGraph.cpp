#include "hosting/FrequencyResponseGraph.h"

namespace CA
{
FrequencyResponseGraph::FrequencyResponseGraph()
{
    setInterceptsMouseClicks (true, false);
}

void FrequencyResponseGraph::setCoefficients (const juce::dsp::FIR::Coefficients<float>& newCoefficients)
{
    coefficients.coefficients = newCoefficients.coefficients;
    phaseStale = true;

    if (coefficients.coefficients.isEmpty())
        coefficients.coefficients.add (0.0f);

    repaint();
}

void FrequencyResponseGraph::setCoefficients (const float* samples, int numSamples)
{
    coefficients.coefficients.clearQuick();
    phaseStale = true;

    if (samples != nullptr && numSamples > 0)
        coefficients.coefficients.addArray (samples, numSamples);
    else
        coefficients.coefficients.add (0.0f);

    repaint();
}

float FrequencyResponseGraph::frequencyToX (float frequency) const
{
    return std::log (frequency / minFrequency) / std::log (maxFrequency / minFrequency) * ((float) getWidth() - 2.0f * margin) + margin;
}

float FrequencyResponseGraph::xToFrequency (float x) const
{
    return minFrequency * std::pow (maxFrequency / minFrequency, (x - margin) / ((float) getWidth() - 2.0f * margin));
}

double FrequencyResponseGraph::getMagnitude (double frequency) const
{
    if (coefficients.coefficients.size() == 1)
        return 1.0;

    return coefficients.getMagnitudeForFrequency (frequency, sampleRate);
}

double FrequencyResponseGraph::getPhase (double frequency) const
{
    if (coefficients.coefficients.size() == 1)
        return 0.0;

    return coefficients.getPhaseForFrequency (frequency, sampleRate);
}

juce::Array<double> FrequencyResponseGraph::gridFrequencies() const
{
    juce::Array<double> frequencies;

    if (! (minFrequency > 0.0f) || ! (maxFrequency > minFrequency))
        return frequencies;

    const auto start = std::pow (10.0, std::floor (std::log10 ((double) minFrequency)));

    for (auto m = (std::floor ((double) minFrequency / start) + 1.0) * start; m < (double) maxFrequency;
         m += std::pow (10.0, std::floor (std::log10 (m) + 1.0e-9)))
        frequencies.add (m);

    return frequencies;
}

//==============================================================================
void FrequencyResponseGraph::buildUnwrappedPhase()
{
    const auto& taps = coefficients.coefficients;

    // Neighbouring bins close enough that even a delay as long as the response turns by less
    // than pi between them, so the plain pi threshold unwraps it.
    int order = 1;
    while ((1 << order) < juce::jmax (2 * taps.size(), minimumPhaseBins))
        ++order;

    const auto size = 1 << order;
    std::vector<float> bins ((size_t) size * 2, 0.0f);
    std::copy (taps.begin(), taps.end(), bins.begin());
    juce::dsp::FFT (order).performRealOnlyForwardTransform (bins.data(), true);

    phaseBins = size;
    unwrappedPhase.resize ((size_t) size / 2 + 1);
    auto offset = 0.0, previous = 0.0;

    for (size_t b = 0; b < unwrappedPhase.size(); ++b)
    {
        const auto p = std::atan2 ((double) bins[2 * b + 1], (double) bins[2 * b]);

        if (b > 0)
        {
            if (p - previous > juce::MathConstants<double>::pi)
                offset -= juce::MathConstants<double>::twoPi;
            else if (previous - p > juce::MathConstants<double>::pi)
                offset += juce::MathConstants<double>::twoPi;
        }

        unwrappedPhase[b] = p + offset;
        previous = p;
    }

    phaseStale = false;
}

double FrequencyResponseGraph::getUnwrappedPhase (double frequency)
{
    if (coefficients.coefficients.size() == 1)
        return 0.0;

    if (phaseStale)
        buildUnwrappedPhase();

    const auto position = juce::jlimit (0.0, (double) (unwrappedPhase.size() - 1), frequency / sampleRate * (double) phaseBins);
    const auto below = (size_t) position;
    const auto above = juce::jmin (below + 1, unwrappedPhase.size() - 1);
    const auto t = position - (double) below;
    return unwrappedPhase[below] + t * (unwrappedPhase[above] - unwrappedPhase[below]);
}

void FrequencyResponseGraph::buildCurve()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto c = H / 2.0f;
    const auto d = H - 2.0f * margin;
    const auto top = c - d / (float) (numGridLines + 1) - margin;

    curvePath.clear();

    // A value that is not a number leaves a gap; one far off the graph is held where it still
    // fits the path's integer bounds.
    auto startNew = true;
    const auto plot = [&] (float x, double y)
    {
        if (! std::isfinite (y))
        {
            startNew = true;
            return;
        }

        const auto limited = (float) juce::jlimit (-offGraphLimit, offGraphLimit, y);

        if (startNew)
            curvePath.startNewSubPath (x, limited);
        else
            curvePath.lineTo (x, limited);

        startNew = false;
    };

    if (viewMode == magnitudeView)
    {
        const auto k = top / magnitudeTopDb;
        const auto level = [this] (float f)
        {
            return juce::jmax (20.0 * std::log10 (getMagnitude (f)), (double) floorDb);
        };

        plot (margin, c - level (minFrequency) * k);

        for (auto x = margin + 1.0f; x < W - margin; x += 1.0f)
            plot (x, c - level (xToFrequency (x)) * k);

        return;
    }

    // Unwrapped on the transform's bins, then read per pixel: a pixel column can span many
    // turns of a long delay, which no threshold between columns can tell apart.
    const auto k = top / (phaseTopPi * juce::MathConstants<float>::pi);
    plot (margin, c - getUnwrappedPhase (minFrequency) * k);

    for (auto x = margin + 1.0f; x < W - margin; x += 1.0f)
        plot (x, c - getUnwrappedPhase (xToFrequency (x)) * k);
}

void FrequencyResponseGraph::buildGrid()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto d = H - 2.0f * margin;

    gridPath.clear();

    for (int i = 1; i <= numGridLines; ++i)
    {
        const auto y = (float) i * d / (float) (numGridLines + 1) + margin;
        gridPath.startNewSubPath (margin, y);
        gridPath.lineTo (W - margin, y);
    }

    for (const auto m : gridFrequencies())
    {
        const auto x = frequencyToX ((float) m);
        gridPath.startNewSubPath (x, margin);
        gridPath.lineTo (x, H - margin);
    }
}

void FrequencyResponseGraph::paint (juce::Graphics& g)
{
    if (getWidth() <= (int) (2.0f * margin) || getHeight() <= (int) (2.0f * margin))
        return;

    buildCurve();
    g.setColour (curveColour);
    g.strokePath (curvePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    buildGrid();
    g.setColour (gridColour);
    g.strokePath (gridPath, juce::PathStrokeType (1.0f));
}

void FrequencyResponseGraph::mouseMove (const juce::MouseEvent& event)
{
    const auto f = xToFrequency ((float) event.position.x);
    auto text = juce::String (f, 1) + "Hz, ";

    if (viewMode == magnitudeView)
        text << juce::String (20.0 * std::log10 (getMagnitude (f)), 1) << "dB";
    else
        text << juce::String (getPhase (f) / juce::MathConstants<double>::pi, 2) << juce::String (juce::CharPointer_UTF8 ("\xcf\x80")) << "rad";

    setTooltip (text);
}
}
