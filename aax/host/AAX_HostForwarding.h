#pragma once
// The one forwarding rule of every host-interface wrapper: call the host operation when the
// interface version is held, otherwise answer the operation's fixed fallback.
#include "aax/module/AAX.h"

namespace AAX
{
    template <typename R, typename... Args>
    R ForwardOr (R fallback, IACFUnknown* version, int position, Args... args)
    {
        if (version == nullptr)
            return fallback;
        return CallHost<R> (version, position, args...);
    }
}
