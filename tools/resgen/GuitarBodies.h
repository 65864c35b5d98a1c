#pragma once

#include <array>

// The six acoustic bodies behind the embedded impulse responses, in guitar-choice order
// (the same order as ImpulseResponseNames::guitarResourcePrefixes). The generator builds each
// body from these figures, and the resource tests check the generated set against them.
namespace ResGen
{
    struct GuitarBody
    {
        const char* shape;    // body style, for the picture and for humans
        double airHz;         // Helmholtz (air) resonance: the sound hole breathing
        double airQ;
        double topHz;         // main top-plate (monopole) mode
        double topQ;
        double bodyWidth;     // lower-bout width relative to a dreadnought, for the picture
        double bodyLength;    // body length relative to a dreadnought, for the picture
        bool cutaway;
        unsigned int topColour;   // ARGB of the top in the picture
        unsigned int rimColour;   // ARGB of sides and neck in the picture
        bool sunburst;
    };

    // Small bodies breathe higher than large ones; no two air resonances lie within 5 Hz.
    inline constexpr std::array<GuitarBody, 6> guitarBodies {{
        // 000 / orchestra body, rosewood, no cutaway
        { "orchestra",        110.0, 14.0, 212.0, 24.0, 0.93, 0.95, false, 0xffd9b27a, 0xff5a2e1a, false },
        // small parlour-sized flat top with a sunburst top
        { "small body",       125.0, 13.0, 246.0, 22.0, 0.84, 0.90, false, 0xffc98a45, 0xff3b2216, true  },
        // jumbo: the largest body and the lowest air resonance
        { "jumbo",             92.0, 15.0, 172.0, 26.0, 1.08, 1.03, false, 0xffdcb683, 0xff6b3a1f, false },
        // dreadnought with cutaway
        { "dreadnought",       98.0, 15.0, 186.0, 25.0, 1.00, 1.00, true,  0xffe0bd86, 0xff4a2a18, false },
        // dreadnought, deep and bass-heavy, natural top
        { "dreadnought",      104.0, 14.0, 197.0, 25.0, 1.00, 1.00, false, 0xffd5a96c, 0xff2f1c12, false },
        // grand auditorium with cutaway
        { "grand auditorium", 117.0, 14.0, 228.0, 23.0, 0.95, 0.97, true,  0xffe3c493, 0xff55301c, false },
    }};
}
