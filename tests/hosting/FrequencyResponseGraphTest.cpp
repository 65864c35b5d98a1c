#include "hosting/FrequencyResponseGraph.h"
#include "hosting/UserIrElement.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.emplace_back (it.x1, it.y1);
        return points;
    }

    juce::dsp::FIR::Coefficients<float> fir (std::initializer_list<float> taps)
    {
        return { taps.begin(), taps.size() };
    }

    // Longer than the graph analyses at once: one tap of the given gain, then silence, so every
    // frequency lies at the gain's level. By default as long as the panel keeps.
    std::vector<float> longImpulse (float gain, int length = CA::UserIrElement::maxSamples)
    {
        std::vector<float> taps ((size_t) length, 0.0f);
        taps[0] = gain;
        return taps;
    }

    // The threads of this process, or those that analyse responses, by the name the system shows.
    int threads (const juce::String& namePrefix = {})
    {
        int count = 0;
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            count += task.getChildFile ("comm").loadFileAsString().startsWith (namePrefix) ? 1 : 0;
        return count;
    }

    int analysisThreads()   { return threads ("Response analys"); }

    struct Graph : ::testing::Test
    {
        CA::FrequencyResponseGraph graph;
        juce::Image image { juce::Image::ARGB, 400, 200, true };

        void SetUp() override
        {
            graph.setSize (400, 200);
            graph.curveColour = juce::Colours::red;
            graph.gridColour = juce::Colours::blue;
        }

        void render()
        {
            image.clear (image.getBounds());
            juce::Graphics g (image);
            graph.paint (g);
        }

        // The distance from the centre line to the first grid line.
        float top() const   { return 100.0f - 195.0f / (float) (graph.numGridLines + 1) - 2.5f; }

        // The levels the magnitude curve draws, in dB, from left to right.
        std::vector<double> levelsDrawn()
        {
            std::vector<double> levels;
            for (const auto& p : pointsOf (graph.curvePath))
                levels.push_back ((100.0 - p.y) / (top() / graph.magnitudeTopDb));
            return levels;
        }

        void setCoefficients (const std::vector<float>& taps)   { graph.setCoefficients (taps.data(), (int) taps.size()); }
    };
}

TEST_F (Graph, AxisMapsTheFrequencyRangeLogarithmicallyOntoThePlottingArea)
{
    EXPECT_FLOAT_EQ (graph.frequencyToX (20.0f), 2.5f);
    EXPECT_FLOAT_EQ (graph.frequencyToX (20000.0f), 397.5f);
    EXPECT_NEAR (graph.frequencyToX (632.456f), 200.0f, 0.01f) << "the geometric middle";

    for (const auto f : { 20.0f, 100.0f, 1000.0f, 12345.0f, 20000.0f })
        EXPECT_NEAR (graph.xToFrequency (graph.frequencyToX (f)), f, f * 1.0e-4f);
}

TEST_F (Graph, AnEmptyResponseIsAFlatLineAtTheCentreInBothViews)
{
    graph.numGridLines = 4;   // keeps the centre line free of grid

    for (const auto view : { 0, 1 })
    {
        graph.viewMode = view;
        render();

        const auto points = pointsOf (graph.curvePath);
        ASSERT_EQ (points.size(), 395u);
        for (const auto& p : points)
            ASSERT_FLOAT_EQ (p.y, 100.0f);

        // Drawn: the curve's colour sits on the centre line, the grid's on a decade line.
        EXPECT_EQ (image.getPixelAt (150, 100), juce::Colours::red);
        const auto x1000 = juce::roundToInt (graph.frequencyToX (1000.0f) - 0.5f);
        EXPECT_EQ (image.getPixelAt (x1000, 50).getBlue(), 255);
    }
}

TEST_F (Graph, MagnitudeIsScaledToTheTopGridLineAndFloorsAtMinus120Db)
{
    // A gain of 2 (about +6 dB) and a pair of zeros right at the lowest frequency.
    const auto w0 = juce::MathConstants<double>::twoPi * 20.0 / graph.sampleRate;
    const auto notch = fir ({ 1.0f, (float) (-2.0 * std::cos (w0)), 1.0f });
    graph.setCoefficients (notch);
    render();

    const auto k = top() / graph.magnitudeTopDb;
    const auto points = pointsOf (graph.curvePath);
    EXPECT_NEAR (points.front().y, 100.0f + 120.0f * k, 1.0e-3f) << "below -120 dB is drawn at -120 dB";
    for (const auto& p : points)
        EXPECT_LE (p.y, 100.0f + 120.0f * k + 1.0e-3f);

    const auto gain = fir ({ 2.0f, 0.0f });
    graph.setCoefficients (gain);
    render();
    EXPECT_NEAR (pointsOf (graph.curvePath)[100].y, 100.0f - 20.0f * std::log10 (2.0f) * k, 1.0e-3f);
}

