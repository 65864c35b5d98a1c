#pragma once

#include <utility>
#include <vector>

// A natural cubic spline (zero curvature at both ends) through points given in rising x.
// Outside the points it continues the end segments' polynomials.
class CubicSpline
{
public:
    struct Segment
    {
        float x, a, b, c, d;   // value at t: a + b dt + c dt^2 + d dt^3, dt = t - x
    };

    using Point = std::pair<float, float>;

    // Replaces any earlier segments. Fewer than two points leave the spline empty.
    void build (const std::vector<Point>& points);

    // An empty spline evaluates to 0.
    float evaluate (float x) const noexcept;

    const std::vector<Segment>& getSegments() const noexcept    { return segments; }

private:
    std::vector<Segment> segments;
};
