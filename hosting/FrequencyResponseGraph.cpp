#include "hosting/FrequencyResponseGraph.h"

#include <atomic>
#include <limits>
#include <mutex>

namespace CA
{
// Analyses the responses too long to analyse at once, one at a time, the latest first: a
// request replaces the one before, and the analysis under way stops at its next step.
class FrequencyResponseGraph::Analyser : private juce::Thread
{
public:
    explicit Analyser (FrequencyResponseGraph& graphToTell)
        : juce::Thread ("Response analysis"), graph (graphToTell)
    {
        startThread();
    }

    ~Analyser() override
    {
        // The analysis under way stops at its next step; the longest is one transform.
        signalThreadShouldExit();
        wake.signal();
        stopThread (-1);
    }

    // No taps: the response numbered so needs no analysis from here.
    void request (std::shared_ptr<const std::vector<float>> taps, int responseNumber)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            // With the job, so that the thread never sees a job newer than the latest number.
            latest = responseNumber;
            job = std::move (taps);
            jobNumber = responseNumber;
        }

        wake.signal();
    }

    // The analysis of the response so numbered, once it is ready.
    std::shared_ptr<const Analysis> take (int responseNumber)
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto made = std::move (result);
        return resultNumber == responseNumber ? made : nullptr;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            wake.wait (-1);

            std::shared_ptr<const std::vector<float>> taps;
            int number = 0;
            {
                const std::lock_guard<std::mutex> hold (lock);
                taps = std::move (job);
                number = jobNumber;
            }

            if (taps == nullptr)
                continue;

            auto made = analyse (taps->data(), (int) taps->size(),
                                 [this, number] { return threadShouldExit() || latest.load() != number; });
            taps.reset();

            if (made == nullptr)
                continue;

            {
                const std::lock_guard<std::mutex> hold (lock);

                if (latest.load() != number)
                    continue;

                result = std::move (made);
                resultNumber = number;
            }

            graph.triggerAsyncUpdate();
        }
    }

    FrequencyResponseGraph& graph;
    juce::WaitableEvent wake;
    std::mutex lock;
    std::shared_ptr<const std::vector<float>> job;
    std::shared_ptr<const Analysis> result;
    int jobNumber = 0, resultNumber = 0;
    std::atomic<int> latest { 0 };
};

//==============================================================================
FrequencyResponseGraph::FrequencyResponseGraph()
{
    setInterceptsMouseClicks (true, false);
}

FrequencyResponseGraph::~FrequencyResponseGraph()
{
    // The thread stops before the base class cancels any update it triggered.
    analyser.reset();
}

void FrequencyResponseGraph::setCoefficients (const juce::dsp::FIR::Coefficients<float>& newCoefficients)
{
    coefficients.coefficients = newCoefficients.coefficients;

    if (coefficients.coefficients.isEmpty())
        coefficients.coefficients.add (0.0f);

    takeUpCoefficients();
}

void FrequencyResponseGraph::setCoefficients (const float* samples, int numSamples)
{
    coefficients.coefficients.clearQuick();

    if (samples != nullptr && numSamples > 0)
        coefficients.coefficients.addArray (samples, numSamples);
    else
        coefficients.coefficients.add (0.0f);

    takeUpCoefficients();
}

void FrequencyResponseGraph::takeUpCoefficients()
{
    ++responseNumber;
    analysis.reset();

    const auto& taps = coefficients.coefficients;
    const auto atOnce = transformSizeFor (taps.size()) <= largestTransformOnCaller;

    if (! atOnce && analyser == nullptr)
        analyser = std::make_unique<Analyser> (*this);

    // Without a job, the analysis under way there is for an earlier response and stops.
    if (analyser != nullptr)
        analyser->request (atOnce ? nullptr : std::make_shared<const std::vector<float>> (taps.begin(), taps.end()),
                           responseNumber);

    // A single coefficient is drawn flat and needs no analysis.
    if (atOnce && taps.size() > 1)
        analysis = analyse (taps.begin(), taps.size());

    repaint();
}

void FrequencyResponseGraph::handleAsyncUpdate()
{
    if (analyser == nullptr)
        return;

    if (auto made = analyser->take (responseNumber))
    {
        analysis = std::move (made);
        repaint();
    }
}

