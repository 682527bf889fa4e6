#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for the game's scene-database factory as level loading uses it:
// the per-load counter, the world-geometry mode and the stack of load
// options (whose start resets when it empties) are kept and recorded.
class CustomColladaFactory
{
public:
    static void ResetLoadCounter()
    {
        s_loadCounter = 0;
        CallLog::Record("CustomColladaFactory::ResetLoadCounter");
    }
    static void SetWorldGeometryMode(bool on)
    {
        s_worldGeometry = on;
        CallLog::Record(std::string("CustomColladaFactory::SetWorldGeometryMode ") + (on ? "on" : "off"));
    }
    static void PushLoadOption(std::int32_t option)
    {
        ++s_optionDepth;
        CallLog::Record("CustomColladaFactory::PushLoadOption " + std::to_string(option));
    }
    static void PopLoadOption()
    {
        if (s_optionDepth > 0)
            --s_optionDepth;
        CallLog::Record("CustomColladaFactory::PopLoadOption");
    }

    static inline std::int32_t s_loadCounter = 0;
    static inline bool s_worldGeometry = false;
    static inline std::int32_t s_optionDepth = 0;
};
