/*
 * Records each notification a parameter sends to its host as one line of text in events, in call
 * order, and answers every one with 0. Each override passes its kind, the parameter ID and, where
 * there is one, the value to note, which builds the line. Op7 answers 0 and records nothing.
 */
#pragma once
// An automation delegate that records what parameters tell it and, like a host, can answer a
// value request by setting the value back.
#include "aax/effect/AAX_IParameter.h"
#include "aax/host/AAX_VAutomationDelegate.h"
#include <string>
#include <vector>

namespace aaxtest
{
    class RecordingAutomation : public AAX_IAutomationDelegate
    {
    public:
        std::vector<std::string> events;   // "attach Gain", "request Gain 0.5", ...

        AAX_Result AttachParameter (const char* id) override { return note ("attach", id); }
        AAX_Result DetachParameter (const char* id) override { return note ("detach", id); }
        AAX_Result RequestValueChange (const char* id, double v) override { return note ("request", id, v); }
        AAX_Result ReportCurrentValue (const char* id, double v) override { return note ("report", id, v); }
        AAX_Result RequestTouch (const char* id) override { return note ("touch", id); }
        AAX_Result RequestRelease (const char* id) override { return note ("release", id); }
        AAX_Result Op7 (AAX_Opaque, AAX_Opaque, AAX_Opaque, AAX_Opaque) override { return 0; }
        AAX_Result ReportNameChange (const char* id) override { return note ("name", id); }

    private:
        AAX_Result note (const char* what, const char* id, double value = -1.0)
        {
            std::string e = std::string (what) + " " + id;
            if (value >= 0.0)
                e += " " + std::to_string (value).substr (0, 4);
            events.push_back (e);
            return 0;
        }
    };
}
