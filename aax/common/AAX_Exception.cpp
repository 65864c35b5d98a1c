/*
 * Builds each exception's message from its description, adding " func:" and " line:" parts only
 * when they are given, e.g. "x func:f line:12"; result errors take their description from
 * ResultText.
 */
#include "aax/common/AAX_Exception.h"
#include "aax/common/AAX_ResultCodeText.h"

namespace AAX
{
namespace Exception
{
    Any::Any (std::string d, std::string f, std::string l)
        : description (std::move (d)), function (std::move (f)), line (std::move (l)), message (description)
    {
        if (! function.empty())
            message += " func:" + function;
        if (! line.empty())
            message += " line:" + line;
    }

    std::string ResultText (AAX_Result code)
    {
        // Magnitude as unsigned, so the most negative value prints too.
        const uint32_t magnitude = code < 0 ? 0u - uint32_t (code) : uint32_t (code);
        return std::string (ResultCodeText (code).Text()) + " (" + (code < 0 ? "-" : "") + std::to_string (magnitude) + ")";
    }

    ResultError::ResultError (AAX_Result code) : Any (ResultText (code)), result (code) {}
}
}
