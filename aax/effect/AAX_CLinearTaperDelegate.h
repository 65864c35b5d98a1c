/*
 * Maps a parameter's value linearly between a minimum and a maximum onto the 0..1 normalized scale
 * and back, clamping values into the range; the bounds may be given in either order.
 */
#pragma once
// A straight line from the parameter's range onto the host's 0..1.
#include "aax/effect/AAX_IParameter.h"
#include <algorithm>

template <typename T, int32_t RealPrecision = 0>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate (T minimumValue = T (0), T maximumValue = T (1)) : minimum (minimumValue), maximum (maximumValue) {}

    AAX_CLinearTaperDelegate* Duplicate() const override { return new AAX_CLinearTaperDelegate (*this); }
    T RangeMaximum() const override { return maximum; }
    T RangeMinimum() const override { return minimum; }

    T ConstrainValue (T value) const override
    {
        // Using min and max lets a reversed range work: with minimum 10 and maximum 0, a value of
        // 12 becomes 10.
        const double a = double (minimum), b = double (maximum);
        if (a == b)
            return minimum;
        return T (std::clamp (double (value), std::min (a, b), std::max (a, b)));
    }

    T NormalizedToValue (double normalized) const override
    {
        // With range 0..10, 0.25 gives 2.5; a normalized value outside 0..1 is clamped back into
        // the range.
        return ConstrainValue (T ((double (maximum) - double (minimum)) * normalized + double (minimum)));
    }

    double ValueToNormalized (T value) const override
    {
        const double w = double (ConstrainValue (value)), a = double (minimum), b = double (maximum);
        // An empty range would divide by zero, so the midpoint is reported instead.
        if (a == b)
            return 0.5;
        return (w - a) / (b - a);
    }

private:
    T minimum, maximum;
};
