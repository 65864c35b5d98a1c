#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace CA
{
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
        if (sampleRate <= 0)
            return identity (false);

        const NumericType w = angular (frequency);
        return bilinearTransform (sampleRate, frequency, gain * w * w, 0, 0, w * w, w / q, 1, false);
    }

    // H(s) = g s^2 / (s^2 + (w/Q) s + w^2)
    static Ptr makeHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        if (sampleRate <= 0)
            return identity (false);

        const NumericType w = angular (frequency);
        return bilinearTransform (sampleRate, frequency, 0, 0, gain, w * w, w / q, 1, false);
    }

    // Gain g at f; a cut is the exact reciprocal of the boost of the same size.
    static Ptr makeBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        if (sampleRate <= 0)
            return identity (false);

        const NumericType w = angular (frequency);

        if (gain >= 1)
            return bilinearTransform (sampleRate, frequency, w * w, gain * w / q, 1, w * w, w / q, 1, false);

        return bilinearTransform (sampleRate, frequency, w * w, w / q, 1, w * w, w / (gain * q), 1, false);
    }

    //==============================================================================
    // Maps H(s) = (B0 + B1 s + B2 s^2) / (A0 + A1 s + A2 s^2) to digital coefficients, prewarped
    // at warpFrequency (no prewarp when it is 0 or less).
    static Ptr bilinearTransform (double sampleRate, NumericType warpFrequency,
                                  NumericType B0, NumericType B1, NumericType B2,
                                  NumericType A0, NumericType A1, NumericType A2,
                                  bool firstOrder)
    {
        if (sampleRate <= 0)
            return identity (firstOrder);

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
            return new CoeffIIR ({ NumericType (b0), NumericType (b1), NumericType (a1) });

        return new CoeffIIR ({ NumericType (b0), NumericType (b1), NumericType (b2), NumericType (a1), NumericType (a2) });
    }

    static Ptr identity (bool firstOrder)
    {
        if (firstOrder)
            return new CoeffIIR ({ 1, 0, 0 });

        return new CoeffIIR ({ 1, 0, 0, 0, 0 });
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
        return fromDirect (*Direct::makeLowPass2 (sampleRate, frequency, q, gain));
    }

    static Ptr makeHighPass2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromDirect (*Direct::makeHighPass2 (sampleRate, frequency, q, gain));
    }

    static Ptr makeBell (double sampleRate, NumericType frequency, NumericType q, NumericType gain)
    {
        return fromDirect (*Direct::makeBell (sampleRate, frequency, q, gain));
    }

    // Unity at DC, gain g at high frequencies; q2 shapes the numerator (0 or less: same as q).
    static Ptr makeHighShelf2 (double sampleRate, NumericType frequency, NumericType q, NumericType gain, NumericType q2)
    {
        if (sampleRate <= 0)
            return fromDirect (*Direct::identity (false));

        const NumericType G = gain >= 1 ? gain : 1 / gain;

        if (q2 <= 0)
            q2 = q;

        const NumericType w = Direct::angular (frequency);
        const NumericType nb0 = w * w, nb1 = w * std::sqrt (G) / q2, nb2 = G;
        const NumericType da0 = w * w, da1 = w / q, da2 = 1;

        if (gain >= 1)
            return fromDirect (*Direct::bilinearTransform (sampleRate, frequency, nb0, nb1, nb2, da0, da1, da2, false));

        return fromDirect (*Direct::bilinearTransform (sampleRate, frequency, da0, da1, da2, nb0, nb1, nb2, false));
    }

    static Ptr fromDirect (const Direct& direct)
    {
        Ptr lattice = new CoeffLattice();
        lattice->toLatticeCoefficients (direct);
        return lattice;
    }

    // Replaces this object's values with the lattice form of a direct-form set.
    void toLatticeCoefficients (const Direct& direct)
    {
        const auto& d = direct.coefficients;
        const int count = d.size();
        this->coefficients.clearQuick();

        if (count == 3 || count == 4)
        {
            const auto b0 = d[0], b1 = d[1], a1 = d[2];
            this->coefficients.add (b0 - b1 * a1);
            this->coefficients.add (b1);
            this->coefficients.add (a1);
        }
        else if (count == 5 || count == 6)
        {
            setSecondOrderLattice (d[0], d[1], d[2], d[3], d[4]);
        }
    }

    void setSecondOrderLattice (NumericType b0, NumericType b1, NumericType b2, NumericType a1, NumericType a2)
    {
        const NumericType k1 = a1 / (1 + a2);
        const NumericType k2 = a2;
        const NumericType l2 = b2;
        const NumericType l1 = b1 - a1 * b2;
        const NumericType l0 = b0 - l1 * k1 - l2 * k2;

        this->coefficients.add (l0);
        this->coefficients.add (l1);
        this->coefficients.add (k1);
        this->coefficients.add (l2);
        this->coefficients.add (k2);
    }
};
}
