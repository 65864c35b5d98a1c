#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace CA
{
// A design's values in a fixed array, in the layouts below (3 values first order, 5 second
// order). Designs made this way allocate nothing, so they can run where a host's automation
// arrives: on the audio thread.
template <typename NumericType>
struct FilterValues
{
    std::array<NumericType, 5> values {};
    int count = 0;   // may exceed the array for a set that is not first or second order

    FilterValues() = default;
    FilterValues (std::initializer_list<NumericType> list) noexcept
    {
        for (auto v : list)
            add (v);
    }

    template <typename ArrayType>
    static FilterValues of (const ArrayType& array) noexcept
    {
        FilterValues result;
        for (int i = 0; i < array.size(); ++i)
            result.add (static_cast<NumericType> (array[i]));
        return result;
    }

    void add (NumericType v) noexcept
    {
        if (count < (int) values.size())
            values[(size_t) count] = v;
        ++count;
    }

    int size() const noexcept                          { return count; }
    NumericType operator[] (int i) const noexcept      { return values[(size_t) i]; }
};

// Direct-form coefficients designed from analog prototypes through a bilinear transform that is
// prewarped at each filter's own frequency, so the digital response meets the prototype exactly
// there. Layout as juce::dsp::IIR::Coefficients, normalised by a0:
// first order [b0, b1, a1], second order [b0, b1, b2, a1, a2].
template <typename NumericType>
struct CoeffIIR : public juce::dsp::IIR::Coefficients<NumericType>
{
    using Ptr = juce::ReferenceCountedObjectPtr<CoeffIIR>;

    // 2 pi and pi as the floats every design uses.
    static constexpr float twoPi = 6.2831855f;
    static constexpr float pi = 3.1415927f;

    CoeffIIR() = default;

    CoeffIIR (std::initializer_list<NumericType> values)
    {
        setValues (values);
    }

    void setValues (std::initializer_list<NumericType> values)
    {
        this->coefficients.clearQuick();

        for (auto v : values)
            this->coefficients.add (v);
    }

    int getNumValues() const noexcept    { return this->coefficients.size(); }

    static Ptr fromValues (const FilterValues<NumericType>& v)
    {
        Ptr result = new CoeffIIR();
        result->coefficients.clearQuick();   // the framework's default set holds five zeros
        for (int i = 0; i < juce::jmin (v.size(), (int) v.values.size()); ++i)
            result->coefficients.add (v[i]);
        return result;
    }

    //==============================================================================
    // H(s) = g s / (s + w)
    static Ptr makeHighPass1 (double sampleRate, NumericType frequency, NumericType gain)
    {
        if (sampleRate <= 0)
            return identity (true);

        const NumericType w = angular (frequency);
        return bilinearTransform (sampleRate, frequency, 0, gain, 0, w, 1, 0, true);
    }

    // Gain g at DC, unity at high frequencies.
    static Ptr makeLowShelf1 (double sampleRate, NumericType frequency, NumericType gain)
    {
        if (sampleRate <= 0)
            return identity (true);

        const NumericType w = angular (frequency);

        if (gain >= 1)
            return bilinearTransform (sampleRate, frequency, gain * w, 1, 0, w, 1, 0, true);

        return bilinearTransform (sampleRate, frequency, w, 1, 0, w / gain, 1, 0, true);
    }

    // Unity at DC, gain g at high frequencies.
    static Ptr makeHighShelf1 (double sampleRate, NumericType frequency, NumericType gain)
    {
        if (sampleRate <= 0)
            return identity (true);

        const NumericType w = angular (frequency);

        if (gain >= 1)
            return bilinearTransform (sampleRate, frequency, w, gain, 0, w, 1, 0, true);

        return bilinearTransform (sampleRate, frequency, w, 1, 0, w, 1 / gain, 0, true);
    }

    // H(s) = g w^2 / (s^2 + (w/Q) s + w^2)
    static Ptr makeLowPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designLowPass2 (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designLowPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        if (sampleRate <= 0)
            return identityValues (false);

        const NumericType w = angular (frequency);
        return bilinearValues (sampleRate, frequency, gain * w * w, 0, 0, w * w, w / q, 1, false);
    }

    // H(s) = g s^2 / (s^2 + (w/Q) s + w^2)
    static Ptr makeHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designHighPass2 (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        if (sampleRate <= 0)
            return identityValues (false);

        const NumericType w = angular (frequency);
        return bilinearValues (sampleRate, frequency, 0, 0, gain, w * w, w / q, 1, false);
    }

    // Gain g at f; a cut is the exact reciprocal of the boost of the same size.
    static Ptr makeBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designBell (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        if (sampleRate <= 0)
            return identityValues (false);

        const NumericType w = angular (frequency);

        if (gain >= 1)
            return bilinearValues (sampleRate, frequency, w * w, gain * w / q, 1, w * w, w / q, 1, false);

        return bilinearValues (sampleRate, frequency, w * w, w / q, 1, w * w, w / (gain * q), 1, false);
    }

    //==============================================================================
    // Maps H(s) = (B0 + B1 s + B2 s^2) / (A0 + A1 s + A2 s^2) to digital coefficients, prewarped
    // at warpFrequency (no prewarp when it is 0 or less).
    static Ptr bilinearTransform (double sampleRate, NumericType warpFrequency,
                                  NumericType B0, NumericType B1, NumericType B2,
                                  NumericType A0, NumericType A1, NumericType A2,
                                  bool firstOrder)
    {
        return fromValues (bilinearValues (sampleRate, warpFrequency, B0, B1, B2, A0, A1, A2, firstOrder));
    }

    static FilterValues<NumericType> bilinearValues (double sampleRate, NumericType warpFrequency,
                                                     NumericType B0, NumericType B1, NumericType B2,
                                                     NumericType A0, NumericType A1, NumericType A2,
                                                     bool firstOrder) noexcept
    {
        if (sampleRate <= 0)
            return identityValues (firstOrder);

        double K = 2.0 * sampleRate;

        if (warpFrequency > 0)
        {
            // Clamped just below Nyquist so the tangent stays finite for any requested frequency.
            const float fw = std::min (static_cast<float> (warpFrequency),
                                       static_cast<float> (sampleRate * 0.9975 * 0.5));
            K = static_cast<double> (twoPi * fw / std::tan (pi * fw / static_cast<float> (sampleRate)));
        }

        const double b0s = B0, b1s = B1, b2s = B2, a0s = A0, a1s = A1, a2s = A2;
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

        if (B2 != 0 || A2 != 0)
        {
            const double KK = K * K;
            const double D = a0s + a1s * K + a2s * KK;
            b0 = (b0s + b1s * K + b2s * KK) / D;
            b1 = 2.0 * (b0s - b2s * KK) / D;
            b2 = (b0s - b1s * K + b2s * KK) / D;
            a1 = 2.0 * (a0s - a2s * KK) / D;
            a2 = (a0s - a1s * K + a2s * KK) / D;
        }
        else if (B1 != 0 || A1 != 0)
        {
            const double D = a0s + a1s * K;
            b0 = (b0s + b1s * K) / D;
            b1 = (b0s - b1s * K) / D;
            a1 = (a0s - a1s * K) / D;
        }
        else
        {
            b0 = b0s / a0s;
        }

        if (firstOrder)
            return { NumericType (b0), NumericType (b1), NumericType (a1) };

        return { NumericType (b0), NumericType (b1), NumericType (b2), NumericType (a1), NumericType (a2) };
    }

    static Ptr identity (bool firstOrder)
    {
        return fromValues (identityValues (firstOrder));
    }

    static FilterValues<NumericType> identityValues (bool firstOrder) noexcept
    {
        if (firstOrder)
            return { 1, 0, 0 };

        return { 1, 0, 0, 0, 0 };
    }

protected:
    static NumericType angular (NumericType frequency) noexcept
    {
        return static_cast<NumericType> (twoPi) * frequency;
    }
};

//==============================================================================
// The same filters in lattice-ladder form: first order [l0, l1, k], second order
// [l0, l1, k1, l2, k2]. Reflection coefficients of a stable filter lie inside (-1, 1) and stay
// there along a straight glide, so these values can be interpolated per sample while a
// setting moves; direct-form values cannot.
template <typename NumericType>
struct CoeffLattice : public CoeffIIR<NumericType>
{
    using Ptr = juce::ReferenceCountedObjectPtr<CoeffLattice>;
    using Direct = CoeffIIR<NumericType>;

    static Ptr makeLowPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designLowPass2 (sampleRate, frequency, q, gain));
    }

    static Ptr makeHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designHighPass2 (sampleRate, frequency, q, gain));
    }

    static Ptr makeBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromValues (designBell (sampleRate, frequency, q, gain));
    }

    // Unity at DC, gain g at high frequencies; q2 shapes the numerator (0 or less: same as q).
    static Ptr makeHighShelf2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain, NumericType q2)
    {
        return fromValues (designHighShelf2 (sampleRate, frequency, q, gain, q2));
    }

    // The same designs as lattice values, made without allocating.
    static FilterValues<NumericType> designLowPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        return latticeOf (Direct::designLowPass2 (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        return latticeOf (Direct::designHighPass2 (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain) noexcept
    {
        return latticeOf (Direct::designBell (sampleRate, frequency, q, gain));
    }

    static FilterValues<NumericType> designHighShelf2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain, NumericType q2) noexcept
    {
        if (sampleRate <= 0)
            return latticeOf (Direct::identityValues (false));

        const NumericType G = gain >= 1 ? gain : 1 / gain;

        if (q2 <= 0)
            q2 = q;

        const NumericType w = Direct::angular (frequency);
        const NumericType nb0 = w * w, nb1 = w * std::sqrt (G) / q2, nb2 = G;
        const NumericType da0 = w * w, da1 = w / q, da2 = 1;

        if (gain >= 1)
            return latticeOf (Direct::bilinearValues (sampleRate, frequency, nb0, nb1, nb2, da0, da1, da2, false));

        return latticeOf (Direct::bilinearValues (sampleRate, frequency, da0, da1, da2, nb0, nb1, nb2, false));
    }

    static Ptr fromDirect (const Direct& direct)
    {
        return fromValues (latticeOf (FilterValues<NumericType>::of (direct.coefficients)));
    }

    static Ptr fromValues (const FilterValues<NumericType>& latticeValues)
    {
        Ptr lattice = new CoeffLattice();
        lattice->coefficients.clearQuick();
        for (int i = 0; i < juce::jmin (latticeValues.size(), (int) latticeValues.values.size()); ++i)
            lattice->coefficients.add (latticeValues[i]);
        return lattice;
    }

    // The lattice form of a direct-form set; any other count than 3 or 5 gives an empty set.
    static FilterValues<NumericType> latticeOf (const FilterValues<NumericType>& d) noexcept
    {
        const int count = d.size();

        if (count == 3 || count == 4)
        {
            const auto b0 = d[0], b1 = d[1], a1 = d[2];
            return { b0 - b1 * a1, b1, a1 };
        }

        if (count == 5 || count == 6)
            return secondOrderLattice (d[0], d[1], d[2], d[3], d[4]);

        return {};
    }

    // Replaces this object's values with the lattice form of a direct-form set.
    void toLatticeCoefficients (const Direct& direct)
    {
        const auto lattice = latticeOf (FilterValues<NumericType>::of (direct.coefficients));
        this->coefficients.clearQuick();

        for (int i = 0; i < lattice.size(); ++i)
            this->coefficients.add (lattice[i]);
    }

    static FilterValues<NumericType> secondOrderLattice (NumericType b0, NumericType b1, NumericType b2, NumericType a1, NumericType a2) noexcept
    {
        const NumericType k1 = a1 / (1 + a2);
        const NumericType k2 = a2;
        const NumericType l2 = b2;
        const NumericType l1 = b1 - a1 * b2;
        const NumericType l0 = b0 - l1 * k1 - l2 * k2;

        return { l0, l1, k1, l2, k2 };
    }
};
}
