#include "engine/dsp/CubicSpline.h"

#include <juce_core/juce_core.h>

#include <algorithm>

void CubicSpline::build (const std::vector<Point>& points)
{
    segments.clear();

    const auto n = static_cast<int> (points.size());

    if (n < 2)
        return;

    // Solved in double: the float segments are then as exact as they can be.
    std::vector<double> x (static_cast<size_t> (n)), y (static_cast<size_t> (n));

    for (int i = 0; i < n; ++i)
    {
        x[(size_t) i] = points[(size_t) i].first;
        y[(size_t) i] = points[(size_t) i].second;
        jassert (i == 0 || x[(size_t) i] > x[(size_t) i - 1]);   // points must rise strictly in x
    }

    std::vector<double> h ((size_t) n - 1), alpha ((size_t) n, 0.0), l ((size_t) n, 1.0),
                        mu ((size_t) n, 0.0), z ((size_t) n, 0.0), c ((size_t) n, 0.0);

    for (size_t i = 0; i + 1 < (size_t) n; ++i)
        h[i] = x[i + 1] - x[i];

    for (size_t i = 1; i + 1 < (size_t) n; ++i)
        alpha[i] = 3.0 / h[i] * (y[i + 1] - y[i]) - 3.0 / h[i - 1] * (y[i] - y[i - 1]);

    for (size_t i = 1; i + 1 < (size_t) n; ++i)
    {
        l[i] = 2.0 * (x[i + 1] - x[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }

    segments.resize ((size_t) n - 1);

    for (auto j = static_cast<size_t> (n) - 1; j-- > 0;)
    {
        c[j] = z[j] - mu[j] * c[j + 1];
        const auto b = (y[j + 1] - y[j]) / h[j] - h[j] * (c[j + 1] + 2.0 * c[j]) / 3.0;
        const auto d = (c[j + 1] - c[j]) / (3.0 * h[j]);

        segments[j] = { (float) x[j], (float) y[j], (float) b, (float) c[j], (float) d };
    }
}

float CubicSpline::evaluate (float x) const noexcept
{
    if (segments.empty())
        return 0.0f;

    // The segment that starts before x; the first one for x at or before the first point,
    // the last one beyond every start.
    const auto firstNotBelow = std::lower_bound (segments.begin(), segments.end(), x,
                                                 [] (const Segment& s, float value) { return s.x < value; });
    const auto index = firstNotBelow == segments.begin() ? 0
                                                          : static_cast<size_t> (firstNotBelow - segments.begin()) - 1;
    const auto& s = segments[index];
    const auto dt = x - s.x;

    return s.a + dt * (s.b + dt * (s.c + dt * s.d));
}