bool FrequencyResponseGraph::isAnalysisPending() const noexcept
{
    return analysis == nullptr && coefficients.coefficients.size() > 1;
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
int FrequencyResponseGraph::transformSizeFor (int numTaps)
{
    return (int) juce::nextPowerOfTwo (juce::jmax (2 * numTaps, minimumTransformSize));
}

std::shared_ptr<const FrequencyResponseGraph::Analysis> FrequencyResponseGraph::analyse (const float* taps, int numTaps,
                                                                                         const std::function<bool()>& shouldStop)
{
    const auto stop = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };
    // The loop over the bins asks whether to stop once per this many bins.
    constexpr size_t binsPerStep = 1 << 16;

    if (stop())
        return nullptr;

    auto made = std::make_shared<Analysis>();
    made->transformSize = transformSizeFor (numTaps);
    const auto size = (size_t) made->transformSize;

    std::vector<float> bins (size * 2, 0.0f);
    std::copy (taps, taps + numTaps, bins.begin());
    juce::dsp::FFT fft (juce::roundToInt (std::log2 ((double) size)));

    if (stop())
        return nullptr;

    fft.performRealOnlyForwardTransform (bins.data(), true);

    made->magnitude.resize (size / 2 + 1);
    made->unwrappedPhase.resize (size / 2 + 1);
    auto offset = 0.0;
    auto previous = 0.0f;

    for (size_t b = 0; b < made->magnitude.size(); ++b)
    {
        if (b % binsPerStep == 0 && stop())
            return nullptr;

        const auto re = bins[2 * b], im = bins[2 * b + 1];
        made->magnitude[b] = (float) std::sqrt ((double) re * re + (double) im * im);

        const auto p = std::atan2 (im, re);

        if (b > 0)
        {
            if (p - previous > juce::MathConstants<float>::pi)
                offset -= juce::MathConstants<double>::twoPi;
            else if (previous - p > juce::MathConstants<float>::pi)
                offset += juce::MathConstants<double>::twoPi;
        }

        made->unwrappedPhase[b] = (double) p + offset;
        previous = p;
    }

    return made;
}

namespace
{
    // Between the two bins around the frequency.
    template <typename Value>
    double readBins (const std::vector<Value>& bins, int transformSize, double frequency, double sampleRate)
    {
        const auto last = (double) (bins.size() - 1);
        const auto position = juce::jlimit (0.0, last, frequency / sampleRate * (double) transformSize);
        const auto below = (size_t) position;
        const auto above = juce::jmin (below + 1, bins.size() - 1);
        const auto t = position - (double) below;
        return (double) bins[below] + t * ((double) bins[above] - (double) bins[below]);
    }
}

double FrequencyResponseGraph::getUnwrappedPhase (double frequency) const
{
    if (coefficients.coefficients.size() == 1)
        return 0.0;

    if (analysis == nullptr)
        return std::numeric_limits<double>::quiet_NaN();

    return readBins (analysis->unwrappedPhase, analysis->transformSize, frequency, sampleRate);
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

    const auto flat = coefficients.coefficients.size() == 1;

    if (! flat && analysis == nullptr)
        return;

    // Read from the analysis per pixel. The phase was unwrapped on the transform's bins: a pixel
    // column can span many turns of a long delay, which no threshold between columns can tell.
    const auto magnitudeScale = top / magnitudeTopDb;
    const auto phaseScale = top / (phaseTopPi * juce::MathConstants<float>::pi);
    const auto value = [&] (float frequency)
    {
        if (flat)
            return 0.0;

        if (viewMode == magnitudeView)
        {
            const auto magnitude = readBins (analysis->magnitude, analysis->transformSize, frequency, sampleRate);
            return juce::jmax (20.0 * std::log10 (magnitude), (double) floorDb) * magnitudeScale;
        }

        return readBins (analysis->unwrappedPhase, analysis->transformSize, frequency, sampleRate) * phaseScale;
    };

    plot (margin, c - value (minFrequency));

    for (auto x = margin + 1.0f; x < W - margin; x += 1.0f)
        plot (x, c - value (xToFrequency (x)));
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
