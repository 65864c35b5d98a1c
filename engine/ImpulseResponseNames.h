#pragma once

#include <array>

// The guitars and microphones of the embedded impulse-response set. The display names are
// the GtType and MicType choices; the resource parts build the embedded resource names.
// Both lists are in choice-index order.
namespace ImpulseResponseNames
{
    inline constexpr int numGuitars = 6;
    inline constexpr int numMics = 3;

    inline constexpr std::array<const char*, numGuitars> guitarNames {
        "MART 0028", "GIB 00", "LAND 80", "GUI 140", "AY DSR", "TAY 814"
    };

    inline constexpr std::array<const char*, numGuitars> guitarResourcePrefixes {
        "MARTIN_0028EC", "GIBSON_L00", "LANDOLA_J80E", "GUILD_D140CE", "AYERS_DSR", "TAYLOR_814CEDLX"
    };

    inline constexpr std::array<const char*, numMics> micNames { "COND 51", "DYN 201", "DYN 57" };

    inline constexpr std::array<const char*, numMics> micResourceNames { "ADX51", "M201", "SM57" };
}
