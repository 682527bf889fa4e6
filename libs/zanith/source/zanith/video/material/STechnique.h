#pragma once

#include "zanith/core/SSharedString.h"

#include <cstdint>

namespace zanith {
namespace video {

struct SRenderPass;

// A named technique: its passes (owned by the material renderer) and a mark
// for the renderer.
struct STechnique
{
    STechnique(const core::SSharedString& name, std::uint8_t passCount, SRenderPass* passes)
        : Name(name), Passes(passes), PassCount(passCount)
    {
    }
    // The name is interned, created when missing.
    STechnique(const char* name, std::uint8_t passCount, SRenderPass* passes)
        : STechnique(core::SSharedString::acquire(name, true), passCount, passes)
    {
    }

    core::SSharedString Name;
    SRenderPass* Passes;
    std::uint8_t PassCount;
    std::uint8_t Mark = 1;
};

} // namespace video
} // namespace zanith
