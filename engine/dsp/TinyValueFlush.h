#pragma once

#include <cmath>

namespace CA
{
// Recursive filter states decay towards zero in silence and would otherwise pass through the
// subnormal range, where every multiply costs many times more. The blocks must stay fast even
// when the host does not set flush-to-zero, so they drop states below about -300 dB themselves.
template <typename Sample>
inline Sample flushTiny (Sample value) noexcept
{
    return std::abs (value) < Sample (1.0e-15) ? Sample (0) : value;
}
}