TEST_F (Graph, APlainDelayShowsAStraightFallingPhase)
{
    // Short and long delays: at 400 pixels a delay of 64 samples turns by more than 2 pi
    // between neighbouring columns at the top of the range.
    for (const auto delay : { 8, 30, 64, 200 })
    {
        SCOPED_TRACE (juce::String (delay) + " samples");
        std::vector<float> taps ((size_t) delay + 1, 0.0f);
        taps[(size_t) delay] = 1.0f;
        graph.setCoefficients (taps.data(), (int) taps.size());
        graph.viewMode = CA::FrequencyResponseGraph::phaseView;
        render();

        const auto k = top() / (graph.phaseTopPi * juce::MathConstants<float>::pi);
        const auto points = pointsOf (graph.curvePath);
        ASSERT_EQ (points.size(), 395u);

        for (const auto& p : points)
        {
            const auto expected = -juce::MathConstants<double>::twoPi * graph.xToFrequency (p.x) * delay / graph.sampleRate;
            ASSERT_NEAR ((100.0f - p.y) / k, expected, 2.0e-3) << "at " << graph.xToFrequency (p.x) << " Hz";
        }
    }
}

TEST_F (Graph, NonFiniteValuesNeverBecomePointsOfTheCurve)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct { const char* name; std::vector<float> taps; } cases[] = {
        { "not a number", { 1.0f, nan, 0.5f } },
        { "infinite", { inf, 0.0f, 0.25f } },
        { "overflowing sum", { 3.0e38f, 3.0e38f, 3.0e38f } },
    };

    for (const auto& c : cases)
        for (const auto view : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (c.name) + (view == 0 ? ", magnitude" : ", phase"));
            graph.setCoefficients (c.taps.data(), (int) c.taps.size());
            graph.viewMode = view;
            render();

            for (const auto& p : pointsOf (graph.curvePath))
            {
                ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
                ASSERT_LT (std::abs (p.y), 1.0e7f) << "far off the graph, but inside what the path's bounds hold";
            }
        }
}

TEST_F (Graph, VerticalLinesMarkEveryWholeStepOfEachDecadeInsideTheRange)
{
    const auto lines = graph.gridFrequencies();
    ASSERT_EQ (lines.size(), 7 + 9 + 9 + 1);
    EXPECT_DOUBLE_EQ (lines.getFirst(), 30.0);
    EXPECT_DOUBLE_EQ (lines[7], 100.0);
    EXPECT_DOUBLE_EQ (lines[16], 1000.0);
    EXPECT_DOUBLE_EQ (lines.getLast(), 10000.0);
    EXPECT_FALSE (lines.contains (20000.0));

    graph.minFrequency = 35.0f;
    graph.maxFrequency = 1000.0f;
    EXPECT_EQ (graph.gridFrequencies().getFirst(), 40.0);
    EXPECT_EQ (graph.gridFrequencies().getLast(), 900.0);

    render();
    int vertical = 0;
    for (const auto& p : pointsOf (graph.gridPath))
        vertical += p.y == 2.5f && p.x != 2.5f ? 1 : 0;
    EXPECT_EQ (vertical, graph.gridFrequencies().size());
}

TEST_F (Graph, TooltipNamesFrequencyAndValueUnderTheMouse)
{
    // Two equal taps at a quarter of the rate: cos(pi / 4) is -3.0 dB, the phase -pi / 4.
    const auto taps = fir ({ 0.5f, 0.5f });
    graph.setCoefficients (taps);

    const auto x = graph.frequencyToX (11025.0f);
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 50.0f },
                                         {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph, &graph, juce::Time(),
                                         { x, 50.0f }, juce::Time(), 1, false);

    graph.mouseMove (event);
    EXPECT_EQ (graph.getTooltip(), "11025.0Hz, -3.0dB");

    graph.viewMode = CA::FrequencyResponseGraph::phaseView;
    graph.mouseMove (event);
    EXPECT_EQ (graph.getTooltip(), juce::String (juce::CharPointer_UTF8 ("11025.0Hz, -0.25\xcf\x80rad")));
}

