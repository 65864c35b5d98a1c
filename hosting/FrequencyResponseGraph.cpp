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

    if (coefficients.coefficients.isEmpty())
        coefficients.coefficients.add (0.0f);

    repaint();
}

void FrequencyResponseGraph::setCoefficients (const float* samples, int numSamples)
{
    coefficients.coefficients.clearQuick();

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
void FrequencyResponseGraph::buildCurve()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto c = H / 2.0f;
    const auto d = H - 2.0f * margin;
    const auto top = c - d / (float) (numGridLines + 1) - margin;

    curvePath.clear();

    if (viewMode == magnitudeView)
    {
        const auto k = top / magnitudeTopDb;
        const auto level = [this] (float f)
        {
            return juce::jmax ((float) (20.0 * std::log10 (getMagnitude (f))), floorDb);
        };

        curvePath.startNewSubPath (margin, c - level (minFrequency) * k);

        for (auto x = margin + 1.0f; x < W - margin; x += 1.0f)
            curvePath.lineTo (x, c - level (xToFrequency (x)) * k);

        return;
    }

    const auto k = top / (phaseTopPi * juce::MathConstants<float>::pi);
    auto previous = getPhase (minFrequency);
    auto unwrap = 0.0;
    curvePath.startNewSubPath (margin, c - (float) previous * k);

    for (auto x = margin + 1.0f; x < W - margin; x += 1.0f)
    {
        const auto p = getPhase (xToFrequency (x));

        // The phase arrives wrapped into (-pi, pi]: a jump up by about 2 pi is a fall through
        // -pi, a jump down is a rise through pi. Each shifts every later point the other way.
        if (p - previous > 5.0)
            unwrap -= juce::MathConstants<double>::twoPi;
        else if (previous - p > 5.0)
            unwrap += juce::MathConstants<double>::twoPi;

        curvePath.lineTo (x, c - (float) (unwrap + p) * k);
        previous = p;
    }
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
