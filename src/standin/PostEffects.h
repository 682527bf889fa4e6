#pragma once

#include "standin/CallLog.h"

#include <cstdint>

// Stand-in for the post-effect chain: begin, end-and-apply and the draw
// counter reset are recorded; the draw count is what tests set.
class PostEffects
{
public:
    static void ResetDrawCounter() { CallLog::Record("PostEffects::ResetDrawCounter"); }
    static void Begin() { CallLog::Record("PostEffects::Begin"); }
    static void EndAndApply() { CallLog::Record("PostEffects::EndAndApply"); }
    static inline std::int32_t s_drawCount = 0;
};
