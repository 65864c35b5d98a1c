/*
 * Checks that CubicSpline continues a two-point line past both ends and reproduces a natural
 * spline through three points that was solved by hand. It also checks that an empty or one-point
 * spline evaluates to zero, even after it replaces a spline that was already built.
 */
#include <gtest/gtest.h>

#include "engine/dsp/CubicSpline.h"

namespace
{
    struct Probe
    {
        float x, expected;
    };

    void expectValues (const CubicSpline& spline, std::initializer_list<Probe> probes)
    {
        for (const auto& p : probes)
            EXPECT_NEAR (spline.evaluate (p.x), p.expected, 1.0e-5f) << "at x = " << p.x;
    }
}

TEST (CubicSpline, TwoPointsGiveAStraightLineThatContinuesOutside)
{
    CubicSpline spline;
    // The slope is (6 - 2) / (3 - 1) = 2, so x = -1 gives 2 + 2 * (-2) = -2 and x = 5 gives 10:
    // the one segment is used past both ends.
    spline.build ({ { 1.0f, 2.0f }, { 3.0f, 6.0f } });

    expectValues (spline, { { -1.0f, -2.0f }, { 1.0f, 2.0f }, { 2.0f, 4.0f }, { 3.0f, 6.0f }, { 5.0f, 10.0f } });
}

TEST (CubicSpline, NaturalSplineThroughThreePointsMatchesHandSolution)
{
    // Points (0,0), (1,1), (3,0) solved by hand: S0 = 1.25t - 0.25t^3,
    // S1 = 1 + 0.5dt - 0.75dt^2 + 0.125dt^3 (dt = t - 1); zero curvature at both ends.
    CubicSpline spline;
    spline.build ({ { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 3.0f, 0.0f } });

    const auto& s = spline.getSegments();
    ASSERT_EQ (s.size(), 2u);
    // Each row is the segment's start x, then a, b, c, d in powers of (t - x); for example, S0 at
    // t = 0.5 is 1.25 * 0.5 - 0.25 * 0.125 = 0.59375.
    const float expected[2][5] { { 0.0f, 0.0f, 1.25f, 0.0f, -0.25f }, { 1.0f, 1.0f, 0.5f, -0.75f, 0.125f } };
    for (size_t i = 0; i < 2; ++i)
    {
        const float actual[5] { s[i].x, s[i].a, s[i].b, s[i].c, s[i].d };
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (actual[k], expected[i][k], 1.0e-6f) << "segment " << i << " coefficient " << k;
    }

    // Inside, at the knots, and beyond both ends (the end segments continue).
    expectValues (spline, { { 0.0f, 0.0f }, { 0.5f, 0.59375f }, { 1.0f, 1.0f }, { 2.0f, 0.875f },
                            { 3.0f, 0.0f }, { -1.0f, -1.0f }, { 4.0f, -0.875f } });
}

TEST (CubicSpline, EmptyOrSinglePointEvaluatesToZeroAndRebuildReplaces)
{
    CubicSpline spline;
    EXPECT_EQ (spline.evaluate (0.3f), 0.0f);

    spline.build ({ { 0.0f, 1.0f }, { 1.0f, 3.0f } });
    EXPECT_NEAR (spline.evaluate (0.5f), 2.0f, 1.0e-6f);

    // A single point leaves no segments, so the earlier line through (0,1) and (1,3) must be gone
    // and evaluate falls back to zero.
    spline.build ({ { 0.0f, 5.0f } });
    EXPECT_TRUE (spline.getSegments().empty());
    EXPECT_EQ (spline.evaluate (0.5f), 0.0f);
}
