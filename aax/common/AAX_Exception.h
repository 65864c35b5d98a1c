#pragma once
// The library's own exception types. They are thrown only inside its own calls (plug-in
// registration) and turned into result codes before anything returns to the host.
#include "aax/module/AAX.h"
#include <string>

namespace AAX
{
namespace Exception
{
    class Any
    {
    public:
        Any (std::string description, std::string function = {}, std::string line = {});
        virtual ~Any() = default;
        Any (const Any&) = default;
        Any (Any&&) = default;
        Any& operator= (const Any&) = default;
        Any& operator= (Any&&) = default;

        const std::string& Description() const { return description; }
        const std::string& Function() const { return function; }
        const std::string& Line() const { return line; }
        const std::string& What() const { return message; }

    private:
        std::string description, function, line, message;
    };

    class ResultError : public Any
    {
    public:
        explicit ResultError (AAX_Result code);
        AAX_Result Result() const { return result; }

    private:
        AAX_Result result;
    };

    // "AAX_ERROR_NULL_OBJECT (-20004)": a code's text and its decimal value.
    std::string ResultText (AAX_Result code);
}
}
