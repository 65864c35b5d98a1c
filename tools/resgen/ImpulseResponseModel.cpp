#include "ImpulseResponseModel.h"

#include "Filters.h"
#include "GuitarBodies.h"
#include "Prng.h"
#include "engine/ImpulseResponseNames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ResGen
{
    namespace
    {
        constexpr double fs = irSampleRate;
        constexpr double speedOfSound = 343.0;                          // m/s
        constexpr std::array<double, gridSize> distancesInches { 2.0, 11.0, 20.0 };

        // How much of the near field each distance still hears: at 2 inch the microphone sees
        // the local motion under it, at 20 inch mostly the body as a whole.
        constexpr std::array<double, gridSize> nearFieldShare { 1.0, 0.6, 0.4 };

        double distanceMetres (int column) { return distancesInches[(size_t) column] * 0.0254; }

        //==============================================================================
        // Body: the modal sum H = 1 + sum a_i w_i R_i, where 1 is the broadband radiation of the
        // strings and top, R_i a damped mode of unit peak gain and w_i the coupling of that mode
        // at the microphone's place.
        struct Mode
        {
            double hz, q, amplitude;
            std::array<double, gridSize> rowWeight;   // near field at neck side, sound hole, bridge side
            double farWeight;                         // the mode heard from afar or via the room
            std::array<double, gridSize> sideWeight;  // near-field asymmetry along the body, per row
        };

        std::vector<Mode> bodyModes (int guitar)
        {
            const auto& body = guitarBodies[(size_t) guitar];
            std::vector<Mode> modes;

            // The air resonance radiates from the sound hole; the top mode peaks under the bridge.
            // Seen across the body (the figure-of-eight), the hole lies ahead of the neck-side
            // position and behind the bridge-side one, and right under the sound-hole one.
            modes.push_back ({ body.airHz, body.airQ, 2.5, { 0.50, 1.0, 0.35 }, 0.60, { 0.4, 0.0, -0.35 } });
            modes.push_back ({ body.topHz, body.topQ, 1.3, { 0.50, 0.80, 1.10 }, 0.80, { 0.3, 0.2, 0.05 } });

            // Higher plate and cavity modes, denser towards a few kHz. Their coupling follows a
            // standing wave along the body (position u from the neck joint to the tail), so it
            // changes, and can change sign, from one position to the next.
            constexpr std::array<double, 15> ratios { 1.52, 1.93, 2.41, 2.93, 3.52, 4.2, 5.0, 5.9,
                                                      7.0, 8.3, 9.8, 11.6, 13.7, 16.2, 19.1 };
            constexpr std::array<double, gridSize> u { 0.20, 0.42, 0.66 };
            Prng rng (mixSeed (0xb0d1e5ull, (std::uint64_t) guitar));

            for (size_t i = 0; i < ratios.size(); ++i)
            {
                Mode m;
                m.hz = body.topHz * ratios[i] * (1.0 + 0.06 * rng.bipolar());
                m.q = 16.0 + 24.0 * rng.uniform();
                m.amplitude = 0.9 * std::pow (0.88, (double) i) * (0.55 + 0.9 * rng.uniform());
                const auto order = 1.0 + (double) (i % 4);
                const auto phase = 0.3 * pi * rng.uniform();

                const auto polarity = rng.uniform() < 0.5 ? -1.0 : 1.0;

                for (size_t r = 0; r < gridSize; ++r)
                {
                    m.rowWeight[r] = 0.3 + 0.7 * std::sin (pi * order * u[r] + phase);
                    m.sideWeight[r] = 0.8 * polarity * std::cos (pi * order * u[r] + phase);   // the slope of the shape
                }

                // The bridge drives the top's midrange hardest.
                if (m.hz < 1000.0)
                    m.rowWeight[2] *= 1.25;

                m.farWeight = 0.6;
                modes.push_back (m);
            }

            return modes;
        }

        // The modal sum: broadband * x + sum a_i w_i R_i(x).
        template <typename WeightOfMode>
        std::vector<double> throughModes (const std::vector<Mode>& modes, const std::vector<double>& excitation,
                                          double broadband, WeightOfMode weightOf)
        {
            auto out = excitation;

            for (auto& s : out)
                s *= broadband;

            for (const auto& m : modes)
            {
                const auto weight = weightOf (m);
                auto ring = excitation;
                Biquad::resonance (fs, m.hz, m.q).process (ring);

                for (size_t n = 0; n < out.size(); ++n)
                    out[n] += m.amplitude * weight * ring[n];
            }

            return out;
        }

        // Runs the excitation through the body; near 0 gives the far-field body. Below the air
        // resonance the air in the hole moves against the top and cancels its radiation, so the
        // body falls away there at 12 dB per octave.
        std::vector<double> throughBody (const std::vector<Mode>& modes, int row, double near,
                                         const std::vector<double>& excitation)
        {
            auto out = throughModes (modes, excitation, 1.0, [row, near] (const Mode& m)
            {
                return m.farWeight + near * (m.rowWeight[(size_t) row] - m.farWeight);
            });

            Biquad::highPass (fs, 0.7 * modes.front().hz, 0.7).process (out);
            return out;
        }

        // What a figure-of-eight with its null on the guitar hears of the near field: not the
        // even radiation, which reaches both lobes alike and cancels, but the body's asymmetry
        // along its length, plus a trace of the broadband sound from the edges.
        std::vector<double> asymmetricBody (const std::vector<Mode>& modes, int row, const std::vector<double>& excitation)
        {
            return throughModes (modes, excitation, 0.015, [row] (const Mode& m) { return m.sideWeight[(size_t) row]; });
        }

        // What the microphone position adds to the near-field sound beyond the modes.
        std::vector<Biquad> positionVoicing (int row, double near)
        {
            const auto scale = 0.4 + 0.6 * near;

            switch (row)
            {
                case 0:  // neck side: less boom, more of the strings' brightness
                    return { Biquad::lowShelf (fs, 130.0, -2.5 * scale), Biquad::highShelf (fs, 3500.0, 3.0 * scale) };
                case 2:  // bridge side: top-plate midrange and the pick's attack
                    return { Biquad::peak (fs, 500.0, 0.8, 2.0 * scale), Biquad::peak (fs, 2200.0, 0.9, 2.5 * scale) };
                default:
                    return {};
            }
        }

        //==============================================================================
        // Pickups: what the correction must add to or take from each pickup's own sound.
        std::vector<Biquad> pickupCorrection (Pickup pickup)
        {
            if (pickup == Pickup::piezo)
                return { Biquad::lowShelf (fs, 220.0, 1.5),          // body the saddle does not hear
                         Biquad::peak (fs, 1900.0, 0.8, -6.0),       // the 1..3 kHz "quack"
                         Biquad::peak (fs, 3000.0, 1.4, -2.0),
                         Biquad::highShelf (fs, 9000.0, -2.0) };     // brittle top

            return { Biquad::lowShelf (fs, 190.0, 2.5),              // body
                     Biquad::peak (fs, 750.0, 1.0, -2.0),            // the coil's mid hump
                     Biquad::highShelf (fs, 4500.0, 7.0) };          // air above the coil's roll-off
        }

        //==============================================================================
        // Microphones: first-order polar pattern omni + gradient * cos(theta), and the capsule's
        // frequency response on axis.
        struct Microphone
        {
            double omni, gradient;
            std::vector<Biquad> response;
        };

        Microphone microphone (int mic)
        {
            switch (mic)
            {
                case 1:  // hypercardioid dynamic: smooth, highs rolled off above about 12 kHz
                    return { 0.25, 0.75, { Biquad::highPass (fs, 45.0, 0.7), Biquad::peak (fs, 4500.0, 0.8, 1.5),
                                           Biquad::lowPass (fs, 11500.0, 0.6), Biquad::onePoleLowPass (fs, 16000.0) } };
                case 2:  // cardioid dynamic: presence peak, low and high roll-off
                    return { 0.5, 0.5, { Biquad::highPass (fs, 70.0, 0.5), Biquad::lowShelf (fs, 250.0, -3.0),
                                         Biquad::peak (fs, 5600.0, 1.2, 5.5), Biquad::peak (fs, 2500.0, 1.0, 1.5),
                                         Biquad::lowPass (fs, 13000.0, 0.7) } };
                default: // small-diaphragm condenser, cardioid: flat with an extended top
                    return { 0.5, 0.5, { Biquad::highPass (fs, 35.0, 0.707), Biquad::highShelf (fs, 10000.0, 1.5),
                                         Biquad::lowPass (fs, 19500.0, 0.707) } };
            }
        }

        // Proximity effect of a gradient capsule at distance r: |H| = sqrt(1 + (B c / (w r))^2),
        // built as the shelf (s + wl + wp) / (s + wl), wp = B c / r, flattened below wl by the
        // capsule's own bass compensation. Real capsules are voiced to tame it, hence the factor.
        Biquad proximity (double gradient, double r)
        {
            constexpr double tame = 1.0, floorHz = 80.0;
            const auto proximityHz = tame * gradient * speedOfSound / (2.0 * pi * r);
            return Biquad::firstOrder (fs, floorHz + proximityHz, floorHz);
        }

        //==============================================================================
        // Room: a small treated studio, the guitar at S facing +x, the microphone on the guitar's
        // axis at distance r pointing back at it. Walls, floor and ceiling by image sources up to
        // third order, then a diffuse tail.
        struct Vec { double x, y, z; };

        constexpr Vec roomSize { 4.7, 3.9, 2.8 };
        constexpr Vec sourcePosition { 1.8, 1.65, 1.05 };
        constexpr double wallReflection = 0.8;
        constexpr double reverbTime = 0.22;          // s, RT60
        constexpr double criticalDistance = 1.1;     // m: direct and diffuse energy are equal here

        struct Arrival { double delaySamples, gain; Vec direction; };

        std::vector<Arrival> reflections (double r)
        {
            const Vec mic { sourcePosition.x + r, sourcePosition.y, sourcePosition.z };
            std::vector<Arrival> arrivals;

            auto imageCoordinate = [] (double s, double size, int q, int p) { return (1 - 2 * p) * s + 2 * q * size; };

            for (int qx = -1; qx <= 1; ++qx) for (int px = 0; px <= 1; ++px)
            for (int qy = -1; qy <= 1; ++qy) for (int py = 0; py <= 1; ++py)
            for (int qz = -1; qz <= 1; ++qz) for (int pz = 0; pz <= 1; ++pz)
            {
                const auto order = std::abs (2 * qx - px) + std::abs (2 * qy - py) + std::abs (2 * qz - pz);

                if (order == 0 || order > 3)
                    continue;

                const Vec image { imageCoordinate (sourcePosition.x, roomSize.x, qx, px),
                                  imageCoordinate (sourcePosition.y, roomSize.y, qy, py),
                                  imageCoordinate (sourcePosition.z, roomSize.z, qz, pz) };
                const Vec d { image.x - mic.x, image.y - mic.y, image.z - mic.z };
                const auto length = std::sqrt (d.x * d.x + d.y * d.y + d.z * d.z);

                arrivals.push_back ({ (length - r) / speedOfSound * fs,
                                      std::pow (wallReflection, order) * r / length,
                                      { d.x / length, d.y / length, d.z / length } });
            }

            return arrivals;
        }

        // Fractional delay by linear interpolation between two taps.
        void addTap (std::vector<double>& x, double delay, double gain)
        {
            const auto i = (size_t) delay;
            const auto frac = delay - (double) i;

            if (i < x.size())     x[i] += gain * (1.0 - frac);
            if (i + 1 < x.size()) x[i + 1] += gain * frac;
        }

        // Diffuse tail: noise under an exponential decay that fades in after the first reflection;
        // highs die faster than lows.
        std::vector<double> diffuseTail (std::uint64_t seed, double start, double energy)
        {
            std::vector<double> noise ((size_t) irLength);
            Prng rng (seed);

            for (auto& s : noise)
                s = rng.gaussian();

            auto low = noise;
            Biquad::onePoleLowPass (fs, 2500.0).process (low);

            const auto tau = reverbTime * fs / std::log (1000.0);
            const auto ramp = 0.008 * fs;
            std::vector<double> tail (noise.size(), 0.0);

            for (size_t n = 0; n < tail.size(); ++n)
            {
                const auto t = (double) n - start;

                if (t <= 0)
                    continue;

                const auto fadeIn = std::min (1.0, t / ramp);
                tail[n] = fadeIn * (low[n] * std::exp (-t / tau) + (noise[n] - low[n]) * std::exp (-t / (0.45 * tau)));
            }

            double sum = 0;

            for (auto s : tail)
                sum += s * s;

            const auto scale = sum > 0 ? std::sqrt (energy / sum) : 0.0;

            for (auto& s : tail)
                s *= scale;

            return tail;
        }

        void fadeOut (std::vector<double>& x)
        {
            // Raised cosine over the last tenth, reaching zero on the last sample.
            const auto length = x.size() / 10;
            const auto start = x.size() - length;

            for (size_t n = start; n < x.size(); ++n)
            {
                const auto t = (double) (n - start + 1) / (double) length;
                x[n] *= 0.5 * (1.0 + std::cos (pi * t));
            }
        }
    }

    //==============================================================================
    std::vector<Placement> allPlacements()
    {
        std::vector<Placement> list;

        for (int g = 0; g < ImpulseResponseNames::numGuitars; ++g)
            for (int m = 0; m < ImpulseResponseNames::numMics; ++m)
                for (int x = 0; x < gridSize; ++x)
                    for (int y = 0; y < gridSize; ++y)
                        for (auto pickup : { Pickup::magnetic, Pickup::piezo })
                            for (auto capture : { Capture::mid, Capture::side })
                                list.push_back ({ g, m, pickup, x, y, capture });

        return list;
    }

    std::string fileName (const Placement& p)
    {
        return std::string (ImpulseResponseNames::guitarResourcePrefixes[(size_t) p.guitar]) + "_"
             + ImpulseResponseNames::micResourceNames[(size_t) p.mic]
             + (p.pickup == Pickup::magnetic ? "_PK" : "_PZ")
             + "_X" + std::to_string (p.row) + "Y" + std::to_string (p.column)
             + (p.capture == Capture::mid ? "_MID" : "_SIDE") + ".wav";
    }

    int sampleCount (const Placement& p)
    {
        return ((p.row + p.column + p.guitar + p.mic) % 2) != 0 ? irLength - 1 : irLength;
    }

    double sideLevelDb (int column)
    {
        return -13.0 + 1.0 * (double) column;
    }

    std::vector<double> designResponse (const Placement& p)
    {
        const auto r = distanceMetres (p.column);
        const auto near = nearFieldShare[(size_t) p.column];
        const auto modes = bodyModes (p.guitar);
        const auto mic = microphone (p.mic);
        const bool side = p.capture == Capture::side;

        // Direct sound: the near-field body under the microphone, always at sample 0 so that
        // neighbouring grid cells interpolate without comb filtering.
        std::vector<double> impulse ((size_t) irLength, 0.0);
        impulse[0] = 1.0;
        std::vector<double> direct;

        if (side)
        {
            // The asymmetry fades with the angle the body subtends from the microphone.
            constexpr double halfLength = 0.25;
            const auto leak = halfLength / std::sqrt (halfLength * halfLength + r * r);
            direct = asymmetricBody (modes, p.row, impulse);

            for (auto& s : direct)
                s *= leak;
        }
        else
        {
            direct = throughBody (modes, p.row, near, impulse);
            processChain (positionVoicing (p.row, near), direct);
            proximity (mic.gradient, r).process (direct);
        }

        // Room: discrete reflections weighted by the capsule's polar pattern (signed, so the
        // figure-of-eight hears the two side walls in opposite polarity), then the diffuse tail.
        std::vector<double> room ((size_t) irLength, 0.0);
        const auto arrivals = reflections (r);
        double firstArrival = (double) irLength;

        for (const auto& a : arrivals)
        {
            // MID points along -x at the guitar; SIDE is the figure-of-eight across it (y).
            const auto pattern = side ? a.direction.y : mic.omni + mic.gradient * (-a.direction.x);
            addTap (room, a.delaySamples, a.gain * pattern);
            firstArrival = std::min (firstArrival, a.delaySamples);
        }

        // Diffuse-field RMS of the pattern: sqrt(omni^2 + gradient^2 / 3); 1/sqrt(3) for the eight.
        const auto diffusePattern = side ? std::sqrt (1.0 / 3.0)
                                         : std::sqrt (mic.omni * mic.omni + mic.gradient * mic.gradient / 3.0);
        const auto tailEnergy = std::pow (r / criticalDistance, 2.0) * diffusePattern * diffusePattern;
        const auto tailSeed = mixSeed (mixSeed ((std::uint64_t) p.guitar, (std::uint64_t) p.mic), side ? 2u : 1u);
        const auto tail = diffuseTail (tailSeed, firstArrival, tailEnergy);

        for (size_t n = 0; n < room.size(); ++n)
            room[n] += tail[n];

        Biquad::onePoleLowPass (fs, 7000.0).process (room);      // absorption of the surfaces
        room = throughBody (modes, p.row, 0.0, room);

        std::vector<double> response ((size_t) irLength);

        for (size_t n = 0; n < response.size(); ++n)
            response[n] = direct[n] + room[n];

        processChain (pickupCorrection (p.pickup), response);
        processChain (mic.response, response);

        // The side signal is kept out of the low end, as M/S practice does, so the stereo
        // spread never smears the body's bass.
        if (side)
            processChain ({ Biquad::highPass (fs, 220.0, 0.707), Biquad::highPass (fs, 220.0, 0.707) }, response);

        fadeOut (response);
        return response;
    }
}
