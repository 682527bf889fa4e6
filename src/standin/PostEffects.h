#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the post-effect chain: begin, end-and-apply, the draw counter
// reset and the infrared switch are recorded; the draw count and whether the
// manager exists are what tests set.
class PostEffects
{
public:
    static void ResetDrawCounter() { CallLog::Record("PostEffects::ResetDrawCounter"); }
    static void Begin() { CallLog::Record("PostEffects::Begin"); }
    static void EndAndApply() { CallLog::Record("PostEffects::EndAndApply"); }
    static void SetInfrared(bool on) { CallLog::Record(std::string("PostEffects::SetInfrared ") + (on ? "1" : "0")); }
    static inline std::int32_t s_drawCount = 0;
    static inline bool s_exists = false;
};
