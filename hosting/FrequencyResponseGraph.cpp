#include "hosting/FrequencyResponseGraph.h"

#include "hosting/ResponseAnalysisThread.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace CA
{
// The graph's place on the shared analysis thread: one request at a time, the latest, which
// replaces the one before; the analysis under way for an earlier one stops at its next step.
class FrequencyResponseGraph::Analyser : private ResponseAnalysisThread::Job
{
public:
    explicit Analyser (FrequencyResponseGraph& graphToTell)
        : graph (graphToTell), thread (ResponseAnalysisThread::getShared())
    {
    }

    ~Analyser() override
    {
        // The analysis under way stops at its next step; the longest is one transform.
        latest = gone;
        thread->remove (*this);
    }

    // No taps: the response numbered so needs no analysis from here.
    void request (std::shared_ptr<const std::vector<float>> taps, int responseNumber)
    {
        const auto wanted = taps != nullptr;

        {
            const std::lock_guard<std::mutex> hold (lock);
            // With the job, so that the thread never sees a job newer than the latest number.
            latest = responseNumber;
            job = std::move (taps);
            jobNumber = responseNumber;
        }

        if (wanted)
            thread->add (*this);
    }

    // The analysis of the response so numbered, once it is ready.
    std::shared_ptr<const Analysis> take (int responseNumber)
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto made = std::move (result);
        return resultNumber == responseNumber ? made : nullptr;
    }

private:
    static constexpr int gone = -1;

    void run() override
    {
        std::shared_ptr<const std::vector<float>> taps;
        int number = 0;
        {
            const std::lock_guard<std::mutex> hold (lock);
            taps = std::move (job);
            number = jobNumber;
        }

        if (taps == nullptr)
            return;

        auto made = analyse (taps->data(), (int) taps->size(), [this, number] { return latest.load() != number; });
        taps.reset();

        if (made == nullptr)
            return;

        {
            const std::lock_guard<std::mutex> hold (lock);

            if (latest.load() != number)
                return;

            result = std::move (made);
            resultNumber = number;
        }

        // The graph's destructor waits for this call to return before its base class goes.
        graph.triggerAsyncUpdate();
    }

    FrequencyResponseGraph& graph;
    const std::shared_ptr<ResponseAnalysisThread> thread;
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
    // The analysis for this graph stops, or leaves the queue, before the base class cancels any
    // update it triggered.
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

size_t FrequencyResponseGraph::getBytesKept() const noexcept
{
    auto bytes = (size_t) coefficients.coefficients.size() * sizeof (float);

    if (analysis != nullptr)
        bytes += analysis->bins.capacity() * sizeof (int) + analysis->magnitude.capacity() * sizeof (float)
                 + analysis->unwrappedPhase.capacity() * sizeof (double);

    return bytes;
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

namespace
{
    // The bin kept after the given one: the next, up to binsKeptWhole, then one about
    // 1 / binsKeptWhole of the frequency higher.
    int nextKeptBin (int bin)
    {
        return bin + juce::jmax (1, bin / FrequencyResponseGraph::binsKeptWhole);
    }
}

std::shared_ptr<const FrequencyResponseGraph::Analysis> FrequencyResponseGraph::analyse (const float* taps, int numTaps,
                                                                                         const std::function<bool()>& shouldStop)
{
    const auto stop = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };
    // The loop over the bins asks whether to stop once per this many bins.
    constexpr int binsPerStep = 1 << 16;

    if (stop())
        return nullptr;

    auto made = std::make_shared<Analysis>();
    made->transformSize = transformSizeFor (numTaps);
    const auto size = made->transformSize;
    const auto lastBin = size / 2;

    size_t numKept = 1;
    for (auto b = 0; b < lastBin; b = nextKeptBin (b))
        ++numKept;

    made->bins.reserve (numKept);
    made->magnitude.reserve (numKept);
    made->unwrappedPhase.reserve (numKept);

    // The transform's buffers live only for this call.
    std::vector<float> bins ((size_t) size * 2, 0.0f);
    std::copy (taps, taps + numTaps, bins.begin());

    {
        juce::dsp::FFT fft (juce::roundToInt (std::log2 ((double) size)));

        if (stop())
            return nullptr;

        fft.performRealOnlyForwardTransform (bins.data(), true);
    }

    // The phase is unwrapped over every bin, so that a long delay turns by less than pi
    // between neighbours; only the kept bins store it.
    auto offset = 0.0;
    auto previous = 0.0f;
    auto kept = 0;

    for (auto b = 0; b <= lastBin; ++b)
    {
        if (b % binsPerStep == 0 && stop())
            return nullptr;

        const auto re = bins[2 * (size_t) b], im = bins[2 * (size_t) b + 1];
        const auto p = std::atan2 (im, re);

        if (b > 0)
        {
            if (p - previous > juce::MathConstants<float>::pi)
                offset -= juce::MathConstants<double>::twoPi;
            else if (previous - p > juce::MathConstants<float>::pi)
                offset += juce::MathConstants<double>::twoPi;
        }

        previous = p;

        if (b == kept || b == lastBin)
        {
            made->bins.push_back (b);
            made->magnitude.push_back ((float) std::sqrt ((double) re * re + (double) im * im));
            made->unwrappedPhase.push_back ((double) p + offset);
            kept = nextKeptBin (b);
        }
    }

    return made;
}

namespace
{
    // Between the two kept bins around the frequency.
    template <typename Value>
    double readBins (const FrequencyResponseGraph::Analysis& analysis, const std::vector<Value>& values,
                     double frequency, double sampleRate)
    {
        const auto& bins = analysis.bins;
        const auto position = juce::jlimit (0.0, (double) bins.back(), frequency / sampleRate * (double) analysis.transformSize);
        const auto above = juce::jlimit ((size_t) 1, bins.size() - 1,
                                         (size_t) (std::upper_bound (bins.begin(), bins.end(), position) - bins.begin()));
        const auto below = above - 1;
        const auto t = (position - (double) bins[below]) / (double) (bins[above] - bins[below]);
        return (double) values[below] + t * ((double) values[above] - (double) values[below]);
    }
}

double FrequencyResponseGraph::getUnwrappedPhase (double frequency) const
{
    if (coefficients.coefficients.size() == 1)
        return 0.0;

    if (analysis == nullptr)
        return std::numeric_limits<double>::quiet_NaN();

    return readBins (*analysis, analysis->unwrappedPhase, frequency, sampleRate);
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
            const auto magnitude = readBins (*analysis, analysis->magnitude, frequency, sampleRate);
            return juce::jmax (20.0 * std::log10 (magnitude), (double) floorDb) * magnitudeScale;
        }

        return readBins (*analysis, analysis->unwrappedPhase, frequency, sampleRate) * phaseScale;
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