TEST_F (Graph, ARepaintDrawsTheCurveMadeWhenTheResponseArrivedAndNeverWalksTheResponseAgain)
{
    std::vector<float> taps (64);
    juce::Random random (3);
    for (auto& t : taps)
        t = random.nextFloat() - 0.5f;

    const juce::dsp::FIR::Coefficients<float> direct (taps.data(), taps.size());
    setCoefficients (taps);

    // Against the sum over the coefficients at each drawn frequency, wherever the level is
    // clear of the floor.
    const auto expectDirectLevels = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        render();
        const auto points = pointsOf (graph.curvePath);
        const auto levels = levelsDrawn();
        ASSERT_EQ (points.size(), (size_t) graph.getWidth() - 5);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto f = (double) graph.xToFrequency (points[i].x);
            const auto expected = 20.0 * std::log10 (direct.getMagnitudeForFrequency (f, graph.sampleRate));
            if (expected > -60.0)
            {
                ASSERT_NEAR (levels[i], expected, 0.01) << "at " << f << " Hz";
            }
        }
    };

    expectDirectLevels ("as it arrived");

    graph.viewMode = CA::FrequencyResponseGraph::phaseView;
    render();
    const auto phase = pointsOf (graph.curvePath);
    graph.viewMode = CA::FrequencyResponseGraph::magnitudeView;

    // The coefficients wiped behind the graph's back: repaints, in either view and at another
    // size, still draw what the graph made of the response when it arrived.
    auto& held = const_cast<juce::Array<float>&> (graph.getCoefficients().coefficients);
    std::fill (held.begin(), held.end(), 0.0f);
    expectDirectLevels ("after the coefficients are gone");

    graph.viewMode = CA::FrequencyResponseGraph::phaseView;
    render();
    EXPECT_EQ (pointsOf (graph.curvePath), phase);
    graph.viewMode = CA::FrequencyResponseGraph::magnitudeView;

    graph.setSize (300, 200);
    expectDirectLevels ("at another width");
}

TEST_F (Graph, ALongResponseIsAnalysedOffTheMessageThreadAndOnlyTheLatestIsDrawn)
{
    const auto up6 = longImpulse (2.0f), down6 = longImpulse (0.5f, 100000);
    const auto drawn = [this]
    {
        render();
        return ! graph.curvePath.isEmpty();
    };
    const auto expectFlatAt = [this] (double level)
    {
        const auto levels = levelsDrawn();
        ASSERT_EQ (levels.size(), 395u);
        for (const auto l : levels)
            ASSERT_NEAR (l, level, 1.0e-3);
    };

    // Taken up at once: until the analysis arrives the graph draws its grid alone.
    setCoefficients (up6);
    EXPECT_TRUE (graph.isAnalysisPending());
    EXPECT_FALSE (drawn()) << "the message thread did not wait for the analysis";

    ASSERT_TRUE (MessagePump::until (drawn));
    EXPECT_FALSE (graph.isAnalysisPending());
    expectFlatAt (20.0 * std::log10 (2.0));

    // A newer response before the first is analysed: only the newer one is ever drawn.
    setCoefficients (up6);
    setCoefficients (down6);
    ASSERT_TRUE (MessagePump::until (drawn));
    expectFlatAt (20.0 * std::log10 (0.5));

    // A short response is drawn at once, and the long one before it never takes its place.
    setCoefficients (up6);
    graph.setCoefficients (fir ({ 1.0f, 0.0f }));
    EXPECT_FALSE (graph.isAnalysisPending());
    ASSERT_TRUE (drawn());
    expectFlatAt (0.0);

    setCoefficients (down6);
    ASSERT_TRUE (MessagePump::until (drawn));
    expectFlatAt (20.0 * std::log10 (0.5));
}

TEST (GraphLifetime, AGraphDestroyedWhileItAnalysesOrBeforeItsAnalysisIsDeliveredLeavesNothingBehind)
{
    const auto up6 = longImpulse (2.0f);

    // Destroyed at once, during the analysis, and (most likely) with the analysis handed over
    // but not yet delivered by the message loop, which then runs without the graph.
    for (const auto wait : { 0, 50, 1000 })
    {
        SCOPED_TRACE (wait);
        auto graph = std::make_unique<CA::FrequencyResponseGraph>();
        graph->setCoefficients (up6.data(), (int) up6.size());
        juce::Thread::sleep (wait);
        graph.reset();
        MessagePump::run (20);
    }
}

