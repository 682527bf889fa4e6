#pragma once

// What one database description holds once read: the effects in the writer's
// form, the shader files its passes name and the pictures it asks to be made.

#include "bsdb/EffectDatabaseBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace makedata {

struct SCheckerImage
{
    // Beside the database, as its samplers name it.
    std::string file;
    std::uint32_t size = 0;
    std::uint32_t cells = 0;
    std::uint32_t first = 0; // 0xAARRGGBB
    std::uint32_t second = 0;
};

struct SDatabaseDescription
{
    bsdb::EffectDatabaseBuilder effects;
    // Data-folder names of the shader sources, in order of first use.
    std::vector<std::string> shaders;
    // The description's line that names each of them first.
    std::vector<long> shaderLines;
    std::vector<SCheckerImage> images;
};

} // namespace makedata
} // namespace zanith
