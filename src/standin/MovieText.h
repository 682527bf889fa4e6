#pragma once

#include <cstdint>

// Stand-in for the movie text's language styling: the font rescale (0 puts
// no size around text) and the forced letter spacing.
struct MovieText
{
    static inline std::int32_t s_fontRescale = 0;
    static inline float s_forcedLetterSpacing = 0.0f;
};