TEST_F (Graph, ALongResponseIsDrawnAsClosely)
{
    // A short filter behind a delay that makes the response long: the magnitude drawn is the
    // filter's, at the usual size and at one wider than any screen.
    std::vector<float> filter (64);
    juce::Random random (7);
    for (auto& t : filter)
        t = random.nextFloat() - 0.5f;

    constexpr size_t delay = 150000;
    std::vector<float> taps (delay + filter.size(), 0.0f);
    std::copy (filter.begin(), filter.end(), taps.begin() + (std::ptrdiff_t) delay);
    setCoefficients (taps);
    ASSERT_TRUE (graph.isAnalysisPending());
    ASSERT_TRUE (MessagePump::until ([this] { return ! graph.isAnalysisPending(); }));

    const juce::dsp::FIR::Coefficients<float> direct (filter.data(), filter.size());

    for (const auto width : { 400, 300, 8000 })
    {
        SCOPED_TRACE (juce::String (width) + " pixels");
        graph.setSize (width, 200);
        image = juce::Image (juce::Image::ARGB, width, 200, true);
        render();
        const auto points = pointsOf (graph.curvePath);
        const auto levels = levelsDrawn();
        ASSERT_EQ (points.size(), (size_t) width - 5);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto f = (double) graph.xToFrequency (points[i].x);
            const auto expected = 20.0 * std::log10 (direct.getMagnitudeForFrequency (f, graph.sampleRate));
            if (expected > -60.0)
            {
                ASSERT_NEAR (levels[i], expected, 0.01) << "at " << f << " Hz";
            }
        }
    }

    // The delay's phase, unwrapped over the whole range.
    std::fill (taps.begin(), taps.end(), 0.0f);
    taps[delay] = 1.0f;
    setCoefficients (taps);
    ASSERT_TRUE (MessagePump::until ([this] { return ! graph.isAnalysisPending(); }));
    graph.viewMode = CA::FrequencyResponseGraph::phaseView;
    graph.phaseTopPi = 1.0e6f;
    render();

    const auto k = top() / (graph.phaseTopPi * juce::MathConstants<float>::pi);
    for (const auto& p : pointsOf (graph.curvePath))
    {
        const auto expected = -juce::MathConstants<double>::twoPi * graph.xToFrequency (p.x) * (double) delay / graph.sampleRate;
        ASSERT_NEAR ((100.0f - p.y) / k, expected, 1.0e-3 * std::abs (expected) + 1.0) << "at " << graph.xToFrequency (p.x) << " Hz";
    }
}

TEST (GraphMemory, AGraphKeepsItsCoefficientsAndASmallAnalysisWhateverTheResponsesLength)
{
    // The coefficients, which the tooltip reads, and at most this much for the curve.
    constexpr size_t analysisBound = 1 << 20;

    for (const auto length : { 2000, 100000, CA::UserIrElement::maxSamples })
    {
        SCOPED_TRACE (length);
        CA::FrequencyResponseGraph graph;
        graph.setSize (400, 200);
        const auto taps = longImpulse (0.5f, length);
        graph.setCoefficients (taps.data(), length);
        ASSERT_TRUE (MessagePump::until ([&] { return ! graph.isAnalysisPending(); }));

        const auto coefficientBytes = (size_t) length * sizeof (float);
        EXPECT_GE (graph.getBytesKept(), coefficientBytes);
        EXPECT_LE (graph.getBytesKept(), coefficientBytes + analysisBound)
            << "analysis kept: " << (graph.getBytesKept() - coefficientBytes) << " bytes";
    }
}

TEST (GraphLifetime, AllGraphsShareOneAnalysisThreadAndEachDrawsItsOwnLatestResponse)
{
    // One graph per open editor, each with a long response of its own level.
    constexpr int numGraphs = 8;
    const auto threadsBefore = threads();
    std::vector<std::unique_ptr<CA::FrequencyResponseGraph>> graphs;
    std::vector<float> gains;

    for (int i = 0; i < numGraphs; ++i)
    {
        graphs.push_back (std::make_unique<CA::FrequencyResponseGraph>());
        graphs.back()->setSize (400, 200);
        gains.push_back (0.25f * (float) (i + 1));
        const auto taps = longImpulse (gains.back(), 200000);
        graphs.back()->setCoefficients (taps.data(), (int) taps.size());
    }

    EXPECT_LE (threads() - threadsBefore, 1);

    // Destroyed while its analysis runs or waits: the others' are not held up.
    graphs.front().reset();

    const auto allDrawn = [&]
    {
        return std::all_of (graphs.begin() + 1, graphs.end(), [] (const auto& g) { return ! g->isAnalysisPending(); });
    };
    ASSERT_TRUE (MessagePump::until (allDrawn));

    for (int i = 1; i < numGraphs; ++i)
    {
        juce::Image image (juce::Image::ARGB, 400, 200, true);
        juce::Graphics g (image);
        graphs[(size_t) i]->paint (g);

        const auto expected = juce::Decibels::gainToDecibels (gains[(size_t) i]);
        const auto* graph = graphs[(size_t) i].get();
        const auto top = 100.0f - 195.0f / (float) (graph->numGridLines + 1) - 2.5f;
        const auto points = pointsOf (graph->curvePath);
        ASSERT_EQ (points.size(), 395u);
        EXPECT_NEAR ((100.0f - points[200].y) / (top / graph->magnitudeTopDb), expected, 1.0e-3) << "graph " << i;
    }

    // The thread ends with the last graph, so nothing of the code runs once the host lets it go.
    graphs.clear();
    EXPECT_TRUE (MessagePump::until ([] { return analysisThreads() == 0; }, 2000));
}
